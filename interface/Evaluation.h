// The evaluation behind BerechneErgebnis, with the runaway question put to a
// caller of the program's own choosing.
//
// BerechneErgebnis is EvaluateSeries with AskInMessageBox: a workbook user
// answers in the application's message box. The command-line program calls the
// same code with its terminal prompt, so its numbers are the export's to the
// bit. Arguments, guard and results are exactly those of BerechneErgebnis.
#ifndef VANDMOD_INTERFACE_EVALUATION_H
#define VANDMOD_INTERFACE_EVALUATION_H

#include <cstdint>

#include "engine/RunawayQuestion.h"

namespace vandmod {

double EvaluateSeries(const RunawayQuestion& ask, const double* levels, const std::uint8_t* outcomes,
                      const std::int32_t* count, const double* upperLimit, const double* lowerLimit,
                      const double* confidenceLevel, const double* probabilityLevel, double* mue, double* sigma,
                      double* sigmaCorrected, double* mueUpper, double* mueLower, double* sigmaLower,
                      double* sigmaUpper, double* quantileUpper, double* quantileLower, const std::int32_t* polarity);

}  // namespace vandmod

#endif
