// The natural logarithm correctly rounded, and the stages that Log and Log1p
// share: Tang's table-driven reduction, a fast stage in plain doubles and a
// double-double first stage, each with Ziv's rounding test, and an
// exact-integer second stage.
//
// Reduction (Tang 1990, "Table-driven implementation of the logarithm function
// in IEEE floating-point arithmetic", ACM TOMS 16; the exact remainder of
// CRlibm's log, de Dinechin, Lauter and Muller): x = 2^e m with m in
// [0.707, 1.414) (ElementaryTables.h), a 20-bit c = kLogInverse[i] near 1/m
// from the upper 8 bits of m, and
//   log x = e ln2 - log c + log(1 + r),  r = m c - 1,  |r| < 2^-8,
// r exact as a double-double: m c by Dekker's product, m c - 1 exact
// (Sterbenz). c = 1 for the two intervals next to 1, so that there r = x - 1
// exactly and the result keeps its relative accuracy however small it is.
// For Log1p, m carries the low part of 1 + x as well (Log1p.cpp).
//
// Fast stage, for every argument (subnormal ones scaled as below): the same
// reduction, r exact as a pair without Dekker's product. m = mHigh + mLow, mHigh
// the upper 33 bits of m: mHigh c (53 bits) and mLow c (40 bits) are exact, and
// so is mHigh c - 1 (Sterbenz); both are multiples of 2^-73, |mLow c| < 2^-31.4.
// t = RN(r), dt = r - t by FastTwoSum, exact: below 2^-20, r is a double itself
// (t = r, dt = 0), above, |mHigh c - 1| exceeds |mLow c|. |t| <= 2^-9 (1 + 2^-5)
// where c != 1; where c = 1, r = m - 1 exactly, |r| < 2^-8. With e ln2 - log c as
// H = FastTwoSum(e ln2_hi, hi of -log c) (|H| >= 2^-8.42 unless e = 0 and c = 1,
// where H = 0) and the low parts Hlow,
//   log x ~ H + t - t^2/2  +  [Hlow + dt - t dt + t^3 P(t)],
//   P(t) = 1/3 - t/4 + t^2/5 - t^3/6 + t^4/7 - t^5/8 (Estrin's scheme),
// H + t - t^2/2 by two exact FastTwoSums into u + err, the bracket rounded and
// added to err: hi = u, lo = err + bracket, not summed. Errors, absolute:
//   t^2 rounded, in t^2/2                          2^-54 t^2
//   t^3 P (1/3 and P's sums 3.4 ulp, t^3 2, the product 1)   2^-51.8 |t|^3
//   truncation (t^9/9 / (1 - |t|))                 2^-3.16 |t|^9
//   t for r beyond the first term (dt t^2, dt^2)   2^-53 |t|^3 (1 + 2^-7)
//   the bracket's sums                             2^-53.5 |t|^3 + 2^-105 |log x|
//   e ln2 and -log c as pairs, e ln2_lo rounded    2^-95 |log x|
// Relative to log x they come to
//   e = 0, c = 1 (|log x| >= |r| (1 - 2^-9)):  2^-62 (1 + 2^-9 + 2^-5.8 + 2^-5.16 + 2^-7.5 + ...) < 2^-61.92
//   e = 0, c != 1 (|log x| >= 2^-9, t^2 <= 2^-17.91):  2^-63 (1.0635 + 2^-6.6 + 2^-7.7 + ...)   < 2^-62.88
//   e != 0 (|log x| >= 0.3465 |e|):                                                          < 2^-68
// below kLogFastStageError = 1.0625 2^-62 (2^-61.91). For Log1p the low part of
// 1 + x, times 2^-e c, joins mLow c, rounded: < 2^-82 more in r, where log(1 + x)
// is at least 2^-9 (c != 1 or e != 0 there); its small arguments x are t itself
// (e = 0, c = 1, H = 0). |lo| < 2^-16 |hi|: lo is at most ulp(u)/2 and
// |t|^3/3 (1 + 2^-6) beside |hi| >= |t| (1 - 2^-9), or >= 2^-9 where |t| < 2^-8.9.
// Rounding test as the first stage's (Ziv): with d = RN(kLogFastRoundingBound
// |hi|), 1.125 2^-62 |hi|, log x is RN(hi + RN(lo + d)) when that equals
// RN(hi + RN(lo - d)). The error is at most 1.0625 2^-62 |log x| <=
// 1.0625 2^-62 (1 + 2^-15.9) |hi|, the roundings of d and lo +- d take at most
// 2^-53 (|lo| + d) < 2^-69 |hi|: 1.0704 2^-62 |hi| in all, within d, so log x
// lies between the two sums, and rounding is monotonic. The test reads lo + d
// as soon as lo is there: two additions to the answer instead of the four
// operations of rounding hi + lo first and testing the rounding error.
//
// First stage: log(1 + r) = r - r^2/2 + r^3/3 + r^4 W(r), W the Taylor
// polynomial -1/4 + r/5 - ... - r^6/10 in doubles; r - r^2/2 and r^3/3 exact
// as double-doubles (Dekker's products; 1/3 as a pair), the terms of r's low
// part (r_lo (1 - r + r^2 - r^3)) in the low part. Error bound, relative to
// log(1 + r) for |r| <= 2^-8:
//   truncation (r^11/11)                            2^-83.5
//   r^4 W in doubles (5 roundings of a term below |r|^4/4)   2^-76.6
//   the low part's sum (2 roundings of a term below 2^-26 |r|)   2^-78
//   r^3/3, r - r^2/2 and the other sums             < 2^-98
//   total                                           < 2^-76.0
// e ln2 (ln2 to 42 bits: e ln2_hi exact) and -log c (pairs) add < 2^-84
// relative where e != 0 or c != 1, where the result is at least 2^-9: the bound
// kLogFirstStageError = 2^-73 keeps a factor 8 in hand. The rounding test is
// Exp's (Exp.cpp); no result of log is subnormal.
//
// Second stage: the same reduction in 224-bit fixed point (FixedPoint.h; r
// exact, m c having 73 bits at most), log(1 + r) = r(1 - r(1/2 - r(1/3 - ...)))
// summed until the terms fall below 2^-232, e ln2 and -log c to 2^-224 each:
// error below 2^-213 absolute, the rounding taken only when no midpoint lies
// within 2^-200. The smallest results, near 1, are 2^-54 (x = 1 - 2^-53), still
// 2^-146 relative; no logarithm of a double has more than 64 equal bits after
// the round bit (Lefevre and Muller 2001, Lefevre's lists since), about 2^-118
// relative from a midpoint, so this always decides.
//
// Special values: log 1 = +0 (r = 0), -inf for +-0, NaN below 0 and for NaN,
// +inf for +inf; subnormal x is scaled by 2^54 first.
//
// MEASURED against MPFR's correctly rounded results (tests/numeric/
// ElementaryFunctionsTest.cpp; the numbers in brackets with
// VANDMOD_ELEMENTARY_SWEEP=10), x86-64; the i686 and x86-64 Windows builds give
// the same bits on 102,200 fixed arguments (ElementaryBitsCheck.cpp, Wine):
//   arguments                                     count                 not correctly rounded
//   random bit patterns                           400,000 [4,000,000]           0
//   positive random bit patterns                  300,000 [3,000,000]           0
//   uniform on (0, 1]                           1,000,000 [10,000,000]          0
//   uniform on [1, 1e6]                         1,000,000 [10,000,000]          0
//   1 +- 2^t, t uniform on [-53, -5]              300,000 [3,000,000]           0
//   edges (1, the halving, powers of 2, subnormal, DBL_MAX) and neighbours  270   0
//   hard cases within 2^-40 ulp of a midpoint (published)  133                 0
//   first-stage declines of a random scan (within 2^-22 ulp)   60               0
//   second stage alone, random                    150,000 [1,500,000]           0, all decided
// Fast stage: largest relative error 2^-62.53 in 2,000,000 arguments of (0, 1],
// [1, 1e6], 1 +- 2^(-53..-5) and positive bit patterns (bound 2^-61.91); its
// rounding test declines 0.55 % of 200,000 of them: 0.34 % on (0, 1] and
// [1, 1e6], 1.7 % next to 1, where the arguments with few bits put log x within
// r^3/3 of a double or a midpoint. First stage:
// largest relative error 2^-77.8 in 1,000,000 arguments (bound 2^-73). It
// decides all but 199 of 2^27 random arguments of (0, 1] and [1, 1e6] (one in
// 670,000); every hard case reaches the second stage past both.
#include <cmath>
#include <cstdint>
#include <limits>

#include "DoubleDouble.h"
#include "ElementaryFunctions.h"
#include "ElementaryKernels.h"
#include "ElementaryTables.h"
#include "FixedPoint.h"

namespace numeric {
namespace detail {

namespace {

DoubleDouble Log1pPolynomial(double r, double rLow) {
    constexpr double w5 = 1.0 / 5, w6 = -1.0 / 6, w7 = 1.0 / 7, w9 = 1.0 / 9, w10 = -1.0 / 10;
    const DoubleDouble square = TwoProduct(r, r);
    const DoubleDouble cube = TwoProduct(square.hi, r);  // r^3 = cube + square.lo r
    const DoubleDouble third = TwoProduct(cube.hi, kOneThird.hi);
    const double thirdLow =
        third.lo + (cube.hi * kOneThird.lo + (cube.lo + square.lo * r) * kOneThird.hi);
    const double w = -0.25 + r * (w5 + r * (w6 + r * (w7 + r * (-0.125 + r * (w9 + r * w10)))));
    const double quartic = (square.hi * square.hi) * w;
    // |r| > r^2/2 + |r^3/3|: the larger term stays first
    const DoubleDouble a = FastTwoSum(r, -0.5 * square.hi);
    const DoubleDouble b = FastTwoSum(a.hi, third.hi);
    const double small = a.lo + b.lo + thirdLow + rLow - 0.5 * square.lo - r * rLow + square.hi * rLow -
                         cube.hi * rLow;
    return FastTwoSum(b.hi, small + quartic);
}

// log(1 + r) to 2^-223.9 absolute for |r| < 2^-8.
Fixed FixedLog1p(const Fixed& r) {
    const int top = FixedMagnitudeTopBit(r);
    if (top < 0) {
        return r;
    }
    // |r| < 2^-a: the terms beyond n fall below 2^-a(n+1) <= 2^-232
    const int a = kFixedFractionBits - (top + 1);
    const int terms = 232 / a + 1;
    const Fixed one = FixedFromInt(1);
    Fixed sum = FixedDivide(one, static_cast<std::uint32_t>(terms));
    for (int n = terms - 1; n >= 1; --n) {
        sum = FixedSubtract(FixedDivide(one, static_cast<std::uint32_t>(n)), FixedMultiply(r, sum));
    }
    return FixedMultiply(r, sum);
}

}  // namespace

FirstStage LogFirstStage(double s, double t, int exponentOffset) {
    const LogReduction x = LogReduce(s, t, exponentOffset);
    const double c = kLogInverse[x.index];
    const DoubleDouble product = TwoProductShort(x.m, c);
    const DoubleDouble r = TwoSum(product.hi - 1.0, product.lo + x.tScaled * c);
    const DoubleDouble p = Log1pPolynomial(r.hi, r.lo);
    const double e = x.exponent;
    const DoubleEntry& logC = kLog[x.index];
    // |e ln2| > 0.69 > |log c| unless e = 0
    const DoubleDouble head = FastTwoSum(e * kLn2Hi, logC.hi);
    const DoubleDouble sum = TwoSum(head.hi, p.hi);
    const DoubleDouble y = FastTwoSum(sum.hi, head.lo + sum.lo + (e * kLn2Lo + logC.lo + p.lo));
    return {y.hi, y.lo, 0};
}

bool LogRoundFirstStage(const FirstStage& y, double* result) {
    const double d = kLogFirstStageError * std::fabs(y.hi);
    const double up = y.hi + (y.lo + d);
    const double down = y.hi + (y.lo - d);
    *result = up;
    return up == down;
}

bool LogSecondStage(double s, double t, int exponentOffset, double* result) {
    const LogReduction x = LogReduce(s, t, exponentOffset);
    const Fixed c = FixedFromDouble(kLogInverse[x.index]);
    Fixed r = FixedSubtract(FixedMultiply(FixedFromDouble(x.m), c), FixedFromInt(1));
    if (x.tScaled != 0) {
        r = FixedAdd(r, FixedMultiply(FixedFromDouble(x.tScaled), c));
    }
    Fixed y = FixedAdd(FixedMultiplyInt(FixedFromLimbs(kLn2Limbs), x.exponent), FixedFromLimbs(kLogLimbs[x.index]));
    y = FixedAdd(y, FixedLog1p(r));
    return RoundFixed(y, 0, 24, result);
}

FirstStage Log1pSmallFirstStage(double x) {
    const DoubleDouble p = Log1pPolynomial(x, 0.0);
    return {p.hi, p.lo, 0};
}

bool Log1pSmallSecondStage(double x, double* result) {
    return RoundFixed(FixedLog1p(FixedFromDouble(x)), 0, 24, result);
}

double LogPastFastStage(double x) {
    int offset = 0;
    double result;
    if (BitsOf(x) - 0x0010000000000000u >= 0x7FE0000000000000u) {
        if (x != x) {
            return x + x;
        }
        if (x == 0) {
            return -std::numeric_limits<double>::infinity();
        }
        if (x < 0) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        if (x > std::numeric_limits<double>::max()) {
            return x;
        }
        x *= 0x1p54;
        offset = -54;
        if (LogRoundFastStage(LogFastStage(x, 0, offset), &result)) {
            return result;
        }
    }
    if (!LogRoundFirstStage(LogFirstStage(x, 0, offset), &result)) {
        LogSecondStage(x, 0, offset, &result);
    }
    return result;
}

}  // namespace detail

double Log(double x) { return detail::InlineLog(x); }

}  // namespace numeric
