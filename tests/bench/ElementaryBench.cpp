// Time per call of numeric/'s correctly rounded Exp, Log, Log1p, Cube and
// Square, each beside the C library's std::exp, std::log, std::log1p,
// std::pow(x, 3) and x * x on the same arguments (1024 of them cycled through,
// so the branches mix as they do in use), and the second stages on their own,
// which take over for about one random argument in 5 million (exp) and in
// 700,000 (log, log1p) (tests/numeric/SearchHardCases.cpp's scan), and
// ExpEach's time per argument. The calls are independent: the figures are
// throughput, not latency.
#include <cmath>
#include <cstddef>
#include <vector>

#include "ArgumentSweep.h"
#include "numeric/ElementaryFunctions.h"
#include "numeric/ElementaryKernels.h"

namespace {

using argument_sweep::Evenly;
using argument_sweep::kCount;

// +-2^t for t evenly over (from, to), signs alternating.
std::vector<double> EvenlyInLog(double from, double to) {
    std::vector<double> v = Evenly(from, to);
    for (std::size_t i = 0; i < kCount; ++i) v[i] = (i % 2 ? -1 : 1) * std::exp2(v[i]);
    return v;
}

double StdExp(double x) { return std::exp(x); }
double StdLog(double x) { return std::log(x); }
double StdLog1p(double x) { return std::log1p(x); }
double StdCube(double x) { return std::pow(x, 3); }
double Product(double x) { return x * x; }

double ExpSecondStage(double x) {
    double y;
    numeric::detail::ExpSecondStage(x, &y);
    return y;
}
double LogSecondStage(double x) {
    double y;
    numeric::detail::LogSecondStage(x, 0, 0, &y);
    return y;
}

const int kRegistered = argument_sweep::RegisterSweeps({
        {"StdExp/-745..710", StdExp, Evenly(-745, 710)},
        {"Exp/-745..710", numeric::Exp, Evenly(-745, 710)},
        {"StdExp/-40..0", StdExp, Evenly(-40, 0)},
        {"Exp/-40..0", numeric::Exp, Evenly(-40, 0)},
        {"StdLog/0..1", StdLog, Evenly(0, 1)},
        {"Log/0..1", numeric::Log, Evenly(0, 1)},
        {"StdLog/1..1e6", StdLog, Evenly(1, 1e6)},
        {"Log/1..1e6", numeric::Log, Evenly(1, 1e6)},
        {"StdLog1p/-1..1", StdLog1p, Evenly(-1, 1)},
        {"Log1p/-1..1", numeric::Log1p, Evenly(-1, 1)},
        {"StdLog1p/+-2^(-50..-8)", StdLog1p, EvenlyInLog(-50, -8)},
        {"Log1p/+-2^(-50..-8)", numeric::Log1p, EvenlyInLog(-50, -8)},
        {"StdPow3/-10..10", StdCube, Evenly(-10, 10)},
        {"Cube/-10..10", numeric::Cube, Evenly(-10, 10)},
        {"Product/-10..10", Product, Evenly(-10, 10)},
        {"Square/-10..10", numeric::Square, Evenly(-10, 10)},
        {"ExpSecondStage/-745..710", ExpSecondStage, Evenly(-745, 710)},
        {"LogSecondStage/1..1e6", LogSecondStage, Evenly(1, 1e6)},
});

// ExpEach over the same 1024 arguments at once: time per argument.
void ExpEach(benchmark::State& state, double from, double to) {
    const std::vector<double> x = Evenly(from, to);
    std::vector<double> y(kCount);
    for (auto _ : state) {
        numeric::ExpEach(x.data(), y.data(), kCount);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK_CAPTURE(ExpEach, -745..710, -745, 710);
BENCHMARK_CAPTURE(ExpEach, -40..0, -40, 0);

}  // namespace
