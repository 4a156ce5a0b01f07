// LogNormalCdfWithDerivative of many arguments, four at a time, each result
// that function's to the bit: lane by lane the same operations in the same
// order, each rounded once to double (IEEE 754, no contraction).
//
// The arguments are taken form by form (Cody's central form, the middle form
// of either tail, the asymptotic form of the upper tail below 32), so that the
// arithmetic of four of them runs without a branch on the form; in a sum over
// shots the forms alternate at random. The last one or two of a form go as a
// pair of lanes. Four lanes are two pairs of two-lane registers (SSE2 on i686
// and x86-64, NEON on 64-bit ARM, plain scalar code elsewhere), whose chains
// of dependent operations interleave:
//   - Cody's rational functions in one nesting of degree 8: the central form
//     (degree 4 in x^2) and the asymptotic one (degree 5 in 1 / x^2) are
//     padded with leading zero coefficients, and begin where their first
//     nonzero one enters, (0 + c) t = c t exactly;
//   - exp(-x^2 / 2) by Exp's fast stage, as in ExpEach;
//   - the logarithm by the fast stage of Log and Log1p: each lane's argument
//     reduced on its own (table look-ups), the polynomial and the rounding
//     test on all four.
// An argument outside -sqrt(32) <= x < 32 (the far lower tail, the upper tail
// from 32 on, where -x^2 / 2 leaves Exp's fast stage, infinities, NaN), and a
// lane whose exponential or logarithm the fast stage does not round, take
// LogNormalCdfWithDerivative itself.

// Four-lane doubles never cross a call boundary here (this file's functions
// and the kernels it instantiates are inline), so the ABI that GCC notes for
// them on targets without AVX does not arise.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wpsabi"
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "DoubleDouble.h"
#include "ElementaryKernels.h"
#include "ElementaryTables.h"
#include "NormalCoefficients.h"
#include "NormalDistribution.h"

namespace numeric {

namespace {

// The coefficients of one of Cody's forms in the common nesting
//   n = top t, n = (n + num[k]) t for k = 0..6, likewise d, then
//   factor (n + numLast) / (d + denLast).
struct Nesting {
    double top, num[7], numLast;
    double denTop, den[7], denLast;
};
constexpr Nesting kCentralNesting = {0.0,
                                     {0.0, 0.0, 0.0, cody::a[4], cody::a[0], cody::a[1], cody::a[2]},
                                     cody::a[3],
                                     0.0,
                                     {0.0, 0.0, 0.0, 1.0, cody::b[0], cody::b[1], cody::b[2]},
                                     cody::b[3]};
constexpr Nesting kMiddle = {cody::c[8],
                             {cody::c[0], cody::c[1], cody::c[2], cody::c[3], cody::c[4], cody::c[5], cody::c[6]},
                             cody::c[7],
                             1.0,
                             {cody::d[0], cody::d[1], cody::d[2], cody::d[3], cody::d[4], cody::d[5], cody::d[6]},
                             cody::d[7]};
constexpr Nesting kAsymptotic = {0.0,
                                 {0.0, 0.0, cody::p[5], cody::p[0], cody::p[1], cody::p[2], cody::p[3]},
                                 cody::p[4],
                                 0.0,
                                 {0.0, 0.0, 1.0, cody::q[0], cody::q[1], cody::q[2], cody::q[3]},
                                 cody::q[4]};

// The central form takes either sign of x, which chooses the logarithm's
// argument lane by lane.
enum Form { kCentralForm, kUpperMiddle, kUpperFar, kLowerMiddle, kElsewhere };
constexpr int kForms = kElsewhere;

// Below it, -x^2 / 2 lies within Exp's fast stage.
constexpr double kUpperFarEnd = 32.0;

Form FormOf(double x) {
    if (x >= -cody::thrsh) {
        if (x <= cody::thrsh) return kCentralForm;
        if (x <= cody::sqrt32) return kUpperMiddle;
        return x < kUpperFarEnd ? kUpperFar : kElsewhere;
    }
    return -x <= cody::sqrt32 ? kLowerMiddle : kElsewhere;  // false for NaN
}

// N doubles, one per lane: four are two pairs of two-lane registers.
template <int N>
struct LanesOf {
    typedef double type __attribute__((vector_size(8 * N)));
};

// The lanes f(0) ... f(N - 1), built in registers: lanes written one by one to
// memory and read back as a whole stall the load.
template <int N, class F>
inline typename LanesOf<N>::type Each(F f) {
    if constexpr (N == 4) {
        return typename LanesOf<N>::type{f(0), f(1), f(2), f(3)};
    } else {
        return typename LanesOf<N>::type{f(0), f(1)};
    }
}
template <int N>
inline typename LanesOf<N>::type Splat(double v) {
    return Each<N>([v](int) { return v; });
}

template <Form F, int N>
void Group(const typename LanesOf<N>::type& x, LogCdfAndDerivative* const out[N]);

// The arguments m[j], m[j + 1], ... of one form, N of them or fewer: a group
// short of N repeats its first argument, its result written to a scratch place.
template <int N>
void GroupAt(int form, const double* xs, const std::uint8_t* m, std::size_t j, std::size_t size,
             LogCdfAndDerivative* outs) {
    LogCdfAndDerivative scratch;
    LogCdfAndDerivative* to[N];
    std::size_t at[N];
    for (int l = 0; l < N; ++l) {
        const bool real = j + l < size;
        at[l] = m[real ? j + l : j];
        to[l] = real ? outs + at[l] : &scratch;
    }
    const typename LanesOf<N>::type group = Each<N>([&](int l) { return xs[at[l]]; });
    switch (form) {
        case kCentralForm: Group<kCentralForm, N>(group, to); break;
        case kUpperMiddle: Group<kUpperMiddle, N>(group, to); break;
        case kUpperFar: Group<kUpperFar, N>(group, to); break;
        default: Group<kLowerMiddle, N>(group, to); break;
    }
}

// N arguments of one form F. Taking the arguments form by form keeps the
// branches on the form out of the arithmetic, and each form's rational
// function starts at its first nonzero coefficient.
template <Form F, int N>
void Group(const typename LanesOf<N>::type& x, LogCdfAndDerivative* const out[N]) {
    using namespace detail;
    using Lanes = typename LanesOf<N>::type;
    constexpr bool kCentral = F == kCentralForm;
    constexpr const Nesting& nesting = kCentral ? kCentralNesting : F == kUpperFar ? kAsymptotic : kMiddle;
    // Cody's rational function: the central term of x^2, the scaled tail R(y)
    // of y = |x|, or the asymptotic term of z = 1 / x^2, times x, 1 or z.
    const Lanes size = Each<N>([&](int l) { return std::fabs(x[l]); });
    const Lanes t = kCentral ? x * x : F == kUpperFar ? 1.0 / (x * x) : size;
    const Lanes factor = kCentral ? x : F == kUpperFar ? t : Splat<N>(1.0);
    // Before its first nonzero coefficient a padded nesting is 0 (t >= 0).
    constexpr int first = kCentral ? 3 : F == kUpperFar ? 2 : 0;
    Lanes num = first > 0 ? Splat<N>(0.0) : nesting.top * t;
    Lanes den = first > 0 ? Splat<N>(0.0) : nesting.denTop * t;
    for (int k = first; k < 7; ++k) {
        num = (num + nesting.num[k]) * t;
        den = (den + nesting.den[k]) * t;
    }
    const Lanes rational = (factor * (num + nesting.numLast)) / (den + nesting.denLast);

    // ExpMinusHalfSquare(|x|) for the central form and the upper tail.
    Lanes exponential = Splat<N>(0.0), halfError = Splat<N>(0.0);
    if (F != kLowerMiddle) {
        const Lanes split = 134217729.0 * size;  // 2^27 + 1
        const Lanes high = split - (split - size);
        const Lanes low = size - high;
        const Lanes square = size * size;
        const Lanes error = ((high * high - square) + 2.0 * high * low) + low * low;
        halfError = 0.5 * error;
        const Lanes argument = -0.5 * square;
        const Lanes shifted = ExpFastShifted(argument);
        std::uint32_t k[N];
        for (int l = 0; l < N; ++l) k[l] = static_cast<std::uint32_t>(BitsOf(shifted[l]));
        const Lanes hi = Each<N>([&](int l) { return kExpFastTable[k[l] & 511].hi; });
        const Lanes lo = Each<N>([&](int l) { return kExpFastTable[k[l] & 511].lo; });
        Lanes u, e;
        ExpFastSums(argument, shifted, hi, lo, u, e);
        const Lanes test = u + e * kExpFastRoundingFactor;
        exponential = u * Each<N>([&](int l) { return PowerOfTwo(ExpFastExponent(k[l])); });
        for (int l = 0; l < N; ++l) {
            if (test[l] != u[l]) exponential[l] = ExpPastFastStage(argument[l]);
        }
    }
    // UpperTailScaled: R(x) + 0, or (1/sqrt(2 pi) - t(x)) / x + 1/sqrt(2 pi)'s
    // low part / x. TimesHalfSquareExp: the density, and Phi(-x) in the upper tail.
    const Lanes scaled = F == kUpperFar ? (kOneOverSqrtTwoPi - rational) / x : rational;
    const Lanes scaledLow = F == kUpperFar ? kOneOverSqrtTwoPiLow / x : Splat<N>(0.0);
    const Lanes density = exponential * (kOneOverSqrtTwoPi + (kOneOverSqrtTwoPiLow - kOneOverSqrtTwoPi * halfError));
    const Lanes tail = exponential * (scaled + (scaledLow - scaled * halfError));

    // The derivative: phi / Phi(x), phi / (1 - Phi(-x)), or in the lower tail
    // 1/sqrt(2 pi) / R(y) with the correction below.
    const Lanes cdf = 0.5 + rational;
    const Lanes quotient = kCentral ? density / cdf : F == kLowerMiddle ? kOneOverSqrtTwoPi / rational : density / (1.0 - tail);

    // The logarithm's argument, reduced lane by lane: InlineLog1p(-(0.5 -
    // central term)) for x >= 0 in the central form (the argument in
    // [-0.5, -0.25]), InlineLog(Phi(x)) for x < 0, InlineLog1p(-Phi(-x)) in the
    // upper tail, InlineLog(R(y)) in the lower tail (R(y) > 0.05: a positive
    // normal number).
    LogFastArguments reduced[N];
    bool exact[N] = {};  // log1p(v) = v
    const Lanes v = kCentral ? -(0.5 - rational) : -tail;
    for (int l = 0; l < N; ++l) {
        if (F == kCentralForm) {
            // The same reduction of either argument: (1 + v as a TwoSum) or (Phi(x), 0).
            const DoubleDouble sum = TwoSum(1.0, v[l]);
            const bool positive = x[l] >= 0;
            reduced[l] = LogFastReduction(positive ? sum.hi : cdf[l], positive ? sum.lo : 0.0, 0);
        } else if (F == kUpperMiddle || F == kUpperFar) {
            const double vSize = std::fabs(v[l]);
            if (vSize < 0x1p-8) {
                exact[l] = vSize < 0x1p-53;
                reduced[l] = {0.0, 0.0, v[l], 0.0};
            } else {
                const DoubleDouble sum = TwoSum(1.0, v[l]);
                reduced[l] = LogFastReduction(sum.hi, sum.lo, 0);
            }
        } else {
            reduced[l] = LogFastReduction(rational[l], 0, 0);
        }
    }
    Lanes logHi, logRest;
    LogFastSums(Each<N>([&](int l) { return reduced[l].head; }), Each<N>([&](int l) { return reduced[l].headLow; }),
                Each<N>([&](int l) { return reduced[l].t; }), Each<N>([&](int l) { return reduced[l].dt; }), logHi, logRest);
    // LogRoundFastStage
    const Lanes d = kLogFastRoundingBound * Each<N>([&](int l) { return std::fabs(logHi[l]); });
    const Lanes up = logHi + (logRest + d);
    const Lanes down = logHi + (logRest - d);

    constexpr double relLow = kOneOverSqrtTwoPiLow / kOneOverSqrtTwoPi;
    const Lanes logCdf = F == kLowerMiddle ? -((0.5 * size) * size) + up : up;
    const Lanes derivative = F == kLowerMiddle ? quotient + quotient * relLow : quotient;
    for (int l = 0; l < N; ++l) {
        if (exact[l]) {
            *out[l] = {v[l], derivative[l]};
        } else if (up[l] == down[l]) {
            *out[l] = {logCdf[l], derivative[l]};
        } else {
            *out[l] = LogNormalCdfWithDerivative(x[l]);
        }
    }
}

}  // namespace

void LogNormalCdfWithDerivativeEach(const double* x, LogCdfAndDerivative* out, std::size_t count) {
    constexpr std::size_t kChunk = 64;
    for (std::size_t first = 0; first < count; first += kChunk) {
        const std::size_t n = count - first < kChunk ? count - first : kChunk;
        // The arguments of each form, in order; the others one by one.
        std::uint8_t members[kForms][kChunk];
        std::size_t size[kForms] = {};
        for (std::size_t k = 0; k < n; ++k) {
            const Form form = FormOf(x[first + k]);
            if (form == kElsewhere) {
                out[first + k] = LogNormalCdfWithDerivative(x[first + k]);
            } else {
                members[form][size[form]++] = static_cast<std::uint8_t>(k);
            }
        }
        const double* const xs = x + first;
        LogCdfAndDerivative* const outs = out + first;
        for (int form = 0; form < kForms; ++form) {
            const std::uint8_t* const m = members[form];
            // Four at a time while three or more are left, the last one or
            // two as a pair: a group's cost is in its lanes, padded or not.
            std::size_t j = 0;
            for (; j + 2 < size[form]; j += 4) GroupAt<4>(form, xs, m, j, size[form], outs);
            if (j < size[form]) GroupAt<2>(form, xs, m, j, size[form], outs);
        }
    }
}

}  // namespace numeric
