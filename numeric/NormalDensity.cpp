// Standard normal density.
//
//   phi(x) = exp(-x^2 / 2) / sqrt(2 pi)
//
// with x^2 carried to twice the precision of a double into the exponential
// (NormalTail.cpp) and 1 / sqrt(2 pi) as a sum of two doubles. 0 from
// |x| = 38.6 on, where phi is below the smallest subnormal; 0 at +-inf, NaN
// for NaN.
//
// ACCURACY, in ulp of the exact value (MPFR at 256 bits; x86-64, measured with glibc
// 2.36 exp/log/log1p; the correctly rounded Exp/Log/Log1p used now stay within
// the same peaks; uniform samples unless marked log, which are evenly
// spread in log|x|):
//   domain            trials    peak    rms
//   -40, 40           200000    1.88    0.50
#include <cmath>

#include "NormalCoefficients.h"
#include "NormalDistribution.h"
#include "NormalKernels.h"

namespace numeric {

double NormalDensity(double x) {
    if (std::isnan(x)) {
        return x;
    }
    return detail::ExpMinusHalfSquareTimes(std::fabs(x), kOneOverSqrtTwoPi, kOneOverSqrtTwoPiLow);
}

}  // namespace numeric
