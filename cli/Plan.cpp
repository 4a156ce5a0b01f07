// vandmod plan: every method at every shot count fired many times against the
// assumed truth, each run evaluated with its calibrated bounds as vandmod
// simulate --calibrated does, and the share of runs that meet the requirement.
#include "Plan.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <CLI/CLI.hpp>

#include "Options.h"
#include "Parallel.h"
#include "PlanReport.h"
#include "RunProgress.h"
#include "TextNumber.h"
#include "engine/Vandrix.h"
#include "stats/CalibratedBounds.h"
#include "stats/LogLevels.h"
#include "stats/RandomStream.h"

namespace cli {
namespace {

constexpr std::uint64_t kMaxRuns = 100000000;
constexpr unsigned kMaxThreads = 256;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The items of a comma-separated list; an empty one (",," or a comma at either
// end) is refused, as is an empty list.
std::vector<std::string> ListItems(const std::string& name, const std::string& text, const char* what) {
    std::vector<std::string> items;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        items.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (items.back().empty()) {
            throw CLI::ValidationError(name + " needs " + what + " separated by commas, not '" + text + "'");
        }
        if (comma == std::string::npos) return items;
        from = comma + 1;
    }
}

// A positive finite number, the whole text.
bool PositiveNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(value) && value > 0;
}

bool WantedPercent(double value) { return value > 0 && value <= 100; }

// What one run gave, all that the rows need of it.
struct RunOutcome {
    bool estimate = false;
    bool meets = false;
    double ends[stats::kBoundCount] = {};  // widths of Mue's and Sigma's intervals, the two quantile ends
};

// The median of values (the mean of the middle two for an even count); NaN for none.
double Median(std::vector<double> values) {
    if (values.empty()) return kNaN;
    const std::size_t half = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + half, values.end());
    const double above = values[half];
    if (values.size() % 2 == 1) return above;
    const double below = *std::max_element(values.begin(), values.begin() + half);
    return below == above ? above : below / 2 + above / 2;
}

// The seed of the runs of one method at one shot count: every run's random
// stream then follows from the plan's seed, the method, the shot count and the
// run's number. The Sigmas of a range share it, so that they differ by the
// truth alone.
std::uint64_t CellSeed(std::uint64_t seed, methods::Method method, std::int32_t shots) {
    stats::RandomStream random(seed, (static_cast<std::uint64_t>(method) << 32) | static_cast<std::uint32_t>(shots));
    return static_cast<std::uint64_t>(random.Uniform() * 0x1.0p53);
}

}  // namespace

std::vector<double> PlanOptions::Sigmas() const {
    if (!SigmaRange()) return {sigmaLow};
    return {sigmaLow, SigmaGuess(), sigmaHigh};
}

CLI::App* AddPlanCommand(CLI::App& program, PlanOptions& o) {
    CLI::App* command = program.add_subcommand("plan");
    AddArguments(*command, o.arguments);
    AddNumberOption(*command, "--mue", o.mue)->required();
    command
        ->add_option_function<std::string>("--sigma",
                                           [&o](const std::string& text) {
                                               const std::size_t colon = text.find(':');
                                               double low = 0, high = 0;
                                               const bool read =
                                                   colon == std::string::npos
                                                       ? PositiveNumber(text, low) && PositiveNumber(text, high)
                                                       : PositiveNumber(text.substr(0, colon), low) &&
                                                             PositiveNumber(text.substr(colon + 1), high);
                                               if (!read) {
                                                   throw CLI::ValidationError(
                                                       "--sigma needs a positive number or a range LOW:HIGH of "
                                                       "them, not '" + text + "'");
                                               }
                                               if (colon != std::string::npos && !(low < high)) {
                                                   throw CLI::ValidationError(
                                                       "--sigma LOW:HIGH needs LOW below HIGH, not '" + text + "'");
                                               }
                                               o.sigmaLow = low;
                                               o.sigmaHigh = high;
                                           })
        ->required();
    AddLimitOptions(*command, o.settings.lower, o.settings.upper);
    command
        ->add_option_function<std::string>("--shots",
                                           [&o](const std::string& text) {
                                               std::vector<std::int32_t> shots;
                                               for (const std::string& item : ListItems("--shots", text,
                                                                                        "shot counts")) {
                                                   const auto n = static_cast<std::int32_t>(
                                                       CountValue("--shots", item, 1, Vandrix::Capacity));
                                                   if (std::find(shots.begin(), shots.end(), n) != shots.end()) {
                                                       throw CLI::ValidationError("--shots names " + item +
                                                                                  " twice");
                                                   }
                                                   shots.push_back(n);
                                               }
                                               std::sort(shots.begin(), shots.end());
                                               o.shots = shots;
                                           })
        ->required();
    command->add_option_function<std::string>("--methods", [&o](const std::string& text) {
        std::vector<methods::Method> chosen;
        for (const std::string& item : ListItems("--methods", text, "method names")) {
            methods::Method m{};
            if (!methods::MethodByName(item, m)) {
                throw CLI::ValidationError("--methods are langlie, bruceton, neyer or 3pod, not '" + item + "'");
            }
            if (std::find(chosen.begin(), chosen.end(), m) != chosen.end()) {
                throw CLI::ValidationError("--methods names " + std::string(methods::MethodName(m)) + " twice");
            }
            chosen.push_back(m);
        }
        o.methods = chosen;
    });
    AddNumberOption(*command, "--all-fire-below", o.allFireBelow);
    AddNumberOption(*command, "--no-fire-above", o.noFireAbove);
    AddPercentOptions(*command, o.settings.confidence, o.settings.probability);
    AddNumberOption(*command, "--wanted", o.wanted, WantedPercent, "is a percentage above 0 and at most 100");
    AddCountOption(*command, "--runs", o.runs, 1, kMaxRuns);
    AddCountOption(*command, "--replays", o.replays, 1, stats::kMaxReplays);
    AddCountOption(*command, "--seed", o.seed, 0, UINT64_MAX);
    AddCountOption(*command, "--threads", o.threads, 1, kMaxThreads);
    AddFlag(*command, "--json", o.json);
    AddFlag(*command, "--log-levels", o.logLevels);
    AddPlotOption(*command, o.plot);
    return command;
}

std::string PlanFault(const PlanOptions& o) {
    const std::string arguments = ArgumentsFault(o.arguments, false);
    if (!arguments.empty()) return arguments;
    const std::string limits = LimitsFault(o.settings.lower, o.settings.upper);
    if (!limits.empty()) return limits;
    // The no-fire end lies below the all-fire end: no test could meet both.
    if (o.allFireBelow <= o.noFireAbove) {
        return "--all-fire-below (" + TextNumber(o.allFireBelow) + ") must lie above --no-fire-above (" +
               TextNumber(o.noFireAbove) + ")";
    }
    if (o.plot == kStandardOutput) return "--plot needs a file name; standard output takes the table";
    if (o.logLevels) {
        const std::string log = LogLimitsFault(o.settings.lower, o.settings.upper);
        if (!log.empty()) return log;
        if (!(o.mue > 0)) return "--mue is a level: with --log-levels it must lie above 0";
        if (!(o.noFireAbove > 0) && !std::isnan(o.noFireAbove)) {
            return "--no-fire-above is a level: with --log-levels it must lie above 0";
        }
    }
    return std::string();
}

int Plan(const PlanOptions& o) {
    const std::vector<double> sigmas = o.Sigmas();
    const std::size_t methodCount = o.methods.size(), shotCount = o.shots.size(), sigmaCount = sigmas.size();

    // A simulation plan per method, shot count and Sigma, in that order.
    std::vector<stats::SimulationPlan> plans;
    for (const methods::Method method : o.methods) {
        methods::MethodSettings m;
        m.method = method;
        m.lower = o.settings.lower;
        m.upper = o.settings.upper;
        m.responseIsOne = o.settings.responseIsOne;
        m.step = o.SigmaGuess();        // Bruceton, from midway between the limits
        m.sigmaGuess = o.SigmaGuess();  // Neyer and 3pod
        m.probability = o.settings.probability;  // 3pod homes in on the all-fire level
        const stats::LevelRule rule = methods::RuleOf(m, o.logLevels);
        for (const std::int32_t shots : o.shots) {
            for (const double sigma : sigmas) {
                stats::SimulationPlan p;
                p.mue = o.mue;
                p.sigma = sigma;
                p.settings = o.settings;
                if (o.logLevels) {  // fired and evaluated on the log scale
                    p.mue = stats::LogOfLevel(o.mue);
                    stats::LimitsToLog(p.settings);
                }
                p.shots = shots;
                p.runs = o.runs;
                p.seed = CellSeed(o.seed, method, shots);
                p.calibrated = true;
                p.replays = o.replays;
                p.rule = rule;
                plans.push_back(p);
            }
        }
    }

    const bool allFire = !std::isnan(o.allFireBelow), noFire = !std::isnan(o.noFireAbove);
    const std::uint64_t count = plans.size() * o.runs;
    std::vector<RunOutcome> outcomes;
    const auto fire = [&](std::uint64_t i) {
        const stats::RunResult run = stats::SimulateRun(plans[i / o.runs], i % o.runs);
        // The ends in levels, Sigma's in ln units, to meet the requirement in levels.
        const stats::RunResult r = o.logLevels ? stats::EvaluationInLevels(run) : run;
        RunOutcome& out = outcomes[i];
        out.estimate = r.status == stats::EvaluationStatus::Ok;
        if (!out.estimate) return;
        const stats::LikelihoodRatioBounds& b = r.calibrated.ends;
        // An end without a value counts as unbounded, the widest it could be.
        const auto orInfinity = [](double v, double infinity) { return std::isnan(v) ? infinity : v; };
        const double inf = std::numeric_limits<double>::infinity();
        out.ends[stats::kMueBound] = orInfinity(b.mueUpper - b.mueLower, inf);
        out.ends[stats::kSigmaBound] = orInfinity(b.sigmaUpper - b.sigmaLower, inf);
        out.ends[stats::kQuantileUpperBound] = orInfinity(b.quantileUpper, inf);
        out.ends[stats::kQuantileLowerBound] = orInfinity(b.quantileLower, -inf);
        // Comparisons with NaN are false: an end without a value misses.
        out.meets = (!allFire || b.quantileUpper <= o.allFireBelow) && (!noFire || b.quantileLower >= o.noFireAbove);
    };
    const unsigned threads = o.threads ? o.threads : ProcessorCount();
    if (!RunInterruptibly("vandmod plan", threads, count, [&outcomes, count] { outcomes.resize(count); }, fire)) {
        return kInterrupted;
    }

    // Each row the worst over its Sigmas: the lowest share meeting the
    // requirement, the most without an estimate, the widest intervals, the
    // highest all-fire and the lowest no-fire end.
    std::vector<PlanMethod> report(methodCount);
    const double runs = static_cast<double>(o.runs);
    for (std::size_t m = 0; m < methodCount; ++m) {
        report[m].method = o.methods[m];
        for (std::size_t s = 0; s < shotCount; ++s) {
            PlanRow row;
            row.shots = o.shots[s];
            std::uint64_t fewestMeeting = o.runs;
            for (std::size_t k = 0; k < sigmaCount; ++k) {
                const std::size_t cell = (m * shotCount + s) * sigmaCount + k;
                std::uint64_t meeting = 0, estimates = 0;
                std::vector<double> ends[stats::kBoundCount];
                for (std::uint64_t r = 0; r < o.runs; ++r) {
                    const RunOutcome& out = outcomes[cell * o.runs + r];
                    if (!out.estimate) continue;
                    ++estimates;
                    meeting += out.meets ? 1 : 0;
                    for (int b = 0; b < stats::kBoundCount; ++b) ends[b].push_back(out.ends[b]);
                }
                const double without = static_cast<double>(o.runs - estimates) / runs;
                double median[stats::kBoundCount];
                for (int b = 0; b < stats::kBoundCount; ++b) median[b] = Median(ends[b]);
                if (k == 0) {
                    row.withoutEstimate = without;
                    std::copy(median, median + stats::kBoundCount, row.median);
                } else {
                    row.withoutEstimate = std::max(row.withoutEstimate, without);
                    // NaN (no run with an estimate) is the worst of all.
                    const auto worse = [](double a, double b, bool higher) {
                        if (std::isnan(a) || std::isnan(b)) return kNaN;
                        return higher ? std::max(a, b) : std::min(a, b);
                    };
                    for (int b = 0; b < stats::kBoundCount; ++b) {
                        row.median[b] = worse(row.median[b], median[b], b != stats::kQuantileLowerBound);
                    }
                }
                fewestMeeting = std::min(fewestMeeting, meeting);
            }
            row.meeting = static_cast<double>(fewestMeeting) / runs;
            row.standardError = std::sqrt(row.meeting * (1 - row.meeting) / runs);
            // In whole runs, so that 90 % of 1000 runs is 900 runs, not a rounding of 0.9.
            if (report[m].recommended == 0 && 100 * static_cast<double>(fewestMeeting) >= o.wanted * runs) {
                report[m].recommended = row.shots;
            }
            report[m].rows.push_back(row);
        }
    }

    if (!o.plot.empty()) {
        std::ofstream out(o.plot, std::ios::binary | std::ios::trunc);
        out << PlanPlotSvg(o, report);
        out.close();
        if (!out) {
            std::fprintf(stderr, "vandmod plan: cannot write %s: %s\n", o.plot.c_str(), std::strerror(errno));
            return kBadInput;
        }
    }
    if (o.json) {
        PrintPlanJson(report);
    } else {
        PrintPlanText(o, report);
    }
    return kOk;
}

}  // namespace cli
