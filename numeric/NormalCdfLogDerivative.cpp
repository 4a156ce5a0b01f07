// phi(x) / Phi(x), the derivative of log Phi(x) (the inverse Mills ratio of
// -x), for every x.
//
//   x >= -0.67448975:          phi(x) / Phi(x), both from their own functions
//   0.67448975 < y <= sqrt(32), y = -x:
//                              1 / (sqrt(2 pi) R(y)),  R(y) = c(y) / d(y)
//   y > sqrt(32), z = 1/y^2:   y / (1 - sqrt(2 pi) z p(z) / q(z))
//
// In the lower tail phi and Phi share the factor exp(-y^2/2), which cancels
// against Cody's scaled forms (NormalTail.cpp): no exponential, no underflow,
// and the result follows -x (+ 1/x ...) out to x = -inf, where it is +inf.
// For large x it is phi(x) and underflows to 0 from x = 38.6 on (0 at +inf).
// Never NaN for a number; NaN for NaN.
//
// ACCURACY, in ulp of the exact value (MPFR at 256 bits; x86-64, measured with glibc
// 2.36 exp/log/log1p; the correctly rounded Exp/Log/Log1p used now stay within
// the same peaks; uniform samples unless marked log, which are evenly
// spread in log|x|):
//   domain            trials    peak    rms
//   -0.674, 0.674     200000    3.18    0.73
//   -5.657, -0.674    200000    5.13    1.17
//   -40, -5.657       200000    0.99    0.36
//   -1e300, -40 log   200000    0.95    0.05
//   0.674, 40         200000    2.78    0.52
#include <cmath>

#include "NormalCoefficients.h"
#include "NormalDistribution.h"
#include "NormalKernels.h"

namespace numeric {

double NormalCdfLogDerivative(double x) {
    if (std::isnan(x)) {
        return x;
    }
    if (x >= -cody::thrsh) {
        return NormalDensity(x) / NormalCdf(x);
    }
    const double y = -x;
    if (y <= cody::sqrt32) {
        // 1/sqrt(2 pi) = kOneOverSqrtTwoPi (1 + relLow) to twice a double's precision
        constexpr double relLow = kOneOverSqrtTwoPiLow / kOneOverSqrtTwoPi;
        const double ratio = kOneOverSqrtTwoPi / detail::MiddleScaledTail(y);
        return ratio + ratio * relLow;
    }
    return y / (1.0 - kSqrtTwoPi * detail::FarTailTerm(y));
}

}  // namespace numeric
