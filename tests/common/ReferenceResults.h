// The reference evaluation that users compare the library with: the eight-shot
// example series (also examples/example-series.csv) with limits 0 and 10, at
// 90 % confidence and 90 % response probability, to six significant digits.
// The native tests, the Windows hosts and the command-line tests (which read
// this file) hold every build to it.
#ifndef VANDMOD_TESTS_REFERENCE_RESULTS_H
#define VANDMOD_TESTS_REFERENCE_RESULTS_H

#include <stdint.h>

namespace reference_results {

inline constexpr double kExampleLevels[8] = {4, 6, 5, 7, 6, 5, 4, 6};
inline constexpr uint8_t kExampleOutcomes[8] = {0, 1, 0, 1, 1, 1, 0, 0};

// The nine results in the order of the outputs of BerechneErgebnis.
inline constexpr double kExampleResults[9] = {5.40442, 0.891913, 1.29932, 6.59940, 4.20944,
                                              0.437602, 25.5992, 9.59957, 1.20927};

}  // namespace reference_results

#endif
