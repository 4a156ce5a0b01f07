// Standard normal quantile, Abramowitz and Stegun 26.2.23, fed the upper-tail
// probability 1 - P:
//
//   t = sqrt(-2 ln(1 - P))
//   x = t - (c0 + c1 t + c2 t^2) / (1 + d1 t + d2 t^2 + d3 t^3)
//
// For 0.5 <= P < 1 this is the P-quantile with |error| < 4.5e-4. Below 0.5 the
// same two steps run unchanged: the result is negative but not the P-quantile
// (it rises from -2.515517 at P = 0; NormalQuantile(0.05) = -1.5559, where the
// true quantile is -1.6449). The chi-square bounds depend on exactly these
// values. Outside [0, 1) the logarithm or the root yields the IEEE result
// (NaN or infinity); nothing traps.
#include <cmath>

#include "numeric/ElementaryFunctions.h"
#include "ApproximateNormal.h"
#include "ApproximateNormalConstants.h"

namespace approximate {

double NormalQuantile(double p) {
    using namespace normal_constants;
    const double t = std::sqrt(-2.0 * numeric::Log(1.0 - p));
    return t - (c0 + c1 * t + c2 * (t * t)) / (1.0 + d1 * t + d2 * (t * t) + d3 * (t * t * t));
}

}  // namespace approximate
