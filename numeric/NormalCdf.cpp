// Standard normal distribution function by Cody's rational Chebyshev
// approximations (NormalTail.cpp):
//
//   |x| <= 0.67448975:  Phi(x) = 1/2 + x a(x^2) / b(x^2)
//   x < -0.67448975:    Phi(x) = Phi(-|x|), Cody's tail forms
//   x > 0.67448975:     Phi(x) = 1 - Phi(-x)
//
// Relative accuracy is kept deep into the lower tail: Phi(x) is a normal double
// down to x = -37.52, subnormal below, 0 beyond about x = -38.5. It is 1
// exactly from x = 8.30 on (1 - Phi(x) < 2^-54).
//
// ACCURACY, in ulp of the exact value (MPFR at 256 bits; x86-64, measured with glibc
// 2.36 exp/log/log1p; the correctly rounded Exp/Log/Log1p used now stay within
// the same peaks; uniform samples unless marked log, which are evenly
// spread in log|x|):
//   domain            trials    peak    rms
//   -0.674, 0.674     200000    1.92    0.39
//   -5.657, -0.674    200000    6.59    1.20   c(y)/d(y) alone: up to 3.9 ulp
//   -38.4, -5.657     200000    3.08    0.66
//   0.674, 8.3        200000    1.31    0.30
#include <cmath>

#include "NormalCoefficients.h"
#include "NormalDistribution.h"
#include "NormalKernels.h"

namespace numeric {

double NormalCdf(double x) {
    if (std::isnan(x)) {
        return x;
    }
    const double y = std::fabs(x);
    if (y <= cody::thrsh) {
        return 0.5 + detail::CentralTerm(x);
    }
    const double tail = detail::UpperTail(y);
    return x < 0 ? tail : 1.0 - tail;
}

}  // namespace numeric
