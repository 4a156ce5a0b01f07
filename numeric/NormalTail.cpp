// The pieces of Cody's approximation of the normal distribution function
// (Cody 1969; routine ANORM of Cody 1993, Algorithm 715; the form that R's
// pnorm.c uses), inline in NormalKernels.h:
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

double ExpMinusHalfSquareTimes(double y, double s, double sLow) {
    if (!(y < 40.0)) {
        return 0.0;  // exp(-800) is far below the smallest subnormal
    }
    return TimesHalfSquareExp(ExpMinusHalfSquare(y), s, sLow);
}

double UpperTail(double y) {
    const ScaledTail scaled = UpperTailScaled(y);
    return ExpMinusHalfSquareTimes(y, scaled.s, scaled.sLow);
}

}  // namespace detail
}  // namespace numeric
