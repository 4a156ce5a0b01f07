// Logarithm of the standard normal distribution function, for every x.
//
//   x >= 0:                   log Phi(x) = log1p(-Phi(-x))  (~ -Phi(-x) for large x)
//   -0.67448975 <= x < 0:     log Phi(x) = log(1/2 + x a(x^2) / b(x^2))
//   0.67448975 < y <= sqrt(32), y = -x:
//                             log Phi(x) = -y^2/2 + log(c(y) / d(y))
//   y > sqrt(32), z = 1/y^2:  log Phi(x) = -y^2/2 - log(y) - log(sqrt(2 pi))
//                                          + log1p(-sqrt(2 pi) z p(z) / q(z))
//
// with Cody's rational functions (NormalTail.cpp). In the lower tail the terms
// are all negative, so nothing cancels and Phi(x) itself, which underflows
// below x = -38.5, is never formed; the result overflows to -inf only where
// -x^2/2 does (x < -1.9e154). For x above 38.5, where -Phi(-x) underflows,
// the result is -0. log Phi(-inf) = -inf, log Phi(+inf) = -0, NaN for NaN.
//
// ACCURACY, in ulp of the exact value (MPFR at 256 bits; x86-64, measured with glibc
// 2.36 exp/log/log1p; the correctly rounded Exp/Log/Log1p used now stay within
// the same peaks; uniform samples unless marked log, which are evenly
// spread in log|x|):
//   domain            trials    peak    rms
//   -0.674, 0.674     200000    3.15    0.60
//   -5.657, -0.674    200000    3.55    0.47
//   -40, -5.657       200000    1.91    0.60
//   -1e300, -40 log   200000    1.66    0.22
//   0.674, 40         200000    6.22    0.75   the error of Phi(-x), carried
#include <cmath>

#include "ElementaryFunctions.h"
#include "NormalCoefficients.h"
#include "NormalDistribution.h"
#include "NormalKernels.h"

namespace numeric {

double LogNormalCdf(double x) {
    if (std::isnan(x)) {
        return x;
    }
    if (x >= 0) {
        return Log1p(-NormalCdf(-x));
    }
    if (x >= -cody::thrsh) {
        return Log(0.5 + detail::CentralTerm(x));
    }
    const double y = -x;
    const double halfSquare = (0.5 * y) * y;  // no overflow before y^2 / 2 itself does
    if (y <= cody::sqrt32) {
        return -halfSquare + Log(detail::MiddleScaledTail(y));
    }
    return ((-halfSquare - Log(y)) - kLogSqrtTwoPi) + Log1p(-kSqrtTwoPi * detail::FarTailTerm(y));
}

}  // namespace numeric
