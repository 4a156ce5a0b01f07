// e^x correctly rounded: Tang's table-driven reduction, a fast stage in plain
// doubles and a double-double first stage, each with Ziv's rounding test, and
// an exact-integer second stage.
//
// Fast stage, for |x| < 512, where every result is a normal double (below
// 2^-54 in size k = 0, r = x, and the test returns 1 or leaves x to the checks
// that follow; an underflowing r^2 costs less than 2^-1070): the same
// reduction with steps of ln2/512, k = 512 E + j, |r| <= ln2/1024 (1 + 2^-35)
// < 2^-10.5; kd kExpFastStep1 (34 bits, |k| < 2^19) and x - kd kExpFastStep1
// are exact, r = that - kd kExpFastStep2 is rounded once. With (hi, lo) the pair
// of 2^(j/512) and q = r^2/2 + r^3/6 + r^4/24 + r^5/120 (Estrin's scheme),
//   s = hi r + (lo + hi q),  u = RN(hi + s),  e = s - (u - hi)  (exact, Dekker),
// u + e approximates e^x 2^-E. Errors, relative to hi (|hi r| < 2^-10.5 hi):
//   the rounding of r, of hi r and of s, and lo r left out, each  2^-63.5
//   q (truncation r^6/720 2^-72.5, its roundings 2^-73), lo + hi q, kd kExpFastStep2
//   and what is left of ln2/512                                   < 2^-71.3
//   total < 2^-61.49 hi, below kExpFastStageError = 1.4375 2^-62 of e^x.
// Rounding test: u is RN(e^x) when u + e (1 + 2^-7) rounds to u. Then |e| is at
// most h / ((1 + 2^-7) (1 - 2^-53)), h the half gap from u toward e, and h is at
// least 2^-54 u (the gap below a power of two); the error adds at most
// 1.4375 2^-62 u <= 2^-7.48 h, less than the 2^-7.01 h the factor leaves, so
// e^x lies strictly inside u's rounding interval. About 0.7 % of the arguments
// fail the test and go on to the first stage.
//
// Reduction (Tang 1989, "Table-driven implementation of the exponential
// function in IEEE floating-point arithmetic", ACM TOMS 15; Cody and Waite's
// splitting of the constant): k = nearest integer to x 128/ln2, k = 128 E + j,
//   e^x = 2^E 2^(j/128) e^r,  r = x - k ln2/128,  |r| <= ln2/256 (1 + 2^-40) < 2^-8.5,
// with ln2/128 = C1 + C2 + C3, C1 and C2 of 35 bits, so that k C1 and k C2 are
// exact for |k| < 2^18 and x - k C1 is exact (Sterbenz); r comes out as a
// double-double within 2^-110 of x - k ln2/128.
//
// First stage: e^r - 1 = r + r^2/2 + r^3 Q(r), Q the Taylor polynomial
// 1/6 + r/24 + r^2/120 + r^3/720 + r^4/5040 in doubles; r + r^2/2 (Dekker's
// product) and the sums exact as double-doubles, the terms in the low part of
// r (r_lo r_hi, r_hi^2 r_lo / 2) added to the low part. Error bound, relative:
//   truncation (r^8/8! e^|r|)           2^-83.5
//   r^3 Q in doubles (5 roundings of a term below 2^-28.2)   2^-78.9
//   double-double sums, 2^(j/128) as a pair, the reduction   < 2^-99
//   total                               < 2^-78.7, taken as 2^-76 (kExpFirstStageError).
// Rounding test (Ziv 1991; the form of CRlibm): with d = 2^-76 hi, the result
// is RN(hi + (lo + d)) when that equals RN(hi + (lo - d)); rounding is monotonic,
// so the exact value, which lies in between, rounds to the same double. The
// margin in 2^-76 also covers the rounding of lo +- d (2^-105 hi). Subnormal
// results are rounded on their own grid the same way after adding 2^-1022
// (scaled): below 2^-1021 the sum's ulp is that grid, 2^-1074.
//
// Second stage, taken when the test fails (or the result lies close to the
// subnormal threshold): the same reduction in 224-bit fixed point (FixedPoint.h,
// exact in x, ln2/128 within 2^-224), e^r = 1 + r(1 + r/2(1 + r/3(... r/20)))
// (truncation below 2^-244), times 2^(j/128) to 2^-224: error below 2^-205.8,
// and the rounding taken only when no midpoint lies within 2^-200. That always
// decides: the searches for the worst cases of exp and log in double precision
// (Lefevre and Muller, "Worst cases for correct rounding of the elementary
// functions in double precision", 2001, and Lefevre's lists since) found no
// result with more than 64 equal bits after the round bit, about 2^-118
// relative from a midpoint; near 0, where e^x ~ 1 + x + x^2/2, the closest are
// about 2^-107 (x ~ 2^-53).
//
// Outside the reduction: 1 for |x| < 2^-54 (e^x rounds to 1 there), +inf and
// +0 beyond the exact cut-offs of ElementaryKernels.h (709.78... and -745.13...).
//
// MEASURED against MPFR's correctly rounded results (tests/numeric/
// ElementaryFunctionsTest.cpp; the numbers in brackets with
// VANDMOD_ELEMENTARY_SWEEP=10), x86-64; the i686 and x86-64 Windows builds give
// the same bits on 102,200 fixed arguments (ElementaryBitsCheck.cpp, Wine):
//   arguments                                     count                 not correctly rounded
//   random bit patterns                           400,000 [4,000,000]           0
//   uniform on [-745.2, 709.8]                  1,500,000 [15,000,000]          0
//   uniform on [-40, 0]                         1,000,000 [10,000,000]          0
//   uniform on [-745.2, -708.3] (subnormal)       300,000 [3,000,000]           0
//   +-2^t, t uniform on [-60, 0]                  300,000 [3,000,000]           0
//   edges (thresholds, joints) and neighbours         308                       0
//   hard cases within 2^-40 ulp of a midpoint       1,203                       0
//     (448 published, 612 near 0, 143 subnormal results)
//   first-stage declines of a random scan (within 2^-23 ulp)   26               0
//   second stage alone, random                    150,000 [1,500,000]           0, all decided
// Fast stage: largest relative error 2^-61.98 in 2,000,000 arguments (bound
// 2^-61.48), 0.69 % declined. First stage: largest relative error 2^-79.6 in
// 1,000,000 arguments (bound 2^-76). It decides all but 26 of 2^27 random
// arguments of the engine's ranges (one in 5 million); the hard cases above all
// reach the second stage except 142 of the subnormal ones, whose 2^-40 ulp is
// 2^-54 relative or more.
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

// Adding and taking away 1.5 2^52 rounds a double below 2^51 to an integer.
constexpr double kRoundingShift = 0x1.8p52;

struct Reduced {
    double hi;
    double lo;
    int k;
};

int NearestMultiple(double x) {
    return static_cast<int>((x * kExpInverseStep + kRoundingShift) - kRoundingShift);
}

Reduced Reduce(double x) {
    const int k = NearestMultiple(x);
    const double kd = k;
    const double high = x - kd * kExpStep1;
    const DoubleDouble middle = TwoSum(high, -(kd * kExpStep2));
    const DoubleDouble r = TwoSum(middle.hi, middle.lo - kd * kExpStep3);
    return {r.hi, r.lo, k};
}

int TableIndex(int k) { return k & 127; }
int Exponent(int k) { return (k - TableIndex(k)) / 128; }

}  // namespace

FirstStage ExpFirstStage(double x) {
    constexpr double c3 = 1.0 / 6, c4 = 1.0 / 24, c5 = 1.0 / 120, c6 = 1.0 / 720, c7 = 1.0 / 5040;
    const Reduced r = Reduce(x);
    const DoubleDouble square = TwoProduct(r.hi, r.hi);
    const double q = c3 + r.hi * (c4 + r.hi * (c5 + r.hi * (c6 + r.hi * c7)));
    const double cubic = (square.hi * r.hi) * q;
    // |r| >= r^2/2 >= |r^3 Q|: each sum below keeps its larger term first
    const DoubleDouble a = FastTwoSum(r.hi, 0.5 * square.hi);
    const DoubleDouble b = FastTwoSum(a.hi, cubic);
    const double low = a.lo + b.lo + r.lo + 0.5 * square.lo + r.hi * r.lo + 0.5 * square.hi * r.lo;
    const DoubleDouble c = FastTwoSum(1.0, b.hi);  // e^r
    const double cLow = c.lo + low;
    const DoubleEntry& power = kExpTable[TableIndex(r.k)];
    const DoubleDouble p = TwoProduct(c.hi, power.hi);
    const DoubleDouble y = FastTwoSum(p.hi, p.lo + (c.hi * power.lo + cLow * power.hi));
    return {y.hi, y.lo, Exponent(r.k)};
}

bool ExpRoundFirstStage(const FirstStage& y, double* result) {
    const double d = kExpFirstStageError * y.hi;
    const double up = y.hi + (y.lo + d);
    const double down = y.hi + (y.lo - d);
    // a double at least 2^-1022 once scaled is the answer as it stands
    if (up == down && (y.exponent >= -1021 || up >= PowerOfTwo(-1022 - y.exponent))) {
        *result = ScaleByPowerOfTwo(up, y.exponent);
        return true;
    }
    if (y.exponent <= -1022) {
        // The value plus 2^-1022, all scaled by 2^-exponent, lies below 2^-1021
        // for a subnormal result: its ulp there is the subnormal grid.
        const double bias = PowerOfTwo(-1022 - y.exponent);  // 1 .. 2^54
        const double grid = PowerOfTwo(-1074 - y.exponent);
        const DoubleDouble biased = TwoSum(bias, y.hi);
        const double tail = biased.lo + y.lo;
        // the roundings of the two sums below stay under 2^-52 grid
        const double margin = d + 0x1p-48 * grid;
        const double subUp = biased.hi + (tail + margin);
        const double subDown = biased.hi + (tail - margin);
        if (subUp == subDown && subUp < 2 * bias) {
            *result = ScaleByPowerOfTwo(subUp - bias, y.exponent);
            return true;
        }
    }
    return false;
}

bool ExpSecondStage(double x, double* result) {
    const int k = NearestMultiple(x);
    const Fixed one = FixedFromInt(1);
    const Fixed r = FixedSubtract(FixedFromDouble(x), FixedMultiplyInt(FixedFromLimbs(kExpStepLimbs), k));
    Fixed p = one;
    for (int n = 20; n >= 1; --n) {
        p = FixedAdd(one, FixedDivide(FixedMultiply(r, p), static_cast<std::uint32_t>(n)));
    }
    const Fixed y = FixedMultiply(p, FixedFromLimbs(kExpTableLimbs[TableIndex(k)]));
    return RoundFixed(y, Exponent(k), 24, result);
}

double ExpPastFastStage(double x) {
    if (x != x) {
        return x + x;
    }
    if (x > kExpLargestFiniteArgument) {
        return std::numeric_limits<double>::infinity();
    }
    if (x <= kExpLargestZeroArgument) {
        return 0.0;
    }
    if (std::fabs(x) < 0x1p-54) {
        return 1.0;
    }
    double result;
    if (!ExpRoundFirstStage(ExpFirstStage(x), &result)) {
        ExpSecondStage(x, &result);
    }
    return result;
}

}  // namespace detail

double Exp(double x) { return detail::InlineExp(x); }

}  // namespace numeric
