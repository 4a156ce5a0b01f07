// Time per call of the exports on full-size series, and of the fit alone, so
// that what the export adds around the fit can be seen; the status and
// likelihood-ratio bounds also on a series of the size engineers fire.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "numeric/ElementaryFunctions.h"
#include "tests/common/EvaluationCases.h"
#include "engine/ApproximateNormal.h"
#include "engine/ResultStages.h"
#include "interface/RunawayPrompt.h"
#include "tests/common/RuleSeries.h"
#include "interface/VandMod.h"

namespace {

// The spread across repetitions, beside the mean, median and deviation reported anyway.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Slowest(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }
#define VANDMOD_BENCHMARK(f) BENCHMARK(f)->ComputeStatistics("min", Fastest)->ComputeStatistics("max", Slowest)

// The 500 overlapping shots with the settings the evaluation tests use.
struct Overlapping {
    std::vector<double> levels;
    std::vector<std::uint8_t> outcomes;
    std::int32_t count = 500;
    double upper = 30, lower = 10, confidence = 90, probability = 90;
    std::int32_t polarity = 1;

    Overlapping() { evaluation_cases::Overlapping500(levels, outcomes); }

    // A record filled as BerechneErgebnis fills it, ready for the fit.
    std::unique_ptr<Vandrix> Record() const {
        auto record = std::make_unique<Vandrix>();
        record->ResponseValue = polarity != 0 ? 1 : 0;
        record->UpperLimit = upper;
        record->LowerLimit = lower;
        record->ConfidenceLevel = confidence;
        record->ProbabilityLevel = probability;
        record->ShotCount = count;
        for (std::int32_t i = 0; i < count; ++i) {
            record->Levels[i] = levels[i];
            record->Outcomes[i] = outcomes[i];
        }
        return record;
    }
};

void BerechneErgebnis500(benchmark::State& state) {
    Overlapping s;
    double r[9];
    for (auto _ : state) {
        BerechneErgebnis(s.levels.data(), s.outcomes.data(), &s.count, &s.upper, &s.lower, &s.confidence,
                         &s.probability, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6], &r[7], &r[8], &s.polarity,
                         nullptr, nullptr);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    state.counters["passes"] = FitMueSigma(*s.Record(), vandmod::AskInMessageBox).Iteration;
}
VANDMOD_BENCHMARK(BerechneErgebnis500);

// The fit reads only the series and the limits, so the same record serves every call.
void FitMueSigma500(benchmark::State& state) {
    Overlapping s;
    const auto record = s.Record();
    std::int32_t passes = 0;
    for (auto _ : state) {
        passes = FitMueSigma(*record, vandmod::AskInMessageBox).Iteration;
        benchmark::DoNotOptimize(passes);
        benchmark::ClobberMemory();
    }
    state.counters["passes"] = passes;
}
VANDMOD_BENCHMARK(FitMueSigma500);

// The yardstick of the fit's arithmetic: its five passes over the 500 shots
// (T, density, NormalCdf given the density, the weights and the five sums) with
// the C library's exp in place of the library's correctly rounded one; and the
// same passes with the library's own exp, so that the two differ in exp only.
double LibraryExp(double x) { return std::exp(x); }
constexpr double kMue = 21.81, kSigma = 2.32;
const double kDensityFactor = 1.0 / std::sqrt(2 * 3.14159265358979323846);

// One shot's weight H from its outcome, T and density, as the fit takes it.
inline double Weight(std::uint8_t outcome, double t, double g) {
    const double u = outcome ? 1.0 : 0.0;
    double gg = approximate::NormalCdf(t, g);
    if (gg == 0) gg = 1e-12;
    if (gg == 1) gg = 0.99999999999;
    return (1 - u) / (1 - gg) - u / gg;
}

// One shot's terms added to the five sums of a pass.
inline void AddToSums(double (&sums)[5], double t, double g, double h) {
    sums[0] += g * h;
    sums[1] += g * g * h * h;
    sums[2] += (t - g * h) * (t * g * h);
    sums[3] += (t - g * h) * (t * t * g * h);
    sums[4] += t * g * h;
}

template <double (*exp)(double)>
void PlainPasses500(benchmark::State& state) {
    Overlapping s;
    for (auto _ : state) {
        double sums[5] = {};
        for (int pass = 0; pass < 5; ++pass) {
            for (int i = 0; i < s.count; ++i) {
                const double t = (s.levels[i] - kMue) / kSigma;
                const double g = exp(-(t * t) * 0.5) * kDensityFactor;
                AddToSums(sums, t, g, Weight(s.outcomes[i], t, g));
            }
        }
        benchmark::DoNotOptimize(sums);
    }
}
// The fit's own order of work with the C library's exp: per pass, T, the
// density, NormalCdf and the weight of every shot in one loop, then the sums.
void SplitPassesWithLibraryExp500(benchmark::State& state) {
    Overlapping s;
    std::vector<double> ts(s.count), gs(s.count), hs(s.count);
    for (auto _ : state) {
        double sums[5] = {};
        for (int pass = 0; pass < 5; ++pass) {
            for (int i = 0; i < s.count; ++i) {
                ts[i] = (s.levels[i] - kMue) / kSigma;
                gs[i] = std::exp(-(ts[i] * ts[i]) * 0.5) * kDensityFactor;
                hs[i] = Weight(s.outcomes[i], ts[i], gs[i]);
            }
            for (int i = 0; i < s.count; ++i) {
                AddToSums(sums, ts[i], gs[i], hs[i]);
            }
        }
        benchmark::DoNotOptimize(sums);
    }
}
VANDMOD_BENCHMARK(SplitPassesWithLibraryExp500);

void PlainPassesWithLibraryExp500(benchmark::State& state) { PlainPasses500<LibraryExp>(state); }
void PlainPassesWithOwnExp500(benchmark::State& state) { PlainPasses500<numeric::Exp>(state); }
VANDMOD_BENCHMARK(PlainPassesWithLibraryExp500);
VANDMOD_BENCHMARK(PlainPassesWithOwnExp500);

// Status and likelihood-ratio bounds: the first `shots` of the series the
// next-level rule builds (an up-and-down test as fired), and the 500
// overlapping shots.
void BerechneLikelihoodGrenzen(benchmark::State& state, std::int32_t shots) {
    std::vector<double> levels;
    std::vector<std::uint8_t> outcomes;
    double upper, lower;
    if (shots < 500) {
        rule_series::Series series;
        rule_series::Build(series, [](const double* l, const std::uint8_t* o, std::int32_t count, double up,
                                      double low, std::int32_t polarity) {
            return BerechneBelastung(l, o, &count, &up, &low, &polarity, nullptr, nullptr);
        });
        levels.assign(series.levels, series.levels + shots);
        outcomes.assign(series.outcomes, series.outcomes + shots);
        upper = rule_series::kUpperLimit;
        lower = rule_series::kLowerLimit;
    } else {
        const Overlapping s;
        levels = s.levels;
        outcomes = s.outcomes;
        upper = s.upper;
        lower = s.lower;
    }
    const double confidence = 90, probability = 90;
    const std::int32_t polarity = 1;
    std::int32_t status = -1;
    double ends[6];
    for (auto _ : state) {
        ::BerechneLikelihoodGrenzen(levels.data(), outcomes.data(), &shots, &upper, &lower, &confidence,
                                    &probability, &status, &ends[0], &ends[1], &ends[2], &ends[3], &ends[4],
                                    &ends[5], &polarity, nullptr, nullptr);
        benchmark::DoNotOptimize(ends);
        benchmark::ClobberMemory();
    }
    state.counters["status"] = status;
}
BENCHMARK_CAPTURE(BerechneLikelihoodGrenzen, 30_shots, 30)
    ->ComputeStatistics("min", Fastest)->ComputeStatistics("max", Slowest);
BENCHMARK_CAPTURE(BerechneLikelihoodGrenzen, 500_shots, 500)
    ->ComputeStatistics("min", Fastest)->ComputeStatistics("max", Slowest);

void BerechneBelastung499(benchmark::State& state) {
    rule_series::Series series;
    rule_series::Build(series, [](const double* levels, const std::uint8_t* outcomes, std::int32_t count,
                                  double upper, double lower, std::int32_t polarity) {
        return BerechneBelastung(levels, outcomes, &count, &upper, &lower, &polarity, nullptr, nullptr);
    });
    const std::int32_t count = rule_series::kShots;
    const double upper = rule_series::kUpperLimit;
    const double lower = rule_series::kLowerLimit;
    const std::int32_t polarity = 1;
    for (auto _ : state) {
        double level = BerechneBelastung(series.levels, series.outcomes, &count, &upper, &lower, &polarity,
                                         nullptr, nullptr);
        benchmark::DoNotOptimize(level);
    }
}
VANDMOD_BENCHMARK(BerechneBelastung499);

}  // namespace
