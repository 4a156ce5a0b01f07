// Building blocks shared by the normal-distribution functions of numeric/.
// Internal: the public functions are declared in NormalDistribution.h. The
// pieces of Cody's approximation (NormalTail.cpp states the method) are inline,
// so that a caller keeps its values in registers instead of saving them around
// each call, and interleaves the pieces it needs.
#ifndef VANDMOD_NUMERIC_NORMAL_KERNELS_H
#define VANDMOD_NUMERIC_NORMAL_KERNELS_H

#include "ElementaryKernels.h"
#include "NormalCoefficients.h"

namespace numeric {
namespace detail {

// Cody's central form: Phi(x) = 1/2 + CentralTerm(x) for |x| <= cody::thrsh.
inline double CentralTerm(double x) {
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

// Cody's middle form, the scaled tail R(y) = Phi(-y) exp(y^2 / 2) for
// cody::thrsh < y <= cody::sqrt32.
inline double MiddleScaledTail(double y) {
    using namespace cody;
    double xnum = c[8] * y;
    double xden = y;
    for (int i = 0; i < 7; ++i) {
        xnum = (xnum + c[i]) * y;
        xden = (xden + d[i]) * y;
    }
    return (xnum + c[7]) / (xden + d[7]);
}

// Cody's asymptotic form for y > cody::sqrt32: the term t(y) = z p(z) / q(z),
// z = 1 / y^2, in
//   Phi(-y) exp(y^2 / 2) = (1/sqrt(2 pi) - t(y)) / y = (1 - sqrt(2 pi) t(y)) / (sqrt(2 pi) y).
// t falls from 0.0125 to 0 (at y = +inf).
inline double FarTailTerm(double y) {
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

// exp(-h / 2) with h = fl(y^2), and half the rounding error of h, for y >= 0
// below 40: exp(-y^2 / 2) = value (1 - halfError) to far below an ulp.
struct HalfSquareExp {
    double value;
    double halfError;
};
inline HalfSquareExp ExpMinusHalfSquare(double y) {
    const double split = 134217729.0 * y;  // 2^27 + 1
    const double high = split - (split - y);
    const double low = y - high;
    const double square = y * y;
    const double error = ((high * high - square) + 2.0 * high * low) + low * low;
    return {InlineExp(-0.5 * square), 0.5 * error};
}

// exp(-y^2 / 2) (s + sLow) from e = ExpMinusHalfSquare(y), sLow a correction
// far below s. Split from the exponential so that two factors of one y share it.
inline double TimesHalfSquareExp(const HalfSquareExp& e, double s, double sLow) {
    return e.value * (s + (sLow - s * e.halfError));
}

// exp(-y^2 / 2) (s + sLow) for y >= 0, sLow a correction far below s, without
// the error that rounding y^2 would put into the exponent; 0 for y >= 40 and
// y = +inf.
double ExpMinusHalfSquareTimes(double y, double s, double sLow);

// Phi(-y) exp(y^2 / 2) as s + sLow for y > cody::thrsh: Phi(-y) is their
// product with exp(-y^2 / 2) by ExpMinusHalfSquareTimes.
struct ScaledTail {
    double s, sLow;
};
inline ScaledTail UpperTailScaled(double y) {
    if (y <= cody::sqrt32) {
        return {MiddleScaledTail(y), 0.0};
    }
    // 1/sqrt(2 pi) carried as kOneOverSqrtTwoPi + kOneOverSqrtTwoPiLow
    return {(kOneOverSqrtTwoPi - FarTailTerm(y)) / y, kOneOverSqrtTwoPiLow / y};
}

// Phi(-y) for y > cody::thrsh (0 for y >= 40 and y = +inf).
double UpperTail(double y);

// Wichura's PPND16 given q = p - 1/2 and tail = min(p, 1 - p) > 0, both exact.
double Ppnd16(double q, double tail);

}  // namespace detail
}  // namespace numeric

#endif
