// The stages of Exp, Log and Log1p one by one, for the functions
// themselves and for the tests that prove each stage on its own. Internal.
#ifndef VANDMOD_NUMERIC_ELEMENTARY_KERNELS_H
#define VANDMOD_NUMERIC_ELEMENTARY_KERNELS_H

#include <cmath>
#include <cstdint>

#include "DoubleDouble.h"
#include "ElementaryTables.h"

namespace numeric {
namespace detail {

// (hi + lo) 2^exponent, |lo| <= ulp(hi)/2, within the stage's relative error
// bound of the exact value.
struct FirstStage {
    double hi;
    double lo;
    int exponent;
};

// Exp's fast stage, |x| < kExpFastStageLimit: hi + lo (the sum exact,
// |lo| <= ulp(hi)/2) times 2^exponent within kExpFastStageError of e^x,
// relative. hi is then the correctly rounded result when hi + lo
// kExpFastRoundingFactor rounds to hi (the factor leaves 2^-7.01 of the half
// gap next to hi, at least 2^-54 hi; the error takes at most 2^-7.48 of it);
// that decides about 99 arguments in 100.
constexpr double kExpFastStageLimit = 0x1p+9;
constexpr double kExpFastStageError = 0x1.7p-62;
constexpr double kExpFastRoundingFactor = 1 + 0x1p-7;

// The fast stage's arithmetic (Exp.cpp), written once for a double and for the
// two-lane doubles of ExpEach, so that each lane does exactly what Exp does.
// ExpFastShifted(x): x 512/ln2 + 1.5 2^52 + 2^24, whose low 32 bits hold
// k + 2^24 (j and E by unsigned shifts); ExpFastSums: from x, that sum and the
// pair of 2^(j/512), u and e of hi + lo.
constexpr double kExpFastBiasedShift = 0x1.8p52 + 0x1p24;
template <class Real>
Real ExpFastShifted(Real x) {
    return x * kExpFastInverseStep + kExpFastBiasedShift;
}
template <class Real>
void ExpFastSums(Real x, Real shifted, Real hi, Real lo, Real& u, Real& e) {
    constexpr double c3 = 1.0 / 6, c4 = 1.0 / 24, c5 = 1.0 / 120;
    const Real kd = shifted - kExpFastBiasedShift;
    const Real r = (x - kd * kExpFastStep1) - kd * kExpFastStep2;
    // Estrin's scheme: q is 4 dependent operations away from r, not Horner's 7.
    const Real r2 = r * r;
    const Real q = r2 * (0.5 + r * c3) + (r2 * r2) * (c4 + r * c5);
    const Real s = hi * r + (lo + hi * q);
    u = hi + s;
    e = s - (u - hi);
}
// E from those low 32 bits.
inline int ExpFastExponent(std::uint32_t biasedK) { return static_cast<int>(biasedK >> 9) - (1 << 15); }

inline FirstStage ExpFastStage(double x) {
    const double shifted = ExpFastShifted(x);
    const auto biasedK = static_cast<std::uint32_t>(BitsOf(shifted));
    const DoubleEntry& power = kExpFastTable[biasedK & 511];
    FirstStage y;
    ExpFastSums(x, shifted, power.hi, power.lo, y.hi, y.lo);
    y.exponent = ExpFastExponent(biasedK);
    return y;
}

// Exp beyond the fast stage: its special values and its first and second stages.
double ExpPastFastStage(double x);

// Exp itself, its fast stage inline: the normal functions of numeric/ call it
// in the sums over shots, where a call would save their live values around it.
inline double InlineExp(double x) {
    if (std::fabs(x) < kExpFastStageLimit) {  // false for NaN
        const FirstStage y = ExpFastStage(x);
        if (y.hi + y.lo * kExpFastRoundingFactor == y.hi) {
            return y.hi * PowerOfTwo(y.exponent);  // |exponent| <= 739: a normal double, exact
        }
    }
    return ExpPastFastStage(x);
}

// Exp's general range: 2^-54 <= |x|, kExpLargestZeroArgument < x <=
// kExpLargestFiniteArgument (outside it the result is 1, +0 or +inf, or x is
// NaN). Above the first (709.782712893384), e^x lies beyond 2^1024 (1 - 2^-54),
// the midpoint between DBL_MAX and 2^1024; from the second (-745.1332191019412)
// down, below 2^-1075, half the smallest subnormal. Each is the largest double
// below the logarithm of its bound.
constexpr double kExpLargestFiniteArgument = 0x1.62e42fefa39efp+9;
constexpr double kExpLargestZeroArgument = -0x1.74910d52d3052p+9;
constexpr double kExpFirstStageError = 0x1p-76;
FirstStage ExpFirstStage(double x);
// The correctly rounded e^x from the first stage, or false when its error
// interval holds a rounding boundary.
bool ExpRoundFirstStage(const FirstStage& y, double* result);
// e^x to 2^-200: false only if that did not decide the rounding (never, by the
// known worst cases), *result then the nearest rounding of the approximation.
bool ExpSecondStage(double x, double* result);

// Log's fast stage (Log.cpp): hi + lo (|lo| < 2^-16 |hi|, the sum not rounded)
// within kLogFastStageError of log(2^exponentOffset (s + t)), relative, for the
// arguments of LogFirstStage below; Log1pSmallFastStage the same for log(1 + x),
// 2^-53 <= |x| < 2^-8. LogRoundFastStage gives the correctly rounded result
// when both ends of hi + lo +- kLogFastRoundingBound |hi| round alike (the bound
// covers the error and the rounding of lo +- the bound); that decides more than 99
// arguments in 100.
constexpr double kLogFastStageError = 0x1.1p-62;
constexpr double kLogFastRoundingBound = 0x1.2p-62;
inline bool LogRoundFastStage(const FirstStage& y, double* result) {
    const double d = kLogFastRoundingBound * std::fabs(y.hi);
    const double up = y.hi + (y.lo + d);
    const double down = y.hi + (y.lo - d);
    *result = up;
    return up == down;
}

// Log's reduction of s + t (Log.cpp): 2^exponentOffset (s + t) =
// 2^exponent (m + tScaled), m in [0.707, 1.414) with the table index of its
// upper bits.
struct LogReduction {
    int exponent;
    int index;
    double m;
    double tScaled;  // exact: t is 0 or +-1 where s is large, and a multiple of 2^-60 otherwise
};
inline LogReduction LogReduce(double s, double t, int exponentOffset) {
    const std::uint64_t bits = BitsOf(s);
    const int index = static_cast<int>((bits >> 44) & 255);
    // m/2 and e + 1 from the upper intervals, without a branch that random arguments would mispredict
    const int halved = index >= kLogHalvingIndex;
    const int exponent = static_cast<int>(bits >> 52) - 1023 + halved;
    const double m = FromBits((bits & 0x000FFFFFFFFFFFFFu) | (static_cast<std::uint64_t>(1023 - halved) << 52));
    const double tScaled = t == 0 ? 0.0 : ScaleByPowerOfTwo(t, -exponent);
    return {exponent + exponentOffset, index, m, tScaled};
}

// head + headLow + log(1 + t + dt) for |t| < 2^-8, |dt| <= ulp(t)/2, where
// head = 0 or |head| > 2^-7.5 and |headLow| is a few ulps of head at most.
// Written once for a double and for two-lane doubles (as ExpFastSums), the
// two FastTwoSums spelt out.
template <class Real>
void LogFastSums(Real head, Real headLow, Real t, Real dt, Real& hi, Real& rest) {
    constexpr double c3 = 1.0 / 3, c5 = 1.0 / 5, c6 = -1.0 / 6, c7 = 1.0 / 7;
    const Real t2 = t * t;
    // Estrin's scheme for 1/3 - t/4 + ... - t^5/8
    const Real p = (c3 - 0.25 * t + t2 * (c5 + t * c6)) + (t2 * t2) * (c7 - 0.125 * t);
    const Real aHi = head + t;  // FastTwoSum(head, t)
    const Real aLo = t - (aHi - head);
    const Real square = -0.5 * t2;
    hi = aHi + square;  // FastTwoSum(aHi, square)
    const Real bLo = square - (hi - aHi);
    // Left as hi + rest: the rounding test reads the pair as it is, a sum
    // and a FastTwoSum sooner than from its rounded sum and that sum's error.
    rest = bLo + (((headLow + aLo) + (dt - t * dt)) + (t2 * t) * p);
}
inline FirstStage LogFastSum(double head, double headLow, double t, double dt) {
    FirstStage y;
    LogFastSums(head, headLow, t, dt, y.hi, y.lo);
    y.exponent = 0;
    return y;
}

// Inline in Log and Log1p, as Exp's fast stage is in Exp: a call returning the
// struct through memory would add its store and load to every result's latency.
// The arguments of LogFastSum that LogFastStage hands it.
struct LogFastArguments {
    double head, headLow, t, dt;
};
inline LogFastArguments LogFastReduction(double s, double t, int exponentOffset) {
    const LogReduction x = LogReduce(s, t, exponentOffset);
    const double c = kLogInverse[x.index];
    // m = mHigh + mLow, mHigh of 33 bits: mHigh c exact, mHigh c - 1 exact (Sterbenz)
    const double mHigh = FromBits(BitsOf(x.m) & ~std::uint64_t{0xFFFFF});
    const double rHigh = mHigh * c - 1.0;
    const double rLow = (x.m - mHigh) * c + x.tScaled * c;
    const double r = rHigh + rLow;
    const double rRest = rLow - (r - rHigh);
    const double e = x.exponent;
    const DoubleEntry& logC = kLog[x.index];
    // |e ln2| > 0.69 > |log c| unless e = 0
    const DoubleDouble head = FastTwoSum(e * kLn2Hi, logC.hi);
    return {head.hi, (head.lo + (e * kLn2Lo + logC.lo)), r, rRest};
}
inline FirstStage LogFastStage(double s, double t, int exponentOffset) {
    const LogFastArguments a = LogFastReduction(s, t, exponentOffset);
    return LogFastSum(a.head, a.headLow, a.t, a.dt);
}
inline FirstStage Log1pSmallFastStage(double x) { return LogFastSum(0.0, 0.0, x, 0.0); }

// Log and Log1p beyond the fast stage (for Log, that of a normal argument): the
// special values and the first and second stages.
double LogPastFastStage(double x);
double Log1pPastFastStage(double x);

// Log and Log1p themselves, their fast stages inline, as InlineExp.
inline double InlineLog(double x) {
    double result;
    // positive normal numbers are the bit patterns 0x0010... to 0x7FEF...
    if (BitsOf(x) - 0x0010000000000000u < 0x7FE0000000000000u && LogRoundFastStage(LogFastStage(x, 0, 0), &result)) {
        return result;
    }
    return LogPastFastStage(x);
}
inline double InlineLog1p(double x) {
    const double size = std::fabs(x);
    double result;
    if (size < 0x1p-53) {  // false for NaN
        return x;
    }
    if (size < 0x1p-8) {
        if (LogRoundFastStage(Log1pSmallFastStage(x), &result)) {
            return result;
        }
    } else if (x > -1.0 && size <= 0x1.fffffffffffffp1023) {
        const DoubleDouble sum = TwoSum(1.0, x);
        if (LogRoundFastStage(LogFastStage(sum.hi, sum.lo, 0), &result)) {
            return result;
        }
    }
    return Log1pPastFastStage(x);
}

// log(2^exponentOffset (s + t)) for a positive normal s and |t| <= ulp(s)/2:
// Log(x) is (x, 0, 0), with a subnormal x scaled by 2^54 first; Log1p(x)
// beyond the small arguments is 1 + x as a TwoSum.
constexpr double kLogFirstStageError = 0x1p-73;
FirstStage LogFirstStage(double s, double t, int exponentOffset);
bool LogRoundFirstStage(const FirstStage& y, double* result);
bool LogSecondStage(double s, double t, int exponentOffset, double* result);

// log(1 + x) for 2^-53 <= |x| < 2^-8, with x itself as the reduced argument.
FirstStage Log1pSmallFirstStage(double x);
bool Log1pSmallSecondStage(double x, double* result);

// Cube's two paths: the double-double one (false where it cannot decide, or
// outside 2^-300 <= |x| <= 2^300) and the exact one (every finite x).
bool CubeDoubleDouble(double x, double* result);
double CubeExact(double x);

}  // namespace detail
}  // namespace numeric

#endif
