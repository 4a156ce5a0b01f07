// vandmod simulate: fires a test plan many times against an assumed truth with
// the library's own next-level rule and evaluation, and reports how often the
// plan ends without an estimate, how the estimates spread and how often each
// bound holds the truth.
#include "Simulate.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Options.h"
#include "Parallel.h"
#include "RunProgress.h"
#include "SeriesInput.h"
#include "SimulationPlot.h"
#include "SimulationReport.h"
#include "engine/Vandrix.h"
#include "stats/Evaluation.h"
#include "stats/LogLevels.h"

namespace cli {
namespace {

constexpr std::uint64_t kMaxRuns = 100000000;
constexpr unsigned kMaxThreads = 256;

bool Positive(double value) { return value > 0; }

// The truth from a series: its Mue and corrected Sigma, as vandmod evaluate
// gives them; the series must have an estimate.
bool TruthFromSeries(SimulateOptions& o) {
    series::Series s;
    if (!ReadSeriesFile(o.from, SeriesUse::Evaluate, s)) return false;
    if (o.logLevels && !SeriesToLogScale("vandmod simulate", o.from, s)) return false;
    stats::EvaluationParts parts;
    parts.likelihoodRatio = false;  // the truth needs Mue and the corrected Sigma only
    const stats::Evaluation e = stats::EvaluateSeries(s, o.plan.settings, stats::StopAtOnce, parts);
    const stats::Results& r = e.results;
    if (e.status != stats::EvaluationStatus::Ok || !(r[stats::kSigmaCorrected] > 0)) {
        std::fprintf(stderr, "vandmod simulate: %s has no estimate to take as the truth (status %s)\n",
                     o.from.c_str(), stats::StatusName(e.status));
        return false;
    }
    o.plan.mue = r[stats::kMue];
    o.plan.sigma = r[stats::kSigmaCorrected];
    return true;
}

}  // namespace

CLI::App* AddSimulateCommand(CLI::App& program, SimulateOptions& options) {
    CLI::App* command = program.add_subcommand("simulate");
    AddArguments(*command, options.arguments);
    stats::SimulationPlan& plan = options.plan;
    options.mue = AddNumberOption(*command, "--mue", plan.mue);
    options.sigma = AddNumberOption(*command, "--sigma", plan.sigma, Positive, "must be positive");
    AddFileOption(*command, "--from", options.from, "a series file");
    AddLimitOptions(*command, plan.settings.lower, plan.settings.upper);
    AddCountOption(*command, "--shots", plan.shots, 1, Vandrix::Capacity)->required();
    AddCountOption(*command, "--runs", plan.runs, 1, kMaxRuns);
    AddCountOption(*command, "--seed", plan.seed, 0, UINT64_MAX);
    AddCountOption(*command, "--threads", options.threads, 1, kMaxThreads);
    AddPercentOptions(*command, plan.settings.confidence, plan.settings.probability);
    AddPolarityOption(*command, plan.settings.responseIsOne);
    AddMethodOptions(*command, options.method, false);
    AddFlag(*command, "--log-levels", options.logLevels);
    options.replays = AddCalibratedOptions(*command, plan.calibrated, plan.replays);
    AddFlag(*command, "--json", options.json);
    AddPlotOption(*command, options.plot);
    return command;
}

std::string SimulateFault(const SimulateOptions& options) {
    const std::string arguments = ArgumentsFault(options.arguments, false);
    if (!arguments.empty()) return arguments;
    const bool mue = options.mue->count() > 0, sigma = options.sigma->count() > 0;
    if (!options.from.empty() && (mue || sigma)) return "--from or --mue and --sigma, not both";
    if (options.from.empty() && !(mue && sigma)) return "the truth is needed: --mue and --sigma, or --from";
    const std::string limits = LimitsFault(options.plan.settings.lower, options.plan.settings.upper);
    if (!limits.empty()) return limits;
    const std::string method = MethodFault(options.method);
    if (!method.empty()) return method;
    if (options.logLevels) {
        const std::string log = LogLimitsFault(options.plan.settings.lower, options.plan.settings.upper);
        if (!log.empty()) return log;
        if (mue && !(options.plan.mue > 0)) return "--mue is a level: with --log-levels it must lie above 0";
    }
    return CalibrationFault(options.plan.calibrated, {options.replays});
}

int Simulate(SimulateOptions& o) {
    // With --log-levels the runs are fired and evaluated on the log scale, and
    // what is a level is shown as one.
    const stats::SimulationPlan asGiven = o.plan;
    if (o.logLevels) {
        stats::LimitsToLog(o.plan.settings);
        o.plan.mue = stats::LogOfLevel(o.plan.mue);
    }
    if (!o.from.empty() && !TruthFromSeries(o)) return kBadInput;
    methods::MethodSettings method = o.method.For(asGiven.settings);
    method.probability = o.plan.settings.probability;  // 3pod homes in on the level the bounds are asked for
    o.plan.rule = methods::RuleOf(method, o.logLevels);
    const unsigned threads = o.threads ? o.threads : ProcessorCount();

    std::vector<stats::RunResult> runs;
    const stats::SimulationPlan& plan = o.plan;
    if (!RunInterruptibly("vandmod simulate", threads, plan.runs, [&runs, &plan] { runs.resize(plan.runs); },
                          [&runs, &plan](std::uint64_t i) { runs[i] = stats::SimulateRun(plan, i); })) {
        return kInterrupted;
    }

    stats::SimulationSummary summary = stats::Summarize(plan, runs);
    stats::SimulationPlan shownPlan = plan;
    if (o.logLevels) {
        // Mue, its bounds and the estimates' spread in levels; the quantile
        // ends' truths too, whose coverage only the log scale can count (the
        // level of Mue + z_P Sigma is not the sum of the levels).
        shownPlan.mue = stats::LevelOfLog(plan.mue);
        shownPlan.settings.lower = asGiven.settings.lower;
        shownPlan.settings.upper = asGiven.settings.upper;
        for (stats::RunResult& run : runs) run = stats::EvaluationInLevels(run);
        stats::SimulationSummary inLevels = stats::Summarize(shownPlan, runs);
        for (int kind = 0; kind < stats::kKindCount; ++kind) {
            for (const int bound : {stats::kQuantileUpperBound, stats::kQuantileLowerBound}) {
                inLevels.coverage[kind][bound] = summary.coverage[kind][bound];
                inLevels.standardError[kind][bound] = summary.standardError[kind][bound];
                inLevels.coverageAllRuns[kind][bound] = summary.coverageAllRuns[kind][bound];
            }
        }
        inLevels.quantileUpperTruth = stats::LevelOfLog(summary.quantileUpperTruth);
        inLevels.quantileLowerTruth = stats::LevelOfLog(summary.quantileLowerTruth);
        summary = inLevels;
    }
    if (!o.plot.empty()) {
        std::ofstream out(o.plot, std::ios::binary | std::ios::trunc);
        out << SimulationPlotSvg(shownPlan, summary, runs);
        out.close();
        if (!out) {
            std::fprintf(stderr, "vandmod simulate: cannot write %s: %s\n", o.plot.c_str(), std::strerror(errno));
            return kBadInput;
        }
    }
    if (o.json) {
        PrintSimulationJson(shownPlan, summary);
    } else {
        PrintSimulationText(shownPlan, o.from, summary);
    }
    return kOk;
}

}  // namespace cli
