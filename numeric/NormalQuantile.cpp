// Standard normal quantile by Wichura's algorithm AS 241 (PPND16), as in R's
// qnorm.c. With q = p - 1/2 and r = sqrt(-log(min(p, 1 - p))):
//
//   |q| <= 0.425:  x = q A(0.180625 - q^2) / B(0.180625 - q^2)
//   r <= 5:        x = +-C(r - 1.6) / D(r - 1.6)
//   r > 5:         x = +-E(r - 5) / F(r - 5)
//
// rational functions of degree 7/7, minimax with relative error about 1e-16 for
// min(p, 1 - p) >= 1e-300 (Wichura: r <= 27); the last form is used a little
// beyond that, down to the smallest subnormal p (r = 27.28). q = p - 1/2 and
// 1 - p for p >= 1/2 are exact in doubles.
//
// ACCURACY, in ulp of the exact value (MPFR at 256 bits; x86-64, measured with glibc
// 2.36 exp/log/log1p; the correctly rounded Exp/Log/Log1p used now stay within
// the same peaks; uniform samples unless marked log, which are evenly
// spread in log|x|):
//   domain (p)              trials    peak    rms
//   0.075, 0.925            200000    5.93    1.04
//   1.4e-11, 0.075 log      200000    5.89    1.13
//   1e-300, 1.4e-11 log     200000    6.40    1.24
//   4.9e-324, 1e-300 log    200000    4.07    1.04
//   0.925, 1                200000    4.43    1.23
// The peak relative error is 6.4 * 2^-52 = 1.4e-15.
#include <cmath>
#include <limits>

#include "ElementaryFunctions.h"
#include "NormalCoefficients.h"
#include "NormalDistribution.h"
#include "NormalKernels.h"

namespace numeric {
namespace detail {

double Ppnd16(double q, double tail) {
    using namespace as241;
    if (std::fabs(q) <= split1) {
        const double r = const1 - q * q;
        return q * (((((((A[7] * r + A[6]) * r + A[5]) * r + A[4]) * r + A[3]) * r + A[2]) * r + A[1]) * r + A[0]) /
               (((((((B[7] * r + B[6]) * r + B[5]) * r + B[4]) * r + B[3]) * r + B[2]) * r + B[1]) * r + B[0]);
    }
    double r = std::sqrt(-Log(tail));
    double x;
    if (r <= split2) {
        r -= const2;
        x = (((((((C[7] * r + C[6]) * r + C[5]) * r + C[4]) * r + C[3]) * r + C[2]) * r + C[1]) * r + C[0]) /
            (((((((D[7] * r + D[6]) * r + D[5]) * r + D[4]) * r + D[3]) * r + D[2]) * r + D[1]) * r + D[0]);
    } else {
        r -= split2;
        x = (((((((E[7] * r + E[6]) * r + E[5]) * r + E[4]) * r + E[3]) * r + E[2]) * r + E[1]) * r + E[0]) /
            (((((((F[7] * r + F[6]) * r + F[5]) * r + F[4]) * r + F[3]) * r + F[2]) * r + F[1]) * r + F[0]);
    }
    return q < 0 ? -x : x;
}

}  // namespace detail

double NormalQuantile(double p) {
    if (!(p >= 0 && p <= 1)) {
        return std::numeric_limits<double>::quiet_NaN();  // also for NaN
    }
    if (p == 0 || p == 1) {
        return p == 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    const double q = p - 0.5;
    return detail::Ppnd16(q, q > 0 ? 1.0 - p : p);
}

}  // namespace numeric
