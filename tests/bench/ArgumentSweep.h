// Benchmarks of functions of one double over a spread of arguments: 1024 of
// them cycled through in turn, so the branches of the different regions mix as
// they do in use. The calls are independent: the figures are throughput, not
// latency.
//
//   const int kRegistered = RegisterSweeps({{"Exp/-40..0", numeric::Exp, Evenly(-40, 0)}, ...});
#ifndef VANDMOD_TESTS_BENCH_ARGUMENT_SWEEP_H
#define VANDMOD_TESTS_BENCH_ARGUMENT_SWEEP_H

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace argument_sweep {

constexpr std::size_t kCount = 1024;

// kCount arguments evenly over (from, to), at the middles of their cells.
inline std::vector<double> Evenly(double from, double to) {
    std::vector<double> v(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        v[i] = from + (to - from) * (static_cast<double>(i) + 0.5) / kCount;
    }
    return v;
}

struct Sweep {
    const char* name;
    double (*f)(double);
    std::vector<double> arguments;  // kCount of them
};

// Registers one benchmark per sweep, in the given order; returns their number.
inline int RegisterSweeps(const std::vector<Sweep>& sweeps) {
    for (const Sweep& s : sweeps) {
        benchmark::RegisterBenchmark(s.name, [s](benchmark::State& state) {
            std::size_t i = 0;
            for (auto _ : state) {
                benchmark::DoNotOptimize(s.f(s.arguments[i]));
                i = (i + 1) % kCount;
            }
            state.SetItemsProcessed(state.iterations());
        });
    }
    return static_cast<int>(sweeps.size());
}

}  // namespace argument_sweep

#endif
