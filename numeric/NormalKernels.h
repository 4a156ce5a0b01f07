// Building blocks shared by the normal-distribution functions of numeric/.
// Internal: the public functions are declared in NormalDistribution.h.
#ifndef VANDMOD_NUMERIC_NORMAL_KERNELS_H
#define VANDMOD_NUMERIC_NORMAL_KERNELS_H

namespace numeric {
namespace detail {

// Cody's central form: Phi(x) = 1/2 + CentralTerm(x) for |x| <= cody::thrsh.
double CentralTerm(double x);

// Cody's middle form, the scaled tail R(y) = Phi(-y) exp(y^2 / 2) for
// cody::thrsh < y <= cody::sqrt32.
double MiddleScaledTail(double y);

// Cody's asymptotic form for y > cody::sqrt32: the term t(y) = z p(z) / q(z),
// z = 1 / y^2, in
//   Phi(-y) exp(y^2 / 2) = (1/sqrt(2 pi) - t(y)) / y = (1 - sqrt(2 pi) t(y)) / (sqrt(2 pi) y).
// t falls from 0.0125 to 0 (at y = +inf).
double FarTailTerm(double y);

// exp(-h / 2) with h = fl(y^2), and half the rounding error of h, for y >= 0
// below 40: exp(-y^2 / 2) = value (1 - halfError) to far below an ulp.
struct HalfSquareExp {
    double value;
    double halfError;
};
HalfSquareExp ExpMinusHalfSquare(double y);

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
ScaledTail UpperTailScaled(double y);

// Phi(-y) for y > cody::thrsh (0 for y >= 40 and y = +inf).
double UpperTail(double y);

// Wichura's PPND16 given q = p - 1/2 and tail = min(p, 1 - p) > 0, both exact.
double Ppnd16(double q, double tail);

}  // namespace detail
}  // namespace numeric

#endif
