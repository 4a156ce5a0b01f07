// The evaluation of a series as vandmod evaluate prints it: the nine results,
// the status and the six likelihood-ratio ends, and where asked for the six
// calibrated ends with their Monte-Carlo errors, as lines "name value" (a
// calibrated end "name value +- error") or as one JSON object. Lower and upper
// ends come in the order of the nine results: Mue's upper end first, Sigma's
// lower end first, quantileUpper, quantileLower.
#ifndef VANDMOD_CLI_EVALUATION_REPORT_H
#define VANDMOD_CLI_EVALUATION_REPORT_H

#include <cstdio>

#include "stats/Evaluation.h"

namespace cli {

// Text: one line per number, up to 15 significant digits with decimalSeparator,
// NaN for none, inf and -inf for an end that does not exist. With the
// calibrated bounds: "replays" (those the cut-offs rest on, 0 where the series
// has no estimate to replay and the ends are the likelihood-ratio ones),
// "seed", then calMueUpper ... calQuantileLower.
void PrintEvaluationText(std::FILE* out, const stats::Evaluation& evaluation, const stats::EvaluationParts& parts,
                         char decimalSeparator);

// JSON: the nine results by name (decimals that read back exactly, null for
// NaN), then "status" and "likelihoodRatio", whose ends that do not exist are
// the strings "inf" and "-inf"; with the calibrated bounds "calibrated" and
// "calibratedErrors" in the same form, "replays" and "seed".
void PrintEvaluationJson(std::FILE* out, const stats::Evaluation& evaluation, const stats::EvaluationParts& parts);

}  // namespace cli

#endif
