// vandmod simulate: fires a test plan many times against an assumed truth with
// the library's own next-level rule and evaluation, and reports how often the
// plan ends without an estimate, how the estimates spread and how often each
// bound holds the truth.
#include "Simulate.h"

#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#define VANDMOD_ISATTY _isatty
#define VANDMOD_FILENO _fileno
#else
#include <unistd.h>
#define VANDMOD_ISATTY isatty
#define VANDMOD_FILENO fileno
#endif

#include "stats/Evaluation.h"
#include "NumberArgument.h"
#include "Parallel.h"
#include "engine/ResultStages.h"
#include "engine/Vandrix.h"
#include "series/SeriesFile.h"
#include "stats/Simulation.h"
#include "SimulationPlot.h"

namespace cli {
namespace {

constexpr int kOk = 0;
constexpr int kBadInput = 1;
constexpr int kUsage = 2;
constexpr int kInterrupted = 130;
constexpr std::uint64_t kDefaultSeed = 20261212;
constexpr std::uint64_t kDefaultRuns = 10000;

const char kHelp[] = R"(vandmod simulate - what a test plan will deliver, before the first shot

Usage:
  vandmod simulate (--mue M --sigma S | --from SERIES.csv) --lower L --upper U --shots N
                   [--runs R] [--seed K] [--threads T] [--confidence C] [--probability P]
                   [--polarity 1|0] [--json] [--plot FILE.svg]

Each run fires the whole test with the library's own code: the first level
from the next-level rule, each outcome drawn with probability
Phi((level - M) / S), the next level from the rule, N shots in all; then the
evaluation of BerechneErgebnis (a fit that does not settle is stopped as after
No, without asking), the status and the likelihood-ratio bounds.

Options:
  --mue M --sigma S  the assumed truth (S > 0)
  --from SERIES.csv  instead: the Mue and the corrected Sigma of this series
  --lower L --upper U  the limits of the next-level rule (L below U)
  --shots N          shots per run, 1 to 500
  --runs R           number of runs (default 10000)
  --seed K           seed of the random numbers (default 20261212); the same
                     seed gives the same output for any number of threads
  --threads T        threads to use (default: all processors)
  --confidence C     confidence level of all bounds in percent (default 90)
  --probability P    response probability of the quantile bounds in percent
                     (default 90); both strictly between 50 and 99.9999
  --polarity 1|0     1 (default): outcome 1 is the response
  --json             print the summary as one JSON object
  --plot FILE.svg    also write histograms of Mue and Sigma with the truth
                     marked, and the coverage of each bound against its
                     nominal level

Results: the count of each status; median, quartiles and mean of Mue, Sigma
and the corrected Sigma over the runs with status ok; for each bound of both
kinds (asymptotic, likelihood-ratio) how often it holds the truth, over the
runs with status ok (with its Monte-Carlo standard error) and over all runs
(a run without an estimate counting as a miss). The Mue and Sigma intervals
claim C; quantileUpper and quantileLower, each one end of a two-sided region,
claim (100 + C) / 2.

A progress bar appears on standard error when it is a terminal and the work
takes longer than a second; Ctrl-C stops the runs and prints nothing (exit
status 130).
)";

std::atomic<bool> gInterrupted{false};

extern "C" void OnInterrupt(int) { gInterrupted.store(true); }

struct Options {
    stats::SimulationPlan plan;
    bool hasMue = false, hasSigma = false, hasLower = false, hasUpper = false, hasShots = false;
    std::string from;
    unsigned threads = 0;
    bool json = false;
    std::string plot;
};

int Usage(const std::string& message) {
    std::fprintf(stderr, "vandmod simulate: %s\nRun 'vandmod simulate --help' for the usage.\n", message.c_str());
    return kUsage;
}

bool ParseCount(const std::string& text, std::uint64_t& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 19) return false;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

std::string Parse(const std::vector<std::string>& args, Options& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        if (name == "--json") {
            if (equals != std::string::npos) return "--json takes no value";
            o.json = true;
            continue;
        }
        static const char* const kWithValue[] = {"--mue",     "--sigma",   "--from",       "--lower",
                                                 "--upper",   "--shots",   "--runs",       "--seed",
                                                 "--threads", "--confidence", "--probability", "--polarity",
                                                 "--plot"};
        bool known = false;
        for (const char* k : kWithValue) known = known || name == k;
        if (!known) return arg.size() > 1 && arg[0] == '-' ? "unknown option '" + name + "'"
                                                          : "no file argument, but '" + arg + "'";
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return name + " needs a value";
        }
        double number = 0;
        std::uint64_t count = 0;
        if (name == "--from") {
            if (value.empty()) return "--from needs a series file";
            o.from = value;
        } else if (name == "--plot") {
            if (value.empty()) return "--plot needs a file name";
            o.plot = value;
        } else if (name == "--polarity") {
            if (value != "1" && value != "0") return "--polarity is 1 or 0, not '" + value + "'";
            o.plan.responseIsOne = value == "1";
        } else if (name == "--shots" || name == "--runs" || name == "--seed" || name == "--threads") {
            if (!ParseCount(value, count)) return name + " needs a whole number, not '" + value + "'";
            if (name == "--shots") {
                if (count < 1 || count > static_cast<std::uint64_t>(Vandrix::Capacity)) {
                    return "--shots is 1 to " + std::to_string(Vandrix::Capacity) + ", not " + value;
                }
                o.plan.shots = static_cast<std::int32_t>(count);
                o.hasShots = true;
            } else if (name == "--runs") {
                if (count < 1 || count > 100000000) return "--runs is 1 to 100000000, not " + value;
                o.plan.runs = count;
            } else if (name == "--seed") {
                o.plan.seed = count;
            } else {
                if (count < 1 || count > 256) return "--threads is 1 to 256, not " + value;
                o.threads = static_cast<unsigned>(count);
            }
        } else {
            if (!ParseNumber(value, number)) return name + " needs a finite number, not '" + value + "'";
            if (name == "--mue") {
                o.plan.mue = number;
                o.hasMue = true;
            } else if (name == "--sigma") {
                if (!(number > 0)) return "--sigma must be positive, not '" + value + "'";
                o.plan.sigma = number;
                o.hasSigma = true;
            } else if (name == "--lower") {
                o.plan.lower = number;
                o.hasLower = true;
            } else if (name == "--upper") {
                o.plan.upper = number;
                o.hasUpper = true;
            } else {
                if (!PercentInRange(number)) {
                    return name + " is a percentage strictly between 50 and 99.9999, not '" + value + "'";
                }
                (name == "--confidence" ? o.plan.confidence : o.plan.probability) = number;
            }
        }
    }
    if (!o.from.empty() && (o.hasMue || o.hasSigma)) return "--from or --mue and --sigma, not both";
    if (o.from.empty() && !(o.hasMue && o.hasSigma)) return "the truth is needed: --mue and --sigma, or --from";
    if (!o.hasLower) return "--lower is required";
    if (!o.hasUpper) return "--upper is required";
    if (!(o.plan.lower < o.plan.upper)) return "--lower must lie below --upper";
    if (!o.hasShots) return "--shots is required";
    return std::string();
}

// The truth from a series: its Mue and corrected Sigma, as vandmod evaluate
// gives them; the series must have an estimate.
bool TruthFromSeries(Options& o) {
    series::Series s;
    std::string error;
    if (!series::ReadSeries(o.from, Vandrix::Capacity, "more than 500 shots: a series holds at most 500", s, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    stats::EvaluationSettings settings;
    settings.lower = o.plan.lower;
    settings.upper = o.plan.upper;
    settings.confidence = o.plan.confidence;
    settings.probability = o.plan.probability;
    settings.responseIsOne = o.plan.responseIsOne;
    stats::EvaluationParts parts;
    parts.likelihoodRatio = false;  // the truth needs Mue and the corrected Sigma only
    const stats::Evaluation e = stats::EvaluateSeries(s, settings, stats::StopAtOnce, parts);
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

// A bar on standard error: runs done of all, and the time so far.
class Progress {
public:
    explicit Progress(std::uint64_t total)
        : total_(total), start_(std::chrono::steady_clock::now()),
          terminal_(VANDMOD_ISATTY(VANDMOD_FILENO(stderr)) != 0) {}

    void Show(std::uint64_t done) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        if (!terminal_ || seconds < 1.0) return;
        const int width = 40;
        const int filled = static_cast<int>(width * static_cast<double>(done) / static_cast<double>(total_));
        std::fprintf(stderr, "\r[%s%s] %llu/%llu runs, %.0f s", std::string(filled, '#').c_str(),
                     std::string(width - filled, '.').c_str(), static_cast<unsigned long long>(done),
                     static_cast<unsigned long long>(total_), seconds);
        std::fflush(stderr);
        shown_ = true;
    }
    void Clear() {
        if (shown_) std::fprintf(stderr, "\r%s\r", std::string(79, ' ').c_str());
    }

private:
    std::uint64_t total_;
    std::chrono::steady_clock::time_point start_;
    bool terminal_;
    bool shown_ = false;
};

const char* const kBoundNames[stats::kBoundCount] = {"mue", "sigma", "quantileUpper", "quantileLower"};
const char* const kKindNames[stats::kKindCount] = {"asymptotic", "likelihoodRatio"};

// The shortest decimal that reads back as the same double; null for NaN.
std::string Json(double v) {
    if (!std::isfinite(v)) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    // %.17g always reads back exactly; trim it where a shorter form does too.
    for (int precision = 1; precision < 17; ++precision) {
        char shorter[32];
        std::snprintf(shorter, sizeof shorter, "%.*g", precision, v);
        if (std::strtod(shorter, nullptr) == v) return shorter;
    }
    return text;
}

void PrintJson(const Options& o, const stats::SimulationSummary& s) {
    std::printf("{\n  \"runs\": %llu,\n  \"shots\": %d,\n  \"seed\": %llu,\n  \"status\": {",
                static_cast<unsigned long long>(s.runs), o.plan.shots,
                static_cast<unsigned long long>(o.plan.seed));
    for (int k = 0; k < stats::kStatusCount; ++k) {
        std::printf("%s\"%s\": %llu", k ? ", " : "", stats::StatusName(static_cast<stats::EvaluationStatus>(k)),
                    static_cast<unsigned long long>(s.statusCount[k]));
    }
    std::printf("},\n  \"estimates\": {\n");
    const std::pair<const char*, const stats::Spread*> spreads[] = {
        {"mue", &s.mue}, {"sigma", &s.sigma}, {"sigmaCorrected", &s.sigmaCorrected}};
    for (int i = 0; i < 3; ++i) {
        const stats::Spread& p = *spreads[i].second;
        std::printf("    \"%s\": {\"median\": %s, \"q25\": %s, \"q75\": %s, \"mean\": %s}%s\n", spreads[i].first,
                    Json(p.median).c_str(), Json(p.q25).c_str(), Json(p.q75).c_str(), Json(p.mean).c_str(),
                    i < 2 ? "," : "");
    }
    std::printf("  },\n");
    const std::pair<const char*, const double (*)[stats::kBoundCount]> tables[] = {
        {"coverage", s.coverage}, {"coverageAllRuns", s.coverageAllRuns}, {"standardError", s.standardError}};
    for (int t = 0; t < 3; ++t) {
        std::printf("  \"%s\": {\n", tables[t].first);
        for (int k = 0; k < stats::kKindCount; ++k) {
            std::printf("    \"%s\": {", kKindNames[k]);
            for (int b = 0; b < stats::kBoundCount; ++b) {
                std::printf("%s\"%s\": %s", b ? ", " : "", kBoundNames[b], Json(tables[t].second[k][b]).c_str());
            }
            std::printf("}%s\n", k + 1 < stats::kKindCount ? "," : "");
        }
        std::printf("  }%s\n", t < 2 ? "," : "");
    }
    std::printf("}\n");
}

std::string Percent(double share) {
    if (std::isnan(share)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", 100 * share);
    return text;
}

std::string Plain(double v) {
    if (std::isnan(v)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

void PrintText(const Options& o, const stats::SimulationSummary& s) {
    const stats::SimulationPlan& p = o.plan;
    std::printf("%llu runs of %d shots, seed %llu\n", static_cast<unsigned long long>(s.runs), p.shots,
                static_cast<unsigned long long>(p.seed));
    std::printf("truth Mue %s, Sigma %s%s; limits %s and %s; a response is outcome %d; confidence %s %%, "
                "probability %s %%\n\n",
                Plain(p.mue).c_str(), Plain(p.sigma).c_str(), o.from.empty() ? "" : (" (from " + o.from + ")").c_str(),
                Plain(p.lower).c_str(), Plain(p.upper).c_str(), p.responseIsOne ? 1 : 0, Plain(p.confidence).c_str(),
                Plain(p.probability).c_str());

    std::printf("%-20s %10s %8s\n", "status", "runs", "share");
    for (int k = 0; k < stats::kStatusCount; ++k) {
        const double share = s.runs ? static_cast<double>(s.statusCount[k]) / static_cast<double>(s.runs) : 0;
        std::printf("%-20s %10llu %8s\n", stats::StatusName(static_cast<stats::EvaluationStatus>(k)),
                    static_cast<unsigned long long>(s.statusCount[k]), Percent(share).c_str());
    }

    std::printf("\nestimates over the %llu runs with status ok\n%-16s %12s %12s %12s %12s %12s\n",
                static_cast<unsigned long long>(s.statusCount[0]), "", "median", "q25", "q75", "mean", "truth");
    const struct {
        const char* name;
        const stats::Spread& spread;
        double truth;
    } rows[] = {{"mue", s.mue, p.mue}, {"sigma", s.sigma, p.sigma}, {"sigmaCorrected", s.sigmaCorrected, p.sigma}};
    for (const auto& r : rows) {
        std::printf("%-16s %12s %12s %12s %12s %12s\n", r.name, Plain(r.spread.median).c_str(),
                    Plain(r.spread.q25).c_str(), Plain(r.spread.q75).c_str(), Plain(r.spread.mean).c_str(),
                    Plain(r.truth).c_str());
    }

    std::printf("\ncoverage: how often each bound holds the truth (runs with status ok, +- its standard "
                "error; all runs)\n%-14s %8s   %-28s %-28s\n",
                "bound", "nominal", "asymptotic", "likelihood-ratio");
    for (int b = 0; b < stats::kBoundCount; ++b) {
        std::string cells[stats::kKindCount];
        for (int k = 0; k < stats::kKindCount; ++k) {
            char text[64];
            std::snprintf(text, sizeof text, "%s +- %s; %s", Percent(s.coverage[k][b]).c_str(),
                          Percent(s.standardError[k][b]).c_str(), Percent(s.coverageAllRuns[k][b]).c_str());
            cells[k] = text;
        }
        std::printf("%-14s %8s   %-28s %-28s\n", kBoundNames[b], Percent(s.nominal[b]).c_str(), cells[0].c_str(),
                    cells[1].c_str());
    }
}

}  // namespace

int Simulate(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return kOk;
        }
    }
    Options o;
    o.plan.seed = kDefaultSeed;
    o.plan.runs = kDefaultRuns;
    const std::string fault = Parse(args, o);
    if (!fault.empty()) return Usage(fault);
    if (!o.from.empty() && !TruthFromSeries(o)) return kBadInput;
    const unsigned threads = o.threads ? o.threads : ProcessorCount();

    std::vector<stats::RunResult> runs(o.plan.runs);
    std::atomic<std::uint64_t> done{0};
    gInterrupted.store(false);
    const auto previous = std::signal(SIGINT, OnInterrupt);
    Progress progress(o.plan.runs);
    const stats::SimulationPlan& plan = o.plan;
    ParallelForWithPoll(
        threads, plan.runs, [&runs, &plan](std::uint64_t i) { runs[i] = stats::SimulateRun(plan, i); }, done,
        gInterrupted, 100, [&progress, &done] { progress.Show(done.load()); });
    std::signal(SIGINT, previous == SIG_ERR ? SIG_DFL : previous);
    progress.Clear();
    if (gInterrupted.load()) {
        std::fprintf(stderr, "vandmod simulate: interrupted after %llu of %llu runs; nothing printed\n",
                     static_cast<unsigned long long>(done.load()), static_cast<unsigned long long>(plan.runs));
        return kInterrupted;
    }

    const stats::SimulationSummary summary = stats::Summarize(plan, runs);
    if (!o.plot.empty()) {
        std::ofstream out(o.plot, std::ios::binary | std::ios::trunc);
        out << SimulationPlotSvg(plan, summary, runs);
        out.close();
        if (!out) {
            std::fprintf(stderr, "vandmod simulate: cannot write %s: %s\n", o.plot.c_str(), std::strerror(errno));
            return kBadInput;
        }
    }
    if (o.json) {
        PrintJson(o, summary);
    } else {
        PrintText(o, summary);
    }
    return std::fflush(stdout) == 0 ? kOk : kBadInput;
}

}  // namespace cli
