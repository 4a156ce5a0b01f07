// vandmod plan: how many shots a test needs, by method, to meet a
// requirement on its calibrated bounds: for every method and shot count the
// share of simulated tests whose calibrated all-fire end lies at or below A
// and whose no-fire end lies at or above B.
#ifndef VANDMOD_CLI_PLAN_H
#define VANDMOD_CLI_PLAN_H

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "methods/Method.h"
#include "stats/SeriesRecord.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace cli {

struct PlanOptions {
    static constexpr std::uint64_t kDefaultSeed = 20261212;
    static constexpr std::uint64_t kDefaultRuns = 1000;
    // Replays per end of each run's calibration: a fifth of what evaluate
    // takes, since a plan calibrates thousands of runs, yet enough that the
    // 5 % tail of the replays' roots, which sets an end of 90 % confidence,
    // rests on five of them. Neyer's and 3pod's replays search the D-optimal
    // level at every shot and fit the probit model, which makes their runs
    // ten to thirty-five times dearer than those of the up-and-down rules.
    static constexpr std::int32_t kDefaultReplays = 100;
    static constexpr double kDefaultWanted = 90;

    std::vector<std::string> arguments;  // none is right
    double mue = 0;
    double sigmaLow = 1, sigmaHigh = 1;  // equal: one Sigma; else the range LOW:HIGH
    stats::EvaluationSettings settings;  // limits and percent levels
    std::vector<std::int32_t> shots;     // increasing
    std::vector<methods::Method> methods{methods::Method::Langlie, methods::Method::Bruceton, methods::Method::Neyer,
                                         methods::Method::ThreePod};
    // The requirement on the calibrated quantile ends; NaN: none.
    double allFireBelow = std::numeric_limits<double>::quiet_NaN();
    double noFireAbove = std::numeric_limits<double>::quiet_NaN();
    double wanted = kDefaultWanted;  // percent of the tests that must meet the requirement
    std::uint64_t runs = kDefaultRuns;
    std::uint64_t seed = kDefaultSeed;
    std::int32_t replays = kDefaultReplays;
    bool logLevels = false;  // the truth normal in ln(level): Mue, the limits and A, B levels, Sigma in ln units
    unsigned threads = 0;  // 0: all processors
    bool json = false;
    std::string plot;

    bool SigmaRange() const { return sigmaLow != sigmaHigh; }
    // The Sigmas each row is computed at: the one given, or LOW, the
    // geometric middle and HIGH of a range.
    std::vector<double> Sigmas() const;
    // Sigma as the methods' parameters take it (Bruceton's step, Neyer's and
    // 3pod's guess): the one given, or the geometric middle of a range, as an
    // experimenter who knows only the range would guess it.
    double SigmaGuess() const { return SigmaRange() ? std::sqrt(sigmaLow) * std::sqrt(sigmaHigh) : sigmaLow; }
};

// Declares the command and its options on program.
CLI::App* AddPlanCommand(CLI::App& program, PlanOptions& options);

// What CLI11 cannot tell of the options as given; empty if nothing.
std::string PlanFault(const PlanOptions& options);

// Runs the command. Returns the exit status: 0 done, 1 the plot cannot be
// written, 130 interrupted.
int Plan(const PlanOptions& options);

}  // namespace cli

#endif
