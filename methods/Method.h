// One choice of test method with all its parameters, and the next level it
// proposes: what the CLI, the simulator and the DLL's method export share.
//
//   methods::MethodSettings m;
//   m.method = methods::Method::Neyer;
//   m.lower = 0; m.upper = 10; m.sigmaGuess = 1;
//   const double next = methods::ProposeNextLevel(series, m);          // NaN: none
//   const stats::LevelRule rule = methods::RuleOf(m);                  // for the simulator
#ifndef VANDMOD_METHODS_METHOD_H
#define VANDMOD_METHODS_METHOD_H

#include <limits>
#include <string>

#include "series/Series.h"
#include "stats/SeriesRecord.h"

namespace methods {

enum class Method { Langlie, Bruceton, Neyer, ThreePod };
constexpr int kMethodCount = 4;

// The names in our options and outputs: "langlie" (the library's own
// up-and-down rule), "bruceton", "neyer", "3pod".
const char* MethodName(Method method);
// The method of a name, case-insensitive; false for none.
bool MethodByName(const std::string& name, Method& method);

struct MethodSettings {
    Method method = Method::Langlie;
    double lower = 0, upper = 0;  // the up-and-down rule's limits; the expected range of Mue for Neyer and 3pod
    bool responseIsOne = true;
    double start = std::numeric_limits<double>::quiet_NaN();       // Bruceton; NaN: the middle of the limits
    double step = std::numeric_limits<double>::quiet_NaN();        // Bruceton
    double sigmaGuess = std::numeric_limits<double>::quiet_NaN();  // Neyer and 3pod
    double probability = 90;  // 3pod: the response probability (percent) its last phase homes in on
    int phaseTwoShots = 10, phaseThreeShots = 10;  // 3pod
    double resolution = 0;    // every level rounded to a multiple of it; 0: none
};

// What a method needs and the settings lack ("--step", say), worded for the
// command line; empty when the settings are complete.
std::string MissingSetting(const MethodSettings& m);

// The level of the shot after series, rounded to the resolution; NaN where
// the method has none (incomplete settings, a series it cannot work with, a
// full record for the up-and-down rule). With logLevels the method works on
// ln(level) (stats/LogLevels.h): the series, the limits and start are levels
// and go in as logarithms, step and sigmaGuess are in ln units, and the level
// comes back through exp before it is rounded; NaN for a level or limit not
// above 0.
double ProposeNextLevel(const series::Series& series, const MethodSettings& m, bool logLevels = false);

// The method as the simulator's level rule: empty for the up-and-down rule
// without resolution, which the simulator fires in a record of its own. With
// logLevels the rule takes and gives ln(level), the settings as above, and the
// simulator fires on the log scale (its limits the logarithms of m's).
stats::LevelRule RuleOf(const MethodSettings& m, bool logLevels = false);

}  // namespace methods

#endif
