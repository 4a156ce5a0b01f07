// The pieces of Cody's approximation of the normal distribution function
// (Cody 1969; routine ANORM of Cody 1993, Algorithm 715; the form that R's
// pnorm.c uses):
//
//   |x| <= 0.67448975:           Phi(x)  = 1/2 + x a(x^2) / b(x^2)
//   0.67448975 < y <= sqrt(32):  Phi(-y) = exp(-y^2/2) c(y) / d(y)
//   y > sqrt(32), z = 1/y^2:     Phi(-y) = exp(-y^2/2) (1/sqrt(2 pi) - z p(z) / q(z)) / y
//
// Rational functions of degrees 4/4, 8/8 and 5/5 in the nested order of ANORM,
// with near-minimax relative error below 1e-18 in exact arithmetic. All
// coefficients of each polynomial are positive, so Horner's scheme adds no
// cancellation; still, in doubles the rounding of the evaluation and of the
// coefficients dominates. Measured peak errors of the pieces alone (MPFR
// reference, 3000 to 20000 samples): x a/b 2.8 ulp, c/d 3.9 ulp, the far form's
// 1/sqrt(2 pi) - z p/q 1.0 ulp. Evaluating c/d with compensated Horner sums
// brought it only to 2.1 ulp (the coefficients' own rounding) at several times
// the cost, so it is not done.
//
// exp(-y^2/2) is not taken as exp of the rounded -y^2/2: for y near 38 that
// rounding alone is worth a few hundred ulp of the result. Dekker's exact product
// (Veltkamp's split; exact because nothing here is ever fused into an FMA) gives
// y^2 = h + e with h = fl(y^2), |e| <= ulp(h)/2, and
//   exp(-y^2/2) = exp(-h/2) (1 - e/2)
// to far below an ulp, since (e/2)^2 < 2^-80.
#include <cmath>

#include "ElementaryFunctions.h"
#include "NormalCoefficients.h"
#include "NormalKernels.h"

namespace numeric {
namespace detail {

double CentralTerm(double x) {
    using namespace cody;
    const double xsq = x * x;
    double xnum = a[4] * xsq;
    double xden = xsq;
    for (int i = 0; i < 3; ++i) {
        xnum = (xnum + a[i]) * xsq;
        xden = (xden + b[i]) * xsq;
    }
    return x * (xnum + a[3]) / (xden + b[3]);
}

double MiddleScaledTail(double y) {
    using namespace cody;
    double xnum = c[8] * y;
    double xden = y;
    for (int i = 0; i < 7; ++i) {
        xnum = (xnum + c[i]) * y;
        xden = (xden + d[i]) * y;
    }
    return (xnum + c[7]) / (xden + d[7]);
}

double FarTailTerm(double y) {
    using namespace cody;
    const double z = 1.0 / (y * y);  // 0 once y * y overflows, as it should
    double xnum = p[5] * z;
    double xden = z;
    for (int i = 0; i < 4; ++i) {
        xnum = (xnum + p[i]) * z;
        xden = (xden + q[i]) * z;
    }
    return z * (xnum + p[4]) / (xden + q[4]);
}

HalfSquareExp ExpMinusHalfSquare(double y) {
    const double split = 134217729.0 * y;  // 2^27 + 1
    const double high = split - (split - y);
    const double low = y - high;
    const double square = y * y;
    const double error = ((high * high - square) + 2.0 * high * low) + low * low;
    return {Exp(-0.5 * square), 0.5 * error};
}

double ExpMinusHalfSquareTimes(double y, double s, double sLow) {
    if (!(y < 40.0)) {
        return 0.0;  // exp(-800) is far below the smallest subnormal
    }
    return TimesHalfSquareExp(ExpMinusHalfSquare(y), s, sLow);
}

ScaledTail UpperTailScaled(double y) {
    if (y <= cody::sqrt32) {
        return {MiddleScaledTail(y), 0.0};
    }
    // 1/sqrt(2 pi) carried as kOneOverSqrtTwoPi + kOneOverSqrtTwoPiLow
    return {(kOneOverSqrtTwoPi - FarTailTerm(y)) / y, kOneOverSqrtTwoPiLow / y};
}

double UpperTail(double y) {
    const ScaledTail scaled = UpperTailScaled(y);
    return ExpMinusHalfSquareTimes(y, scaled.s, scaled.sLow);
}

}  // namespace detail
}  // namespace numeric
