// The evaluation of a series as vandmod evaluate prints it: the nine results,
// the status and the six likelihood-ratio ends, as lines "name value" or as
// one JSON object. Lower and upper ends come in the order of the nine results:
// Mue's upper end first, Sigma's lower end first, quantileUpper, quantileLower.
#ifndef VANDMOD_CLI_EVALUATION_REPORT_H
#define VANDMOD_CLI_EVALUATION_REPORT_H

#include <cstdio>

#include "stats/Evaluation.h"

namespace cli {

// Text: one line per number, up to 15 significant digits with decimalSeparator,
// NaN for none, inf and -inf for an end that does not exist.
void PrintEvaluationText(std::FILE* out, const stats::Evaluation& evaluation, char decimalSeparator);

// JSON: the nine results by name (decimals that read back exactly, null for
// NaN), then "status" and "likelihoodRatio", whose ends that do not exist are
// the strings "inf" and "-inf".
void PrintEvaluationJson(std::FILE* out, const stats::Evaluation& evaluation);

}  // namespace cli

#endif
