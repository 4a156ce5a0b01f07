// Test planning by simulation: what a plan (limits, number of shots, percent
// levels) delivers when the truth is a normal response curve with a given Mue
// and Sigma.
//
// One run fires the whole procedure with the library's own code: the first
// level from the next-level rule with no shots, each outcome drawn with the
// probability Phi((level - Mue) / Sigma) of the truth, the next level from the
// rule, and so on for the planned shots; then the evaluation of
// BerechneErgebnis (a fit that does not settle is stopped at the first
// question, as after No, without any window), the status, the
// likelihood-ratio bounds and, where the plan asks for them, the calibrated
// bounds, each run's series calibrated as vandmod evaluate would.
//
//   SimulationPlan plan{...};
//   std::vector<RunResult> runs(plan.runs);
//   for (std::uint64_t i = 0; i < plan.runs; ++i) runs[i] = SimulateRun(plan, i);   // any order, any thread
//   const SimulationSummary summary = Summarize(plan, runs);
//
// Every run draws from a random stream of its own, derived from the seed and
// the run's number, so the runs can be done on any number of threads in any
// order and the summary is the same to the bit. So does a run's calibration:
// its seed is drawn from the run's stream once the test is fired.
#ifndef VANDMOD_STATS_SIMULATION_H
#define VANDMOD_STATS_SIMULATION_H

#include <cstdint>
#include <vector>

#include "Evaluation.h"
#include "RandomStream.h"
#include "series/Series.h"

namespace stats {

struct SimulationPlan {
    double mue = 0, sigma = 1;       // the assumed truth
    EvaluationSettings settings;     // limits of the next-level rule, percent levels, polarity
    std::int32_t shots = 30;         // per run, 1 to Vandrix::Capacity
    std::uint64_t runs = 10000;
    std::uint64_t seed = 0;
    bool calibrated = false;  // each run's calibrated bounds too, from replays replays: far slower
    std::int32_t replays = kDefaultReplays;
    LevelRule rule;  // the test method that places the shots; empty: the up-and-down rule of settings
};

// What one run gave: its evaluation, as vandmod evaluate would give it.
using RunResult = Evaluation;

RunResult SimulateRun(const SimulationPlan& plan, std::uint64_t run);

// One test as a run fires it: shots levels (at most Vandrix::Capacity) from
// rule, or where it is empty the next-level rule of settings, each outcome
// drawn from random with the probability Phi((level - mue) / sigma). A rule
// that gives no finite level ends the test early.
series::Series FireTest(double mue, double sigma, const EvaluationSettings& settings, std::int32_t shots,
                        RandomStream& random, const LevelRule& rule = {});

// Which of the four bounds of one kind hold the truth, in the order mue,
// sigma, quantileUpper, quantileLower.
enum Bound { kMueBound, kSigmaBound, kQuantileUpperBound, kQuantileLowerBound, kBoundCount };
enum BoundKind { kAsymptotic, kLikelihoodRatio, kCalibrated, kKindCount };

// Their names in our outputs (text, JSON keys, the plot).
inline constexpr const char* kBoundNames[kBoundCount] = {"mue", "sigma", "quantileUpper", "quantileLower"};
inline constexpr const char* kKindNames[kKindCount] = {"asymptotic", "likelihoodRatio", "calibrated"};

struct Spread {
    double median = 0, q25 = 0, q75 = 0, mean = 0;  // NaN over no runs
};

struct SimulationSummary {
    std::uint64_t runs = 0;
    std::uint64_t statusCount[kStatusCount] = {};  // by EvaluationStatus
    Spread mue, sigma, sigmaCorrected;  // over the runs with status ok
    // The kinds summarised: the first kinds of BoundKind, the calibrated one
    // only where the plan asks for it.
    int kinds = kCalibrated;
    // Share of runs whose bound holds the truth: over the runs with status ok,
    // with its Monte-Carlo standard error, and over all runs, a run without an
    // estimate or without the bound counting as a miss. NaN without ok runs,
    // and for a kind not summarised.
    double coverage[kKindCount][kBoundCount] = {};
    double standardError[kKindCount][kBoundCount] = {};
    double coverageAllRuns[kKindCount][kBoundCount] = {};
    // The confidence each bound claims: two-sided for Mue and Sigma, one-sided
    // (the end of a two-sided region) for the quantile bounds.
    double nominal[kBoundCount] = {};
    double quantileUpperTruth = 0, quantileLowerTruth = 0;  // Mue +- z_P Sigma of the truth
};

// The summary of the runs, which are those of SimulateRun(plan, 0 .. n-1) in
// that order (a shorter list, as after an interruption, is summarised as it is).
SimulationSummary Summarize(const SimulationPlan& plan, const std::vector<RunResult>& runs);

}  // namespace stats

#endif
