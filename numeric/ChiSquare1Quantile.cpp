// Quantile of the chi-square distribution with one degree of freedom:
//
//   chi2_1(C) = z^2,  z = NormalQuantile((1 - C) / 2)
//
// The square of a standard normal variable exceeds z^2 with probability
// 2 Phi(-|z|). Wichura's PPND16 (NormalQuantile.cpp) is fed q = -C/2 and the
// tail (1 - C)/2 directly, both exact in doubles where they are used, so small
// C does not lose its digits to 1 - C, nor C close to 1 to (1 - C)/2 - 1/2.
// 0 at C = 0, +inf at C = 1, NaN outside [0, 1] and for NaN.
//
// ACCURACY, in ulp of the exact value (MPFR at 256 bits; x86-64, measured with glibc
// 2.36 exp/log/log1p; the correctly rounded Exp/Log/Log1p used now stay within
// the same peaks; uniform samples unless marked log, which are evenly
// spread in log|x|):
//   domain (C)              trials    peak    rms
//   0, 0.85                 200000   11.71    2.10
//   0.85, 1 - 2.8e-11       200000   11.09    2.23
//   1 - 2.8e-11, 1 - 1e-16  200000    7.22    1.68
// about twice the quantile's, as squaring doubles the relative error.
#include <cmath>
#include <limits>

#include "NormalDistribution.h"
#include "NormalKernels.h"

namespace numeric {

double ChiSquare1Quantile(double c) {
    if (!(c >= 0 && c <= 1)) {
        return std::numeric_limits<double>::quiet_NaN();  // also for NaN
    }
    if (c == 1) {
        return std::numeric_limits<double>::infinity();
    }
    const double z = detail::Ppnd16(-0.5 * c, 0.5 * (1.0 - c));
    return z * z;
}

}  // namespace numeric
