// LogNormalCdfWithDerivative of many arguments, two at a time, each result
// that function's to the bit: lane by lane the same operations in the same
// order, each rounded once to double (IEEE 754, no contraction).
//
// The sums over shots mix arguments of both signs, so the forms that cover
// -sqrt(32) <= x < 32 run in both lanes without a branch on the form:
//   - Cody's rational functions are one nesting of degree 8: the central form
//     (degree 4 in x^2) and the asymptotic one (degree 5 in 1 / x^2) get
//     leading zero coefficients, and (0 + 0) t = 0 and (0 + c) t = c t are
//     exact, so the padded steps change no bit; the factor x or 1 / x^2 of
//     those two is 1 for the middle form, and 1 n = n is exact too;
//   - exp(-x^2 / 2) is Exp's fast stage on two lanes, as in ExpEach (the
//     lower tail does not use it);
//   - the logarithm is the fast stage of Log and Log1p on two lanes: each
//     lane's argument is reduced on its own (table look-ups), the polynomial
//     and the rounding test run on both.
// A pair with an argument outside that range (the far lower tail, the upper
// tail from 32 on, where exp(-x^2 / 2) leaves Exp's fast stage, infinities,
// NaN), and a lane whose exponential or logarithm the fast stage does not
// round, take LogNormalCdfWithDerivative itself.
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

typedef double Double2 __attribute__((vector_size(16)));

// The coefficients of one of Cody's forms in the common nesting
//   n = top t, n = (n + num[k]) t for k = 0..6, likewise d, then
//   factor (n + numLast) / (d + denLast).
struct Nesting {
    double top, num[7], numLast;
    double denTop, den[7], denLast;
};
constexpr Nesting kCentral = {0.0,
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

enum Form { kCentralForm, kUpperMiddle, kUpperFar, kLowerMiddle, kElsewhere };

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

// Both lanes in those forms.
void Pair(const double x[2], const Form form[2], LogCdfAndDerivative out[2]) {
    using namespace detail;
    // Cody's rational function: the central term, the scaled tail R(y),
    // y = |x|, or the asymptotic term of 1 / x^2.
    double t[2], factor[2], expArgument[2];
    const Nesting* nesting[2];
    for (int l = 0; l < 2; ++l) {
        switch (form[l]) {
            case kCentralForm:
                t[l] = x[l] * x[l];
                factor[l] = x[l];
                nesting[l] = &kCentral;
                break;
            case kUpperFar:
                t[l] = 1.0 / (x[l] * x[l]);
                factor[l] = t[l];
                nesting[l] = &kAsymptotic;
                break;
            default:
                t[l] = std::fabs(x[l]);
                factor[l] = 1.0;
                nesting[l] = &kMiddle;
                break;
        }
        expArgument[l] = form[l] == kLowerMiddle ? 0.0 : std::fabs(x[l]);
    }
    const Nesting& n0 = *nesting[0];
    const Nesting& n1 = *nesting[1];
    const Double2 tv = {t[0], t[1]};
    Double2 num = Double2{n0.top, n1.top} * tv;
    Double2 den = Double2{n0.denTop, n1.denTop} * tv;
    for (int k = 0; k < 7; ++k) {
        num = (num + Double2{n0.num[k], n1.num[k]}) * tv;
        den = (den + Double2{n0.den[k], n1.den[k]}) * tv;
    }
    const Double2 rational =
        (Double2{factor[0], factor[1]} * (num + Double2{n0.numLast, n1.numLast})) / (den + Double2{n0.denLast, n1.denLast});

    // ExpMinusHalfSquare(|x|) for the central form and the upper tail.
    const Double2 y = {expArgument[0], expArgument[1]};
    const Double2 split = 134217729.0 * y;  // 2^27 + 1
    const Double2 high = split - (split - y);
    const Double2 low = y - high;
    const Double2 square = y * y;
    const Double2 error = ((high * high - square) + 2.0 * high * low) + low * low;
    const Double2 halfError = 0.5 * error;
    const Double2 argument = -0.5 * square;
    const Double2 shifted = ExpFastShifted(argument);
    const auto k0 = static_cast<std::uint32_t>(BitsOf(shifted[0]));
    const auto k1 = static_cast<std::uint32_t>(BitsOf(shifted[1]));
    const DoubleEntry& p0 = kExpFastTable[k0 & 511];
    const DoubleEntry& p1 = kExpFastTable[k1 & 511];
    Double2 u, e;
    ExpFastSums(argument, shifted, Double2{p0.hi, p1.hi}, Double2{p0.lo, p1.lo}, u, e);
    const Double2 test = u + e * kExpFastRoundingFactor;
    const Double2 power = u * Double2{PowerOfTwo(ExpFastExponent(k0)), PowerOfTwo(ExpFastExponent(k1))};
    Double2 exponential;
    for (int l = 0; l < 2; ++l) {
        exponential[l] = test[l] == u[l] || form[l] == kLowerMiddle ? power[l] : ExpPastFastStage(argument[l]);
    }
    // UpperTailScaled: R(x) + 0, or (1/sqrt(2 pi) - t(x)) / x + 1/sqrt(2 pi)'s
    // low part / x; a quotient by 1 is exact. The quotients lengthen the
    // chain to the logarithm, so only a pair with a lane that far takes them.
    Double2 scaled = rational, scaledLow = {0.0, 0.0};
    if (form[0] == kUpperFar || form[1] == kUpperFar) {
        double scaledNumerator[2], lowNumerator[2], divisor[2];
        for (int l = 0; l < 2; ++l) {
            const bool far = form[l] == kUpperFar;
            scaledNumerator[l] = far ? kOneOverSqrtTwoPi - rational[l] : rational[l];
            lowNumerator[l] = far ? kOneOverSqrtTwoPiLow : 0.0;
            divisor[l] = far ? x[l] : 1.0;
        }
        const Double2 divisors = {divisor[0], divisor[1]};
        scaled = Double2{scaledNumerator[0], scaledNumerator[1]} / divisors;
        scaledLow = Double2{lowNumerator[0], lowNumerator[1]} / divisors;
    }
    // TimesHalfSquareExp: the density, and Phi(-x) in the upper tail.
    const Double2 density =
        exponential * (kOneOverSqrtTwoPi + (kOneOverSqrtTwoPiLow - kOneOverSqrtTwoPi * halfError));
    const Double2 tail = exponential * (scaled + (scaledLow - scaled * halfError));

    // The derivative's quotient, and the logarithm's argument reduced lane by lane.
    double numerator[2], denominator[2];
    LogFastArguments reduced[2];
    bool fallBack[2] = {false, false};
    bool exact[2] = {false, false};  // log1p(v) = v
    for (int l = 0; l < 2; ++l) {
        switch (form[l]) {
            case kCentralForm: {
                const double central = rational[l];
                const double cdf = 0.5 + central;
                numerator[l] = density[l];
                denominator[l] = cdf;
                if (x[l] >= 0) {  // InlineLog1p(-(0.5 - central)), the argument in [-0.5, -0.25]
                    const DoubleDouble sum = TwoSum(1.0, -(0.5 - central));
                    reduced[l] = LogFastReduction(sum.hi, sum.lo, 0);
                } else {  // InlineLog(cdf), cdf in [0.25, 0.5]
                    reduced[l] = LogFastReduction(cdf, 0, 0);
                }
                break;
            }
            case kUpperMiddle:
            case kUpperFar: {
                numerator[l] = density[l];
                denominator[l] = 1.0 - tail[l];
                // InlineLog1p(-tail)
                const double v = -tail[l];
                const double size = std::fabs(v);
                if (size < 0x1p-53) {
                    exact[l] = true;
                    reduced[l] = {0.0, 0.0, v, 0.0};
                } else if (size < 0x1p-8) {
                    reduced[l] = {0.0, 0.0, v, 0.0};
                } else {
                    const DoubleDouble sum = TwoSum(1.0, v);
                    reduced[l] = LogFastReduction(sum.hi, sum.lo, 0);
                }
                break;
            }
            default: {  // kLowerMiddle: InlineLog(R(y)) and 1/sqrt(2 pi) / R(y)
                const double scaled = rational[l];
                numerator[l] = kOneOverSqrtTwoPi;
                denominator[l] = scaled;
                if (BitsOf(scaled) - 0x0010000000000000u < 0x7FE0000000000000u) {
                    reduced[l] = LogFastReduction(scaled, 0, 0);
                } else {
                    fallBack[l] = true;
                    reduced[l] = {0.0, 0.0, 0.0, 0.0};
                }
                break;
            }
        }
    }
    const Double2 quotient = Double2{numerator[0], numerator[1]} / Double2{denominator[0], denominator[1]};
    Double2 logHi, logRest;
    LogFastSums(Double2{reduced[0].head, reduced[1].head}, Double2{reduced[0].headLow, reduced[1].headLow},
                Double2{reduced[0].t, reduced[1].t}, Double2{reduced[0].dt, reduced[1].dt}, logHi, logRest);

    for (int l = 0; l < 2; ++l) {
        // LogRoundFastStage
        const double d = kLogFastRoundingBound * std::fabs(logHi[l]);
        const double up = logHi[l] + (logRest[l] + d);
        const double down = logHi[l] + (logRest[l] - d);
        if (fallBack[l] || (!exact[l] && up != down)) {
            out[l] = LogNormalCdfWithDerivative(x[l]);
            continue;
        }
        if (exact[l]) {
            out[l] = {reduced[l].t, quotient[l]};
        } else if (form[l] == kLowerMiddle) {
            constexpr double relLow = kOneOverSqrtTwoPiLow / kOneOverSqrtTwoPi;
            const double yl = -x[l];
            const double halfSquare = (0.5 * yl) * yl;
            const double ratio = quotient[l];
            out[l] = {-halfSquare + up, ratio + ratio * relLow};
        } else {
            out[l] = {up, quotient[l]};
        }
    }
}

}  // namespace

void LogNormalCdfWithDerivativeEach(const double* x, LogCdfAndDerivative* out, std::size_t count) {
    std::size_t i = 0;
    for (; i + 1 < count; i += 2) {
        const double pair[2] = {x[i], x[i + 1]};
        const Form form[2] = {FormOf(pair[0]), FormOf(pair[1])};
        if (form[0] == kElsewhere || form[1] == kElsewhere) {
            out[i] = LogNormalCdfWithDerivative(pair[0]);
            out[i + 1] = LogNormalCdfWithDerivative(pair[1]);
            continue;
        }
        Pair(pair, form, out + i);
    }
    if (i < count) {
        out[i] = LogNormalCdfWithDerivative(x[i]);
    }
}

}  // namespace numeric
