// Time of one simulated test: the shots by the next-level rule with outcomes
// drawn from the truth, the evaluation, the status and the likelihood-ratio
// bounds; on one thread and on several at once, to see how it scales. Then
// one replay of the calibration (firing and signed roots) and one calibrated
// evaluation of a fired test with the default number of replays.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "stats/CalibratedBounds.h"
#include "stats/Simulation.h"

namespace {

stats::SimulationPlan Plan(std::int32_t shots) {
    stats::SimulationPlan plan;
    plan.mue = 5;
    plan.sigma = 1;
    plan.settings.lower = 0;
    plan.settings.upper = 10;
    plan.shots = shots;
    plan.seed = 20261212;
    return plan;
}

void SimulateRun(benchmark::State& state) {
    const stats::SimulationPlan plan = Plan(static_cast<std::int32_t>(state.range(0)));
    // Each thread its own runs, as the command hands them out.
    std::uint64_t run = static_cast<std::uint64_t>(state.thread_index()) << 32;
    for (auto _ : state) {
        const stats::RunResult r = stats::SimulateRun(plan, run++);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(SimulateRun)->Arg(30)->Arg(500)->ThreadRange(1, 2)->UseRealTime();

// What the calibration does per replay: fire the test under the truth, then
// the signed roots of the four quantities at that truth.
void CalibrationReplay(benchmark::State& state) {
    const stats::SimulationPlan plan = Plan(static_cast<std::int32_t>(state.range(0)));
    std::uint64_t run = 0;
    for (auto _ : state) {
        stats::RandomStream random(plan.seed, run++);
        const series::Series fired = stats::FireTest(plan.mue, plan.sigma, plan.settings, plan.shots, random);
        const stats::SignedRoots r =
            stats::ComputeSignedRoots(fired.levels.data(), fired.outcomes.data(),
                                      static_cast<std::int32_t>(fired.levels.size()), 1, plan.settings.probability,
                                      plan.mue, plan.sigma, plan.mue, plan.sigma);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(CalibrationReplay)->Arg(30)->Arg(500);

void CalibratedBounds(benchmark::State& state) {
    const stats::SimulationPlan plan = Plan(static_cast<std::int32_t>(state.range(0)));
    stats::RandomStream random(plan.seed, 0);
    const series::Series fired = stats::FireTest(plan.mue, plan.sigma, plan.settings, plan.shots, random);
    for (auto _ : state) {
        const stats::CalibratedBounds c =
            stats::ComputeCalibratedBounds(fired, plan.settings, stats::kDefaultReplays, 2026);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(CalibratedBounds)->Arg(30)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
