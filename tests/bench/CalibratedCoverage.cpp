// How often the calibrated bounds hold the truth, beside the asymptotic and
// likelihood-ratio bounds of the same simulated tests, until vandmod simulate
// offers the calibrated kind itself.
//
//   vandmod_calibrated_coverage RUNS REPLAYS SHOTS PROBABILITY [MUE SIGMA LOWER UPPER]
//
// Fires RUNS tests of SHOTS shots against the truth (default Mue 5, Sigma 1,
// limits 0 and 10, confidence 90) as vandmod simulate does with seed 2026,
// calibrates each with REPLAYS replays (seed 0x5eed0000 + run), and prints each
// bound's coverage over the runs with status ok with its Monte-Carlo standard
// error. Two threads; the same arguments give the same output.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "stats/CalibratedBounds.h"
#include "stats/Simulation.h"

int main(int argc, char** argv) {
    if (argc != 5 && argc != 9) {
        std::fprintf(stderr, "usage: %s RUNS REPLAYS SHOTS PROBABILITY [MUE SIGMA LOWER UPPER]\n", argv[0]);
        return 2;
    }
    stats::SimulationPlan plan;
    plan.runs = std::strtoull(argv[1], nullptr, 10);
    const std::int32_t replays = std::atoi(argv[2]);
    plan.shots = std::atoi(argv[3]);
    plan.settings.probability = std::atof(argv[4]);
    plan.settings.confidence = 90;
    plan.mue = argc == 9 ? std::atof(argv[5]) : 5;
    plan.sigma = argc == 9 ? std::atof(argv[6]) : 1;
    plan.settings.lower = argc == 9 ? std::atof(argv[7]) : 0;
    plan.settings.upper = argc == 9 ? std::atof(argv[8]) : 10;
    plan.seed = 2026;

    std::vector<stats::RunResult> runs(plan.runs);
    std::vector<stats::CalibratedBounds> calibrated(plan.runs);
    std::atomic<std::uint64_t> next{0};
    const auto work = [&] {
        for (std::uint64_t i; (i = next++) < plan.runs;) {
            runs[i] = stats::SimulateRun(plan, i);
            stats::RandomStream random(plan.seed, i);  // the same test again, as SimulateRun fired it
            const series::Series fired = stats::FireTest(plan.mue, plan.sigma, plan.settings, plan.shots, random);
            calibrated[i] = stats::ComputeCalibratedBounds(fired, plan.settings, replays, 0x5eed0000ull + i);
        }
    };
    std::thread other(work);
    work();
    other.join();

    const stats::SimulationSummary summary = stats::Summarize(plan, runs);
    std::uint64_t ok = 0, hits[stats::kBoundCount] = {};
    for (std::uint64_t i = 0; i < plan.runs; ++i) {
        if (runs[i].status != stats::EvaluationStatus::Ok) continue;
        ++ok;
        const stats::LikelihoodRatioBounds& c = calibrated[i].ends;
        hits[stats::kMueBound] += c.mueLower <= plan.mue && plan.mue <= c.mueUpper;
        hits[stats::kSigmaBound] += c.sigmaLower <= plan.sigma && plan.sigma <= c.sigmaUpper;
        hits[stats::kQuantileUpperBound] += summary.quantileUpperTruth <= c.quantileUpper;
        hits[stats::kQuantileLowerBound] += summary.quantileLowerTruth >= c.quantileLower;
    }
    std::printf("%d shots, probability %g, truth Mue %g Sigma %g, limits %g and %g: %llu runs, %llu ok, %d replays\n",
                plan.shots, plan.settings.probability, plan.mue, plan.sigma, plan.settings.lower, plan.settings.upper,
                static_cast<unsigned long long>(plan.runs), static_cast<unsigned long long>(ok), replays);
    std::printf("%-14s %8s %16s %16s %16s\n", "bound", "nominal", "asymptotic", "likelihood-ratio", "calibrated");
    for (int b = 0; b < stats::kBoundCount; ++b) {
        const double p = ok ? static_cast<double>(hits[b]) / static_cast<double>(ok) : NAN;
        const double e = std::sqrt(p * (1 - p) / static_cast<double>(ok));
        std::printf("%-14s %8.1f %9.1f +- %.1f %9.1f +- %.1f %9.1f +- %.1f\n", stats::kBoundNames[b],
                    100 * summary.nominal[b], 100 * summary.coverage[stats::kAsymptotic][b],
                    100 * summary.standardError[stats::kAsymptotic][b],
                    100 * summary.coverage[stats::kLikelihoodRatio][b],
                    100 * summary.standardError[stats::kLikelihoodRatio][b], 100 * p, 100 * e);
    }
    return 0;
}
