// numeric/NormalDistribution.h against MPFR at 256 bits: a table of special
// and edge values, then random samples of each function's domain, with the
// largest error in units in the last place (ulp) of the exact value. The bounds
// are the measured ones stated in the sources. VANDMOD_QUICK in the environment
// cuts the samples to a tenth (for valgrind and the sanitizer builds).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "MpfrNumber.h"
#include "numeric/NormalDistribution.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const double kMax = std::numeric_limits<double>::max();
const double kSmallest = std::numeric_limits<double>::denorm_min();

constexpr mpfr_prec_t kBits = 256;

// An MPFR number, of 256 bits unless said otherwise.
using Big = mpfr_number::Big<kBits>;

// |computed - exact| in ulp of the exact value rounded to a double (2^-1074
// among the subnormals). Infinities and NaN count as exact only where the
// exact value rounds to them.
double UlpError(double computed, mpfr_ptr exact) {
    if (mpfr_nan_p(exact) || std::isnan(computed)) {
        return mpfr_nan_p(exact) && std::isnan(computed) ? 0 : kInf;
    }
    const double rounded = mpfr_get_d(exact, MPFR_RNDN);
    if (std::isinf(rounded) || std::isinf(computed)) {
        return computed == rounded ? 0 : kInf;
    }
    Big diff(computed);
    mpfr_sub(diff.m(), diff.m(), exact, MPFR_RNDN);
    const long ulpExponent = mpfr_zero_p(exact) ? -1074 : std::max<long>(mpfr_get_exp(exact) - 53, -1074);
    mpfr_mul_2si(diff.m(), diff.m(), -ulpExponent, MPFR_RNDN);
    return std::fabs(mpfr_get_d(diff.m(), MPFR_RNDN));
}

// phi(x) = exp(-x^2/2) / sqrt(2 pi).
void ExactDensity(mpfr_ptr out, mpfr_ptr x) {
    Big root;
    mpfr_sqr(out, x, MPFR_RNDN);
    mpfr_div_2ui(out, out, 1, MPFR_RNDN);
    mpfr_neg(out, out, MPFR_RNDN);
    mpfr_exp(out, out, MPFR_RNDN);
    mpfr_const_pi(root.m(), MPFR_RNDN);
    mpfr_mul_2ui(root.m(), root.m(), 1, MPFR_RNDN);
    mpfr_sqrt(root.m(), root.m(), MPFR_RNDN);
    mpfr_div(out, out, root.m(), MPFR_RNDN);
}

// Mills' ratio M(y) = Phi(-y) / phi(y), y >= 0, to about 2^-230 relative.
// mpfr_erfc takes up to milliseconds a call here, so two classical expansions
// take its place (ExactCdfAgreesWithErfc checks them against it):
//   y < 6:   M(y) = 1 / (2 phi(y)) - sum_k y^(2k+1) / (1 3 5 ... (2k+1)),
//            carried with y^2 / (2 log 2) extra bits for the cancellation;
//   y >= 6:  Laplace's continued fraction 1 / (y + 1 / (y + 2 / (y + 3 / ...))),
//            n = 14400 / y^2 + 40 terms from the back (error below 2^-280).
// Neither forms exp(-y^2/2), so M stays in range for any y.
void Mills(mpfr_ptr out, mpfr_ptr y) {
    const double yd = mpfr_get_d(y, MPFR_RNDN);
    if (yd < 6) {
        const mpfr_prec_t bits = kBits + 32 + static_cast<mpfr_prec_t>(yd * yd);
        Big ySquare(bits), term(bits), sum(bits), half(bits), wideY(bits);
        mpfr_set(wideY.m(), y, MPFR_RNDN);
        mpfr_sqr(ySquare.m(), wideY.m(), MPFR_RNDN);
        mpfr_set(term.m(), wideY.m(), MPFR_RNDN);
        mpfr_set(sum.m(), wideY.m(), MPFR_RNDN);
        for (unsigned long k = 1; !mpfr_zero_p(term.m()) && mpfr_get_exp(term.m()) > mpfr_get_exp(sum.m()) - bits; ++k) {
            mpfr_mul(term.m(), term.m(), ySquare.m(), MPFR_RNDN);
            mpfr_div_ui(term.m(), term.m(), 2 * k + 1, MPFR_RNDN);
            mpfr_add(sum.m(), sum.m(), term.m(), MPFR_RNDN);
        }
        ExactDensity(half.m(), wideY.m());
        mpfr_ui_div(half.m(), 1, half.m(), MPFR_RNDN);
        mpfr_div_2ui(half.m(), half.m(), 1, MPFR_RNDN);
        mpfr_sub(out, half.m(), sum.m(), MPFR_RNDN);
        return;
    }
    const unsigned long n = static_cast<unsigned long>(14400 / (yd * yd)) + 40;
    Big r;
    mpfr_set(r.m(), y, MPFR_RNDN);
    for (unsigned long k = n; k >= 1; --k) {
        mpfr_ui_div(r.m(), k, r.m(), MPFR_RNDN);
        mpfr_add(r.m(), r.m(), y, MPFR_RNDN);
    }
    mpfr_ui_div(out, 1, r.m(), MPFR_RNDN);
}

// Phi(x) = phi(x) M(-x) for x <= 0, 1 - phi(x) M(x) above.
void ExactCdf(mpfr_ptr out, mpfr_ptr x) {
    Big y, density;
    mpfr_abs(y.m(), x, MPFR_RNDN);
    Mills(out, y.m());
    ExactDensity(density.m(), x);
    mpfr_mul(out, out, density.m(), MPFR_RNDN);
    if (mpfr_sgn(x) > 0) {
        mpfr_ui_sub(out, 1, out, MPFR_RNDN);
    }
}

// The two expansions behind Mills against MPFR's own erfc, on both sides of
// the switch at 6 and out to where Phi underflows.
TEST(NormalDistributionReference, ExactCdfAgreesWithErfc) {
    for (double x : {-38.4, -30.0, -17.0, -9.5, -6.0, -5.999, -4.2, -1.3, -0.2, 0.0, 0.7, 2.5, 5.99, 6.01, 8.3}) {
        Big bx(x), mine, erfc, root;
        ExactCdf(mine.m(), bx.m());
        mpfr_sqrt_ui(root.m(), 2, MPFR_RNDN);
        mpfr_div(erfc.m(), bx.m(), root.m(), MPFR_RNDN);
        mpfr_neg(erfc.m(), erfc.m(), MPFR_RNDN);
        mpfr_erfc(erfc.m(), erfc.m(), MPFR_RNDN);
        mpfr_div_2ui(erfc.m(), erfc.m(), 1, MPFR_RNDN);
        mpfr_sub(mine.m(), mine.m(), erfc.m(), MPFR_RNDN);
        mpfr_div(mine.m(), mine.m(), erfc.m(), MPFR_RNDN);
        EXPECT_LT(std::fabs(mpfr_get_d(mine.m(), MPFR_RNDN)), 0x1p-220) << "x = " << x;
    }
}

double DensityError(double x, double computed) {
    Big bx(x), exact;
    ExactDensity(exact.m(), bx.m());
    return UlpError(computed, exact.m());
}

double CdfError(double x, double computed) {
    Big bx(x), exact;
    ExactCdf(exact.m(), bx.m());
    return UlpError(computed, exact.m());
}

// log Phi(x) = -x^2/2 - log(sqrt(2 pi)) + log M(-x) for x <= 0, where Phi(x)
// leaves even MPFR's exponent range (x = -1e10), and log1p(-phi(x) M(x)) above,
// where log Phi(x) would lose Phi(-x) to the rounding of Phi(x).
double LogCdfError(double x, double computed) {
    Big bx(x), exact, term;
    if (x > 0) {
        Mills(exact.m(), bx.m());
        ExactDensity(term.m(), bx.m());
        mpfr_mul(exact.m(), exact.m(), term.m(), MPFR_RNDN);
        mpfr_neg(exact.m(), exact.m(), MPFR_RNDN);
        mpfr_log1p(exact.m(), exact.m(), MPFR_RNDN);
    } else {
        mpfr_neg(bx.m(), bx.m(), MPFR_RNDN);
        Mills(exact.m(), bx.m());
        mpfr_log(exact.m(), exact.m(), MPFR_RNDN);
        mpfr_sqr(term.m(), bx.m(), MPFR_RNDN);
        mpfr_div_2ui(term.m(), term.m(), 1, MPFR_RNDN);
        mpfr_sub(exact.m(), exact.m(), term.m(), MPFR_RNDN);
        mpfr_const_pi(term.m(), MPFR_RNDN);
        mpfr_mul_2ui(term.m(), term.m(), 1, MPFR_RNDN);
        mpfr_log(term.m(), term.m(), MPFR_RNDN);
        mpfr_div_2ui(term.m(), term.m(), 1, MPFR_RNDN);
        mpfr_sub(exact.m(), exact.m(), term.m(), MPFR_RNDN);
    }
    return UlpError(computed, exact.m());
}

// phi(x) / Phi(x) = 1 / M(-x) for x <= 0, phi(x) / Phi(x) above.
double LogDerivativeError(double x, double computed) {
    Big bx(x), exact;
    if (x > 0) {
        Big cdf;
        ExactDensity(exact.m(), bx.m());
        ExactCdf(cdf.m(), bx.m());
        mpfr_div(exact.m(), exact.m(), cdf.m(), MPFR_RNDN);
    } else {
        mpfr_neg(bx.m(), bx.m(), MPFR_RNDN);
        Mills(exact.m(), bx.m());
        mpfr_ui_div(exact.m(), 1, exact.m(), MPFR_RNDN);
    }
    return UlpError(computed, exact.m());
}

// The exact quantile z of probability p (an MPFR number) from a computed
// approximation zHat: one Newton step, z = zHat - (Phi(zHat) - p) / phi(zHat),
// whose own error, about (z - zHat)^2 |z| / 2, is far below 2^-100 |z| here.
void ExactQuantileNear(mpfr_ptr z, mpfr_ptr zHat, mpfr_ptr p) {
    Big cdf, density;
    ExactCdf(cdf.m(), zHat);
    mpfr_sub(cdf.m(), cdf.m(), p, MPFR_RNDN);
    ExactDensity(density.m(), zHat);
    mpfr_div(cdf.m(), cdf.m(), density.m(), MPFR_RNDN);
    mpfr_sub(z, zHat, cdf.m(), MPFR_RNDN);
}

double QuantileError(double p, double computed) {
    if (!std::isfinite(computed)) {
        return computed == (p == 0 ? -kInf : kInf) && (p == 0 || p == 1) ? 0 : kInf;
    }
    Big bp(p), zHat(computed), exact;
    ExactQuantileNear(exact.m(), zHat.m(), bp.m());
    return UlpError(computed, exact.m());
}

double ChiSquare1Error(double c, double computed) {
    if (!std::isfinite(computed) || computed < 0) {
        return c == 1 && computed == kInf ? 0 : kInf;
    }
    // z^2 with z the (1 - c)/2-quantile, near -sqrt(computed).
    Big tail(1.0), zHat(computed), exact;
    mpfr_sub_d(tail.m(), tail.m(), c, MPFR_RNDN);
    mpfr_div_2ui(tail.m(), tail.m(), 1, MPFR_RNDN);
    mpfr_sqrt(zHat.m(), zHat.m(), MPFR_RNDN);
    mpfr_neg(zHat.m(), zHat.m(), MPFR_RNDN);
    ExactQuantileNear(exact.m(), zHat.m(), tail.m());
    mpfr_sqr(exact.m(), exact.m(), MPFR_RNDN);
    return UlpError(computed, exact.m());
}

struct Function {
    const char* name;
    double (*f)(double);
    double (*error)(double x, double computed);
    double bound;  // ulp: the peak measured over all regions (see the source), rounded up
};

const Function kDensity{"NormalDensity", numeric::NormalDensity, DensityError, 2};
const Function kCdf{"NormalCdf", numeric::NormalCdf, CdfError, 7};
const Function kLogCdf{"LogNormalCdf", numeric::LogNormalCdf, LogCdfError, 6.5};
const Function kLogDerivative{"NormalCdfLogDerivative", numeric::NormalCdfLogDerivative, LogDerivativeError, 5.5};
const Function kQuantile{"NormalQuantile", numeric::NormalQuantile, QuantileError, 6.5};
const Function kChiSquare1{"ChiSquare1Quantile", numeric::ChiSquare1Quantile, ChiSquare1Error, 12};

// ---------------------------------------------------------------------------
// Special and edge values. Expected: the exact value (MPFR, 256 bits) rounded
// to a double; tolerance in ulp of it (one more half ulp than the function's
// bound for that rounding), 0 for identical (or both NaN).

// |computed - expected| in ulp of expected.
double UlpsFrom(double computed, double expected) {
    if (std::isnan(computed) || std::isnan(expected) || std::isinf(computed) || std::isinf(expected)) {
        return computed == expected || (std::isnan(computed) && std::isnan(expected)) ? 0 : kInf;
    }
    int exponent = 0;
    std::frexp(expected, &exponent);
    const double ulp = expected == 0 ? kSmallest : std::max(std::ldexp(1.0, exponent - 53), kSmallest);
    return std::fabs(computed - expected) / ulp;
}

struct Row {
    const Function* function;
    double x;
    double expected;
    double ulps;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.function->name << "(" << r.x << ")"; }

class EdgeValues : public testing::TestWithParam<Row> {};

TEST_P(EdgeValues, MatchTheExactValue) {
    const Row& r = GetParam();
    const double computed = r.function->f(r.x);
    if (r.ulps == 0) {
        EXPECT_TRUE(computed == r.expected || (std::isnan(computed) && std::isnan(r.expected)))
            << computed << " instead of " << r.expected;
    } else {
        EXPECT_LE(UlpsFrom(computed, r.expected), r.ulps) << testing::PrintToString(computed) << " for "
                                                          << testing::PrintToString(r.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(NormalDistribution, EdgeValues, testing::Values(
    Row{&kDensity, 0, 0.3989422804014327, 2.5},
    Row{&kDensity, 38.5, 5.434722104253712e-323, 2.5},  // subnormal
    Row{&kDensity, 40, 0, 0},
    Row{&kDensity, -kInf, 0, 0},
    Row{&kDensity, kNaN, kNaN, 0},

    Row{&kCdf, 0, 0.5, 0},
    Row{&kCdf, -1, 0.15865525393145705, 7.5},
    Row{&kCdf, 1, 0.84134474606854293, 7.5},
    Row{&kCdf, -0.67448975, 0.25000000006231016, 7.5},  // last of the central form
    Row{&kCdf, -5.6568542494923806, 7.7086289501399918e-09, 7.5},  // last of the middle form
    Row{&kCdf, -5.6568542494923815, 7.7086289501399521e-09, 7.5},  // first of the far form
    Row{&kCdf, -10, 7.6198530241605255e-24, 7.5},
    Row{&kCdf, -37.5, 4.6053530095819552e-308, 7.5},
    Row{&kCdf, -38, 2.8854283510039645e-316, 7.5},  // subnormal
    Row{&kCdf, -38.5, 0, 1},
    Row{&kCdf, 8, 0.99999999999999933, 7.5},
    Row{&kCdf, 8.3, 1, 0},
    Row{&kCdf, kInf, 1, 0},
    Row{&kCdf, -kInf, 0, 0},
    Row{&kCdf, kNaN, kNaN, 0},

    Row{&kLogCdf, 0, -0.69314718055994529, 7},
    Row{&kLogCdf, -1, -1.8410216450092636, 7},
    Row{&kLogCdf, -40, -804.6084420137538, 7},  // Phi itself underflows
    Row{&kLogCdf, -1e10, -5e19, 7},
    Row{&kLogCdf, -1e150, -4.9999999999999995e299, 7},
    Row{&kLogCdf, -1e155, -kInf, 0},  // -x^2/2 overflows
    Row{&kLogCdf, 1, -0.17275377902344988, 7},
    Row{&kLogCdf, 10, -7.6198530241605255e-24, 7},
    Row{&kLogCdf, 37, -5.7255712225245771e-300, 7},
    Row{&kLogCdf, 40, -0.0, 1},  // -3.66e-350
    Row{&kLogCdf, -kInf, -kInf, 0},
    Row{&kLogCdf, kInf, 0, 0},
    Row{&kLogCdf, kNaN, kNaN, 0},

    Row{&kLogDerivative, 0, 0.79788456080286541, 6},
    Row{&kLogDerivative, -1, 1.5251352761609811, 6},
    Row{&kLogDerivative, -6, 6.1584826045445986, 6},
    Row{&kLogDerivative, -40, 40.024968847207262, 6},
    Row{&kLogDerivative, -1e10, 1e10, 6},
    Row{&kLogDerivative, -1e300, 1.0000000000000001e300, 6},
    Row{&kLogDerivative, -kMax, kMax, 0},
    Row{&kLogDerivative, 1, 0.28759997093917838, 6},
    Row{&kLogDerivative, 10, 7.6945986267064188e-23, 6},
    Row{&kLogDerivative, 40, 0, 1},  // 1.46e-348
    Row{&kLogDerivative, -kInf, kInf, 0},
    Row{&kLogDerivative, kInf, 0, 0},
    Row{&kLogDerivative, kNaN, kNaN, 0},

    Row{&kQuantile, 0.5, 0, 0},
    Row{&kQuantile, 0.975, 1.9599639845400538, 7},
    Row{&kQuantile, 0.025, -1.9599639845400543, 7},
    Row{&kQuantile, 0.075, -1.4395314709384559, 7},  // first of the tail forms
    Row{&kQuantile, 1.3887943864964021e-11, -6.6579046435011033, 7},  // where r = 5
    Row{&kQuantile, 1e-300, -37.047096299361201, 7},
    Row{&kQuantile, 2.2250738585072014e-308, -37.519379347144501, 7},  // smallest normal
    Row{&kQuantile, kSmallest, -38.467405617144344, 7},
    Row{&kQuantile, 0.99999999999999989, 8.2095361516013874, 7},  // 1 - 2^-53
    Row{&kQuantile, 0.50000000000000011, 2.7829164246717671e-16, 7},
    Row{&kQuantile, 0, -kInf, 0},
    Row{&kQuantile, 1, kInf, 0},
    Row{&kQuantile, -0.1, kNaN, 0},
    Row{&kQuantile, 1.1, kNaN, 0},
    Row{&kQuantile, kNaN, kNaN, 0},

    Row{&kChiSquare1, 0, 0, 0},
    Row{&kChiSquare1, 1e-10, 1.5707963267948968e-20, 12.5},
    Row{&kChiSquare1, 0.85, 2.0722508558222343, 12.5},
    Row{&kChiSquare1, 0.9, 2.7055434540954151, 12.5},
    Row{&kChiSquare1, 0.95, 3.8414588206941245, 12.5},
    Row{&kChiSquare1, 0.99, 6.6348966010212136, 12.5},
    Row{&kChiSquare1, 0.99999999999999989, 68.763252211668416, 12.5},
    Row{&kChiSquare1, 1, kInf, 0},
    Row{&kChiSquare1, -0.1, kNaN, 0},
    Row{&kChiSquare1, kNaN, kNaN, 0}));

// ---------------------------------------------------------------------------
// Random samples of each domain.

double Uniform(std::mt19937_64& rng, double a, double b) {
    return a + (b - a) * (static_cast<double>(rng() >> 11) * 0x1p-53);
}
bool Coin(std::mt19937_64& rng) { return (rng() >> 63) != 0; }

// Down to where phi underflows and a little beyond.
double DrawDensityArgument(std::mt19937_64& rng) { return Uniform(rng, -40, 40); }

// Half over [-38.5, 8.3], where Phi is neither 0 nor 1, half over [-6, 6].
double DrawCdfArgument(std::mt19937_64& rng) {
    return Coin(rng) ? Uniform(rng, -38.5, 8.3) : Uniform(rng, -6, 6);
}

// A third each: [-40, 40], [-6, 6], and -40 to -1e150 evenly in log |x|.
double DrawLogArgument(std::mt19937_64& rng) {
    switch (rng() % 3) {
        case 0: return Uniform(rng, -40, 40);
        case 1: return Uniform(rng, -6, 6);
        default: return -std::exp(Uniform(rng, std::log(40.0), std::log(1e150)));
    }
}

// Half uniform on (0, 1), half exp(-U(0, 745)) (down into the subnormals),
// taken as the lower or the upper tail.
double DrawProbability(std::mt19937_64& rng) {
    for (;;) {
        double p = Uniform(rng, 0, 1);
        if (Coin(rng)) {
            p = std::exp(-Uniform(rng, 0, 745));
            if (Coin(rng)) p = 1 - p;
        }
        if (p > 0 && p < 1) return p;
    }
}

// Half uniform on [0, 1), half 1 - exp(-U(0, 36.7)), out to 1 - 2^-53.
double DrawConfidence(std::mt19937_64& rng) {
    return Coin(rng) ? Uniform(rng, 0, 1) : 1 - std::exp(-Uniform(rng, 0, 36.7));
}

struct Sweep {
    Function function;
    double (*draw)(std::mt19937_64&);
};

void PrintTo(const Sweep& s, std::ostream* os) { *os << s.function.name; }

class RandomInputs : public testing::TestWithParam<Sweep> {};

TEST_P(RandomInputs, StayWithinTheStatedUlps) {
    const Sweep& s = GetParam();
    const int samples = std::getenv("VANDMOD_QUICK") ? 5000 : 50000;
    std::mt19937_64 rng(20240611);
    double worst = 0, worstAt = kNaN;
    for (int i = 0; i < samples; ++i) {
        const double x = s.draw(rng);
        const double e = s.function.error(x, s.function.f(x));
        if (e > worst || std::isnan(e)) {
            worst = std::isnan(e) ? kInf : e;
            worstAt = x;
        }
    }
    RecordProperty("max_ulp", testing::PrintToString(worst));
    std::printf("%s: %d samples, max error %.3f ulp at x = %.17g\n", s.function.name, samples, worst, worstAt);
    EXPECT_LE(worst, s.function.bound) << s.function.name << " at x = " << worstAt;
}

INSTANTIATE_TEST_SUITE_P(NormalDistribution, RandomInputs,
                         testing::Values(Sweep{kDensity, DrawDensityArgument}, Sweep{kCdf, DrawCdfArgument},
                                         Sweep{kLogCdf, DrawLogArgument}, Sweep{kLogDerivative, DrawLogArgument},
                                         Sweep{kQuantile, DrawProbability}, Sweep{kChiSquare1, DrawConfidence}),
                         [](const testing::TestParamInfo<Sweep>& info) { return std::string(info.param.function.name); });

}  // namespace

namespace {

// The combined function is the two separate ones to the bit: at the edges and
// on both sides of every boundary between Cody's forms, and on random inputs.
TEST(LogNormalCdfWithDerivative, IsTheSeparateFunctionsBitForBit) {
    std::vector<double> inputs = {0.0, -0.0, kInf, -kInf, std::nan(""), -1e300, -1e10, -40, 40, 8.3, -8.3};
    for (double edge : {0.67448975, 5.656854249492380195206754896838792, 38.5, 40.0}) {
        for (double x : {edge, -edge}) {
            inputs.insert(inputs.end(), {x, std::nextafter(x, kInf), std::nextafter(x, -kInf)});
        }
    }
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) inputs.push_back(DrawLogArgument(rng));
    const auto bits = [](double v) {
        std::uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return std::isnan(v) ? std::uint64_t(0x7FF8000000000000) : b;
    };
    for (double x : inputs) {
        const numeric::LogCdfAndDerivative both = numeric::LogNormalCdfWithDerivative(x);
        EXPECT_EQ(bits(both.logCdf), bits(numeric::LogNormalCdf(x))) << "x = " << x;
        EXPECT_EQ(bits(both.derivative), bits(numeric::NormalCdfLogDerivative(x))) << "x = " << x;
    }
}

// Two at a time is the one-argument function to the bit: every argument of
// the table above beside every other kind (both lanes in each of the forms,
// in the far tails and beyond, NaN), and a last argument without a partner.
TEST(LogNormalCdfWithDerivativeEach, IsTheOneArgumentFunctionBitForBit) {
    std::vector<double> kinds = {0.0, -0.0, 0.3, -0.3, 2.0, -2.0, 5.6, -5.6, 0.67448975, -0.67448975,
                                 5.656854249492380195206754896838792, -5.656854249492380195206754896838792,
                                 6.0, -6.0, 10.0, 31.99, 32.0, 39.0, -1e10, kInf, -kInf, std::nan("")};
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> middle(-5.7, 5.7);
    std::vector<double> inputs;
    for (int i = 0; i < 20000; ++i) inputs.push_back(i % 2 == 0 ? middle(rng) : DrawLogArgument(rng));
    for (double edge : {0.67448975, 5.656854249492380195206754896838792, 32.0}) {
        for (double x : {edge, -edge}) {
            inputs.insert(inputs.end(), {x, std::nextafter(x, kInf), std::nextafter(x, -kInf)});
        }
    }
    std::vector<double> x;
    for (double a : inputs) {
        for (double b : kinds) x.insert(x.end(), {a, b, b, a});
    }
    x.push_back(0.5);
    std::vector<numeric::LogCdfAndDerivative> out(x.size());
    numeric::LogNormalCdfWithDerivativeEach(x.data(), out.data(), x.size());
    const auto bits = [](double v) {
        std::uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return std::isnan(v) ? std::uint64_t(0x7FF8000000000000) : b;
    };
    int wrong = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const numeric::LogCdfAndDerivative one = numeric::LogNormalCdfWithDerivative(x[i]);
        const bool same = bits(out[i].logCdf) == bits(one.logCdf) && bits(out[i].derivative) == bits(one.derivative);
        if (!same && ++wrong <= 10) ADD_FAILURE() << "x = " << x[i] << " (argument " << i << ")";
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
