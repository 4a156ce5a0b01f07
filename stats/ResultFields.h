// The nine results of an evaluation, in the order in which BerechneErgebnis
// writes them to its output arguments, with the names under which the
// command-line program prints them (text and JSON), the plot lists them and
// the tests look them up, and what each one means.
#ifndef VANDMOD_STATS_RESULT_FIELDS_H
#define VANDMOD_STATS_RESULT_FIELDS_H

#include <array>

namespace stats {

enum ResultField { kMue, kSigma, kSigmaCorrected, kMueUpper, kMueLower, kSigmaLower, kSigmaUpper, kQuantileUpper,
                   kQuantileLower, kResultCount };

struct ResultFieldName {
    const char* name;     // as the output argument is named in VandMod.h
    const char* meaning;  // one line for a reader of the output
};

// The nine values themselves, indexed by ResultField.
using Results = std::array<double, kResultCount>;

inline constexpr ResultFieldName kResultFields[kResultCount] = {
    {"mue", "mean of the response curve"},
    {"sigma", "its standard deviation"},
    {"sigmaCorrected", "Sigma corrected for the number of shots"},
    {"mueUpper", "upper confidence bound of Mue"},
    {"mueLower", "lower confidence bound of Mue"},
    {"sigmaLower", "lower confidence bound of Sigma"},
    {"sigmaUpper", "upper confidence bound of Sigma"},
    {"quantileUpper", "upper bound of the level at response probability P"},
    {"quantileLower", "lower bound of the level at response probability 100 - P"},
};

}  // namespace stats

#endif
