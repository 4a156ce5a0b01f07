// Time per call of numeric/'s normal-distribution functions, each over a
// spread of arguments cycled through in turn (1024 of them, so the branches of
// the different regions mix as they do in a fit), and beside them Phi from the
// C library's erfc for scale. The calls are independent: the figures are
// throughput, not latency.
#include <cmath>
#include <cstddef>
#include <vector>

#include "ArgumentSweep.h"
#include "numeric/NormalDistribution.h"

namespace {

using argument_sweep::Evenly;
using argument_sweep::kCount;

// Probabilities exp(-t) for t evenly over (0, 745): the lower tail down to the subnormals.
std::vector<double> LowerTail() {
    std::vector<double> v = Evenly(0, 745);
    for (double& t : v) t = std::exp(-t);
    return v;
}

double ErfcCdf(double x) { return 0.5 * std::erfc(-x * 0.70710678118654752440); }

// Registered before main runs, in this order.
const int kRegistered = argument_sweep::RegisterSweeps({
        {"StdErfcCdf/-8..8", ErfcCdf, Evenly(-8, 8)},
        {"NormalCdf/-8..8", numeric::NormalCdf, Evenly(-8, 8)},
        {"StdErfcCdf/-38..-6", ErfcCdf, Evenly(-38, -6)},
        {"NormalCdf/-38..-6", numeric::NormalCdf, Evenly(-38, -6)},
        {"NormalDensity/-8..8", numeric::NormalDensity, Evenly(-8, 8)},
        {"LogNormalCdf/-8..8", numeric::LogNormalCdf, Evenly(-8, 8)},
        {"LogNormalCdf/-1e6..-8", numeric::LogNormalCdf, Evenly(-1e6, -8)},
        {"NormalCdfLogDerivative/-8..8", numeric::NormalCdfLogDerivative, Evenly(-8, 8)},
        {"NormalCdfLogDerivative/-1e6..-8", numeric::NormalCdfLogDerivative, Evenly(-1e6, -8)},
        {"NormalQuantile/0..1", numeric::NormalQuantile, Evenly(0, 1)},
        {"NormalQuantile/exp(-745..0)", numeric::NormalQuantile, LowerTail()},
        {"ChiSquare1Quantile/0..1", numeric::ChiSquare1Quantile, Evenly(0, 1)},
});

}  // namespace
