// Time of one simulated test: the shots by the next-level rule with outcomes
// drawn from the truth, the evaluation, the status and the likelihood-ratio
// bounds; on one thread and on several at once, to see how it scales.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "stats/Simulation.h"

namespace {

void SimulateRun(benchmark::State& state) {
    stats::SimulationPlan plan;
    plan.mue = 5;
    plan.sigma = 1;
    plan.settings.lower = 0;
    plan.settings.upper = 10;
    plan.shots = static_cast<std::int32_t>(state.range(0));
    plan.seed = 20261212;
    // Each thread its own runs, as the command hands them out.
    std::uint64_t run = static_cast<std::uint64_t>(state.thread_index()) << 32;
    for (auto _ : state) {
        const stats::RunResult r = stats::SimulateRun(plan, run++);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(SimulateRun)->Arg(30)->Arg(500)->ThreadRange(1, 2)->UseRealTime();

}  // namespace
