// numeric/ElementaryFunctions.h against MPFR: every result must be the exact
// value correctly rounded to a double (round to nearest, ties to even, with
// IEEE 754's gradual underflow), bit for bit; not one mismatch is allowed.
//
// The reference is MPFR's own correctly rounded result in 53 bits, with the
// exponent range of doubles (mpfr_set_emin/emax, mpfr_subnormalize) so that
// subnormal results are rounded on their grid. MPFR evaluates with as many
// bits as the rounding needs; the hard cases below lie 2^-(53+40) relative or
// closer to a midpoint, which the test checks again at 400 bits.
//
//   Tables          every entry of ElementaryTables.cpp recomputed.
//   Special values  IEEE 754 / C99 Annex F results, bit for bit (signed zeros,
//                   infinities, NaN); then the edges: thresholds of overflow,
//                   underflow and of each branch, with their neighbours.
//   Random inputs   millions of them over each domain: random bit patterns, the
//                   ranges the engine uses, the small and the subnormal ranges.
//                   VANDMOD_QUICK in the environment takes a twentieth (valgrind),
//                   VANDMOD_ELEMENTARY_SWEEP=n takes n times as many.
//   Hard cases      ElementaryHardCases.inc: published and searched arguments
//                   next to a midpoint; each must be left to the second stage
//                   by the fast and the first (whose error bounds are far
//                   wider), and come out right.
//   Each stage      the second stage alone on random inputs; the first and the
//                   fast stages' measured errors against their stated bounds.
//   Cube            exact ties (odd x < 2^18 whose cube has 54 bits) and the
//                   exact path over the whole range.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "MpfrNumber.h"
#include "numeric/DoubleDouble.h"
#include "numeric/ElementaryFunctions.h"
#include "numeric/ElementaryKernels.h"
#include "numeric/ElementaryTables.h"

namespace {

#include "ElementaryHardCases.inc"

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const double kMax = std::numeric_limits<double>::max();
const double kMinNormal = std::numeric_limits<double>::min();
const double kSmallest = std::numeric_limits<double>::denorm_min();

std::uint64_t Bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

bool SameResult(double a, double b) { return Bits(a) == Bits(b) || (a != a && b != b); }

std::string Hex(double x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", x);
    return buffer;
}

// ---------------------------------------------------------------------------
// The reference.

using MpfrFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

int MpfrCube(mpfr_ptr y, mpfr_srcptr x, mpfr_rnd_t rnd) { return mpfr_pow_ui(y, x, 3, rnd); }
int MpfrSquare(mpfr_ptr y, mpfr_srcptr x, mpfr_rnd_t rnd) { return mpfr_sqr(y, x, rnd); }

// MPFR with the exponent range of doubles while it lives; MPFR's default range
// (which the other numeric tests rely on) is put back after.
class DoubleRange {
public:
    DoubleRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
        mpfr_set_emin(-1073);
        mpfr_set_emax(1024);
        mpfr_init2(x_, 53);
        mpfr_init2(y_, 53);
    }
    ~DoubleRange() {
        mpfr_clear(x_);
        mpfr_clear(y_);
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    DoubleRange(const DoubleRange&) = delete;
    DoubleRange& operator=(const DoubleRange&) = delete;

    // f(x) correctly rounded to a double.
    double operator()(MpfrFunction f, double x) {
        mpfr_set_d(x_, x, MPFR_RNDN);
        const int inexact = f(y_, x_, MPFR_RNDN);
        mpfr_subnormalize(y_, inexact, MPFR_RNDN);
        return mpfr_get_d(y_, MPFR_RNDN);
    }

private:
    mpfr_exp_t emin_, emax_;
    mpfr_t x_, y_;
};

double Reference(MpfrFunction f, double x) {
    DoubleRange range;
    return range(f, x);
}

// An MPFR number of `bits` bits, in MPFR's default exponent range.
using Big = mpfr_number::Big<400>;

// log2 of the distance from f(x) to the nearest midpoint between doubles, in
// ulps of the result (2^-1074 among the subnormals), at 400 bits.
double MidpointDistance(MpfrFunction f, double x) {
    Big a, y, fraction;
    mpfr_set_d(a.m(), x, MPFR_RNDN);
    f(y.m(), a.m(), MPFR_RNDN);
    const long ulpExponent = std::max<long>(mpfr_get_exp(y.m()) - 53, -1074);
    mpfr_abs(y.m(), y.m(), MPFR_RNDN);
    mpfr_mul_2si(y.m(), y.m(), -ulpExponent, MPFR_RNDN);
    mpfr_frac(fraction.m(), y.m(), MPFR_RNDN);
    mpfr_sub_d(fraction.m(), fraction.m(), 0.5, MPFR_RNDN);
    const double d = std::fabs(mpfr_get_d(fraction.m(), MPFR_RNDN));
    return d == 0 ? -1000 : std::log2(d);
}

struct Function {
    const char* name;
    double (*f)(double);
    MpfrFunction reference;
};

const Function kExp{"Exp", numeric::Exp, mpfr_exp};
const Function kLog{"Log", numeric::Log, mpfr_log};
const Function kLog1p{"Log1p", numeric::Log1p, mpfr_log1p};
const Function kCube{"Cube", numeric::Cube, MpfrCube};
const Function kSquare{"Square", numeric::Square, MpfrSquare};

double SweepScale() {
    if (std::getenv("VANDMOD_QUICK")) {
        return 0.05;
    }
    if (const char* n = std::getenv("VANDMOD_ELEMENTARY_SWEEP")) {
        return std::max(1.0, std::atof(n));
    }
    return 1;
}

long Samples(long normal) { return std::max(1L, static_cast<long>(normal * SweepScale())); }

// ---------------------------------------------------------------------------
// Tables: every entry is what ElementaryTables.h says it is.

// v has at most `bits` significant bits.
bool FitsInBits(double v, int bits) {
    int exponent;
    const double scaled = std::ldexp(std::frexp(v, &exponent), bits);
    return scaled == std::floor(scaled);
}

void ExpectPair(const numeric::detail::DoubleEntry& entry, mpfr_ptr v, const std::string& what) {
    Big rest;
    EXPECT_EQ(Bits(entry.hi), Bits(mpfr_get_d(v, MPFR_RNDN))) << what;
    mpfr_sub_d(rest.m(), v, entry.hi, MPFR_RNDN);
    EXPECT_EQ(Bits(entry.lo), Bits(mpfr_get_d(rest.m(), MPFR_RNDN))) << what;
}

// floor(v 2^224) as a 256-bit two's complement integer, lowest limb first.
void ExpectLimbs(const std::uint32_t* limbs, mpfr_ptr v, const std::string& what) {
    Big value, limb;
    mpfr_set_ui(value.m(), 0, MPFR_RNDN);
    for (int i = 7; i >= 0; --i) {
        mpfr_mul_2ui(value.m(), value.m(), 32, MPFR_RNDN);
        mpfr_add_ui(value.m(), value.m(), limbs[i], MPFR_RNDN);
    }
    if (limbs[7] >> 31) {
        mpfr_set_ui(limb.m(), 1, MPFR_RNDN);
        mpfr_mul_2ui(limb.m(), limb.m(), 256, MPFR_RNDN);
        mpfr_sub(value.m(), value.m(), limb.m(), MPFR_RNDN);
    }
    mpfr_div_2ui(value.m(), value.m(), 224, MPFR_RNDN);
    mpfr_sub(value.m(), v, value.m(), MPFR_RNDN);  // in [0, 2^-224)
    mpfr_mul_2ui(value.m(), value.m(), 224, MPFR_RNDN);
    const double error = mpfr_get_d(value.m(), MPFR_RNDN);
    EXPECT_TRUE(error >= 0 && error < 1) << what << ": " << error << " units of 2^-224";
}

// 2^(j/steps) to the number's precision.
void PowerOfTwoFraction(mpfr_ptr v, int j, int steps) {
    mpfr_set_ui(v, j, MPFR_RNDN);
    mpfr_div_ui(v, v, steps, MPFR_RNDN);
    mpfr_exp2(v, v, MPFR_RNDN);
}

TEST(ElementaryTables, AreTheirExactValuesRounded) {
    namespace d = numeric::detail;
    Big ln2, v, rest;
    mpfr_const_log2(ln2.m(), MPFR_RNDN);
    mpfr_div_ui(v.m(), ln2.m(), 128, MPFR_RNDN);
    ExpectLimbs(d::kExpStepLimbs, v.m(), "ln2/128");
    mpfr_sub_d(rest.m(), v.m(), d::kExpStep1, MPFR_RNDN);
    mpfr_sub_d(rest.m(), rest.m(), d::kExpStep2, MPFR_RNDN);
    mpfr_sub_d(rest.m(), rest.m(), d::kExpStep3, MPFR_RNDN);
    EXPECT_LT(std::fabs(mpfr_get_d(rest.m(), MPFR_RNDN)), 0x1p-135) << "ln2/128 as three parts";
    // k step1 and k step2 exact for |k| < 2^18: 35 significant bits at most
    EXPECT_TRUE(FitsInBits(d::kExpStep1, 35));
    EXPECT_TRUE(FitsInBits(d::kExpStep2, 35));
    mpfr_ui_div(v.m(), 128, ln2.m(), MPFR_RNDN);
    EXPECT_EQ(Bits(d::kExpInverseStep), Bits(mpfr_get_d(v.m(), MPFR_RNDN)));
    for (int j = 0; j < 128; ++j) {
        PowerOfTwoFraction(v.m(), j, 128);
        ExpectPair(d::kExpTable[j], v.m(), "2^(j/128), j = " + std::to_string(j));
        ExpectLimbs(d::kExpTableLimbs[j], v.m(), "2^(j/128), j = " + std::to_string(j));
    }
    mpfr_div_ui(v.m(), ln2.m(), 512, MPFR_RNDN);
    mpfr_sub_d(rest.m(), v.m(), d::kExpFastStep1, MPFR_RNDN);
    mpfr_sub_d(rest.m(), rest.m(), d::kExpFastStep2, MPFR_RNDN);
    EXPECT_LT(std::fabs(mpfr_get_d(rest.m(), MPFR_RNDN)), 0x1p-96) << "ln2/512 as two parts";
    EXPECT_TRUE(FitsInBits(d::kExpFastStep1, 34));  // k step1 exact for |k| < 2^19
    mpfr_ui_div(v.m(), 512, ln2.m(), MPFR_RNDN);
    EXPECT_EQ(Bits(d::kExpFastInverseStep), Bits(mpfr_get_d(v.m(), MPFR_RNDN)));
    for (int j = 0; j < 512; ++j) {
        PowerOfTwoFraction(v.m(), j, 512);
        ExpectPair(d::kExpFastTable[j], v.m(), "2^(j/512), j = " + std::to_string(j));
    }
    for (int i = 0; i < 256; ++i) {
        const double c = d::kLogInverse[i];
        EXPECT_TRUE(FitsInBits(c, 20)) << "i = " << i;
        mpfr_set_d(v.m(), c, MPFR_RNDN);
        mpfr_log(v.m(), v.m(), MPFR_RNDN);
        mpfr_neg(v.m(), v.m(), MPFR_RNDN);
        ExpectPair(d::kLog[i], v.m(), "-log c, i = " + std::to_string(i));
        ExpectLimbs(d::kLogLimbs[i], v.m(), "-log c, i = " + std::to_string(i));
        // r = m c - 1 at both ends of the interval of m
        const double scale = i >= d::kLogHalvingIndex ? 0.5 : 1.0;
        for (double m : {1 + i / 256.0, 1 + (i + 1) / 256.0}) {
            const double r = std::fabs(m * scale * c - 1);
            EXPECT_LE(r, (i == 0 || i == 255) ? 0x1p-8 : 0x1p-9 * (1 + 0x1p-5)) << "i = " << i;
        }
    }
    EXPECT_EQ(Bits(d::kLogInverse[0]), Bits(1.0));
    EXPECT_EQ(Bits(d::kLogInverse[255]), Bits(1.0));
    // ln2 to 42 bits (e ln2_hi exact for |e| < 2^11), the rest rounded
    Big shortLn2(42);
    mpfr_set(shortLn2.m(), ln2.m(), MPFR_RNDN);
    EXPECT_EQ(Bits(d::kLn2Hi), Bits(mpfr_get_d(shortLn2.m(), MPFR_RNDN)));
    mpfr_sub_d(rest.m(), ln2.m(), d::kLn2Hi, MPFR_RNDN);
    EXPECT_EQ(Bits(d::kLn2Lo), Bits(mpfr_get_d(rest.m(), MPFR_RNDN)));
    ExpectLimbs(d::kLn2Limbs, ln2.m(), "ln2");
    mpfr_set_ui(v.m(), 1, MPFR_RNDN);
    mpfr_div_ui(v.m(), v.m(), 3, MPFR_RNDN);
    ExpectPair(d::kOneThird, v.m(), "1/3");
}

// ---------------------------------------------------------------------------
// Special values: what IEEE 754 and C99 Annex F prescribe, bit for bit.

struct Special {
    const Function* function;
    double x;
    double expected;
};

void PrintTo(const Special& s, std::ostream* os) { *os << s.function->name << "(" << Hex(s.x) << ")"; }

class ElementarySpecialValues : public testing::TestWithParam<Special> {};

TEST_P(ElementarySpecialValues, AreTheIeeeResults) {
    const Special& s = GetParam();
    const double y = s.function->f(s.x);
    EXPECT_TRUE(SameResult(y, s.expected)) << Hex(y) << " instead of " << Hex(s.expected);
}

INSTANTIATE_TEST_SUITE_P(Elementary, ElementarySpecialValues, testing::Values(
    Special{&kExp, 0.0, 1.0},
    Special{&kExp, -0.0, 1.0},
    Special{&kExp, kInf, kInf},
    Special{&kExp, -kInf, 0.0},
    Special{&kExp, kNaN, kNaN},
    Special{&kExp, kMax, kInf},
    Special{&kExp, -kMax, 0.0},
    Special{&kExp, 709.79, kInf},
    Special{&kExp, -745.14, 0.0},
    Special{&kExp, kSmallest, 1.0},
    Special{&kExp, -kSmallest, 1.0},

    Special{&kLog, 1.0, 0.0},
    Special{&kLog, 0.0, -kInf},
    Special{&kLog, -0.0, -kInf},
    Special{&kLog, kInf, kInf},
    Special{&kLog, -kInf, kNaN},
    Special{&kLog, -1.0, kNaN},
    Special{&kLog, -kSmallest, kNaN},
    Special{&kLog, kNaN, kNaN},

    Special{&kLog1p, 0.0, 0.0},
    Special{&kLog1p, -0.0, -0.0},
    Special{&kLog1p, -1.0, -kInf},
    Special{&kLog1p, -1.5, kNaN},
    Special{&kLog1p, -kInf, kNaN},
    Special{&kLog1p, kInf, kInf},
    Special{&kLog1p, kNaN, kNaN},
    Special{&kLog1p, kSmallest, kSmallest},
    Special{&kLog1p, -kSmallest, -kSmallest},
    Special{&kLog1p, kMinNormal, kMinNormal},

    Special{&kCube, 0.0, 0.0},
    Special{&kCube, -0.0, -0.0},
    Special{&kCube, kInf, kInf},
    Special{&kCube, -kInf, -kInf},
    Special{&kCube, kNaN, kNaN},
    Special{&kCube, kMax, kInf},
    Special{&kCube, -kMax, -kInf},
    Special{&kCube, kSmallest, 0.0},
    Special{&kCube, -kSmallest, -0.0},
    Special{&kCube, 3.0, 27.0},
    Special{&kCube, -0.5, -0.125},

    Special{&kSquare, -0.0, 0.0},
    Special{&kSquare, -kInf, kInf},
    Special{&kSquare, kNaN, kNaN},
    Special{&kSquare, kMax, kInf},
    Special{&kSquare, 0x1p-537, kSmallest},
    Special{&kSquare, -3.0, 9.0}));

// Edges of each function and of each branch inside it, with their
// neighbours, against MPFR.
std::vector<double> WithNeighbours(std::vector<double> centres, int count = 2) {
    std::vector<double> all;
    for (double c : centres) {
        for (double sign : {1.0, -1.0}) {
            double up = sign * c, down = sign * c;
            all.push_back(up);
            for (int i = 0; i < count; ++i) {
                up = std::nextafter(up, kInf);
                down = std::nextafter(down, -kInf);
                all.push_back(up);
                all.push_back(down);
            }
        }
    }
    return all;
}

void ExpectAllCorrect(const Function& f, const std::vector<double>& xs) {
    DoubleRange reference;
    int mismatches = 0;
    for (double x : xs) {
        const double y = f.f(x), expected = reference(f.reference, x);
        if (!SameResult(y, expected)) {
            ++mismatches;
            ADD_FAILURE() << f.name << "(" << Hex(x) << ") = " << Hex(y) << ", correctly rounded " << Hex(expected);
        }
    }
    EXPECT_EQ(mismatches, 0) << f.name << " on " << xs.size() << " arguments";
}

TEST(Elementary, EdgesAreCorrectlyRounded) {
    // e^x: largest finite result (709.78, the overflow cut), a point beyond it
    // (709.79), the normal range's end (log 2^-1022 = -708.40), rounding to 0
    // (log 2^-1075 = -745.13, the cut to +0), a point beyond it (-745.14), the
    // 1.0 shortcut (2^-54) and the tables' joints.
    ExpectAllCorrect(kExp, WithNeighbours({0x1.62e42fefa39efp+9, 709.79, 0x1.6232bdd7abcd2p+9, 0x1.74910d52d3051p+9,
                                           0x1.74910d52d3052p+9, 745.14, 0x1p-54, 0x1p-53, 0x1p-52, 1.0,
                                           0x1.62e42fefa39efp-8, 0x1.62e42fefa39efp-9, 0.5, 2.0, 1e-300, kSmallest,
                                           kMinNormal, 700.0, 708.0, 740.0, 744.0, 745.0},
                                          3));
    // log: 1 and its neighbours (r = x - 1 exactly), the halving at 1.4140625,
    // the intervals next to 1 (1 - 2^-9, 1 + 2^-8), powers of 2, subnormals,
    // the largest double, and 428.315..., the worst case of log in Lefevre and
    // Muller's search (61 equal bits after the round bit, next to a double).
    ExpectAllCorrect(kLog, WithNeighbours({1.0, 1.4140625, 1 - 0x1p-9, 1 + 0x1p-8, 0.5, 2.0, 0x1p-1022, 0x1p-1074,
                                           0x1p-1050, kMax, 0x1.5bf0a8b145769p+1, 10.0, 0x1p1023, 0x1p-1023,
                                           0x1.ac50b409c8aeep+8},
                                          4));
    // log1p: the x shortcut (2^-53), the polynomial's end (2^-8), -1 + 2^-53,
    // the arguments where 1 + x rounds (2^53, 2^54), the largest double.
    ExpectAllCorrect(kLog1p, WithNeighbours({0x1p-53, 0x1p-54, 0x1p-8, 0x1p-9, 1 - 0x1p-53, 0.5, 1.0, 0x1p52, 0x1p53,
                                             0x1p54, 1e300, kMax, 0x1.8p-53, 0x1p-1022},
                                            4));
    // x^3: overflow (cube root of DBL_MAX), the double-double path's ends
    // (2^-300, 2^300), results near 2^-1022, 2^-1074 and 2^-1075.
    ExpectAllCorrect(kCube, WithNeighbours({0x1.428a2f98d728bp+341, 0x1p-300, 0x1p300, 0x1p-340, 0x1p-358,
                                            0x1.428a2f98d728bp-359, 0x1.965fea53d6e3cp-359, 0x1p-359, 1.0, 3.0,
                                            kMinNormal, kSmallest},
                                           3));
    ExpectAllCorrect(kSquare, WithNeighbours({0x1p512, 0x1p-537, 0x1p-538, 0x1p-511, 1.0}, 3));
}

// ---------------------------------------------------------------------------
// Random inputs.

double Uniform(std::mt19937_64& rng, double a, double b) { return a + (b - a) * ((rng() >> 11) * 0x1p-53); }
double AnyBits(std::mt19937_64& rng) {
    const std::uint64_t b = rng();
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}
// +-2^U(a, b): evenly spread in log|x|.
double LogUniform(std::mt19937_64& rng, double a, double b) {
    const double x = std::exp2(Uniform(rng, a, b));
    return (rng() & 1) ? x : -x;
}

struct Sweep {
    const char* name;
    const Function* function;
    double (*draw)(std::mt19937_64&);
    long samples;
};

void PrintTo(const Sweep& s, std::ostream* os) { *os << s.name; }

class ElementaryRandomInputs : public testing::TestWithParam<Sweep> {};

TEST_P(ElementaryRandomInputs, AreAllCorrectlyRounded) {
    const Sweep& s = GetParam();
    const long samples = Samples(s.samples);
    std::uint64_t seed = 1469598103934665603u;  // FNV-1a of the name: a stream per sweep
    for (const char* c = s.name; *c; ++c) seed = (seed ^ static_cast<unsigned char>(*c)) * 1099511628211u;
    std::mt19937_64 rng(seed);
    DoubleRange reference;
    long mismatches = 0;
    for (long i = 0; i < samples; ++i) {
        const double x = s.draw(rng);
        const double y = s.function->f(x), expected = reference(s.function->reference, x);
        if (!SameResult(y, expected) && ++mismatches <= 10) {
            ADD_FAILURE() << s.function->name << "(" << Hex(x) << ") = " << Hex(y) << ", correctly rounded "
                          << Hex(expected);
        }
    }
    RecordProperty("samples", std::to_string(samples));
    std::printf("%s: %ld random arguments, %ld mismatches\n", s.name, samples, mismatches);
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Elementary, ElementaryRandomInputs, testing::Values(
    Sweep{"Exp_bits", &kExp, AnyBits, 400000},
    Sweep{"Exp_m745_710", &kExp, [](std::mt19937_64& r) { return Uniform(r, -745.2, 709.8); }, 1500000},
    Sweep{"Exp_m40_0", &kExp, [](std::mt19937_64& r) { return Uniform(r, -40, 0); }, 1000000},
    Sweep{"Exp_subnormal", &kExp, [](std::mt19937_64& r) { return Uniform(r, -745.2, -708.3); }, 300000},
    Sweep{"Exp_small", &kExp, [](std::mt19937_64& r) { return LogUniform(r, -60, 0); }, 300000},
    Sweep{"Log_bits", &kLog, AnyBits, 400000},
    Sweep{"Log_0_1", &kLog, [](std::mt19937_64& r) { return Uniform(r, 0, 1); }, 1000000},
    Sweep{"Log_1_1e6", &kLog, [](std::mt19937_64& r) { return Uniform(r, 1, 1e6); }, 1000000},
    Sweep{"Log_near_1", &kLog, [](std::mt19937_64& r) { return 1 + LogUniform(r, -53, -5); }, 300000},
    Sweep{"Log_positive_bits", &kLog, [](std::mt19937_64& r) { return std::fabs(AnyBits(r)); }, 300000},
    Sweep{"Log1p_bits", &kLog1p, AnyBits, 300000},
    Sweep{"Log1p_m1_1", &kLog1p, [](std::mt19937_64& r) { return Uniform(r, -1, 1); }, 600000},
    Sweep{"Log1p_small", &kLog1p, [](std::mt19937_64& r) { return LogUniform(r, -60, -3); }, 400000},
    Sweep{"Log1p_large", &kLog1p, [](std::mt19937_64& r) { return std::fabs(LogUniform(r, -3, 1024)); }, 300000},
    Sweep{"Cube_bits", &kCube, AnyBits, 300000},
    Sweep{"Cube_m10_10", &kCube, [](std::mt19937_64& r) { return Uniform(r, -10, 10); }, 300000},
    Sweep{"Cube_all_sizes", &kCube, [](std::mt19937_64& r) { return LogUniform(r, -365, 345); }, 300000},
    Sweep{"Square_bits", &kSquare, AnyBits, 200000}),
    [](const testing::TestParamInfo<Sweep>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Hard cases: arguments whose result lies within 2^-40 ulp of a midpoint.

struct HardList {
    const char* name;
    const Function* function;
    std::vector<double> arguments;
    double distance;  // log2 of the largest distance from a midpoint, in ulps
    bool (*decidesEarly)(double x);  // the fast or the first stage decides x
    // Within 2^-20 ulp of a midpoint is far inside either first stage's error
    // interval (2^-73 relative at most, below 2^-20 ulp of a normal result) and
    // inside the margin of the fast stages' tests (2^-7 of the half gap), so
    // they must leave every such argument to the second. Not so for
    // subnormal results: their ulp, 2^-1074, is up to 2^52 times their relative
    // precision, and the first stage rounds most of them itself.
    bool allToSecondStage;
};

template <std::size_t n>
std::vector<double> List(const double (&a)[n]) {
    return std::vector<double>(a, a + n);
}

bool ExpDecidesEarly(double x) {
    namespace d = numeric::detail;
    double y;
    if (std::fabs(x) < d::kExpFastStageLimit) {
        const d::FirstStage fast = d::ExpFastStage(x);
        if (fast.hi + fast.lo * d::kExpFastRoundingFactor == fast.hi) return true;
    }
    return d::ExpRoundFirstStage(d::ExpFirstStage(x), &y);
}
bool LogDecidesEarly(double x) {
    namespace d = numeric::detail;
    double y;
    return d::LogRoundFastStage(d::LogFastStage(x, 0, 0), &y) || d::LogRoundFirstStage(d::LogFirstStage(x, 0, 0), &y);
}
bool Log1pDecidesEarly(double x) {
    namespace d = numeric::detail;
    double y;
    if (std::fabs(x) < 0x1p-8) {
        return d::LogRoundFastStage(d::Log1pSmallFastStage(x), &y) ||
               d::LogRoundFirstStage(d::Log1pSmallFirstStage(x), &y);
    }
    const d::DoubleDouble s = d::TwoSum(1.0, x);
    return d::LogRoundFastStage(d::LogFastStage(s.hi, s.lo, 0), &y) ||
           d::LogRoundFirstStage(d::LogFirstStage(s.hi, s.lo, 0), &y);
}

std::vector<double> MinusOne(const std::vector<double>& ys) {
    std::vector<double> xs;
    for (double y : ys) xs.push_back(y - 1);  // exact for y in [0.5, 2^53]
    return xs;
}

std::vector<HardList> HardLists() {
    return {
        {"ExpPublished", &kExp, List(kExpPublished), -40, ExpDecidesEarly, true},
        {"ExpNearZero", &kExp, List(kExpNearZero), -40, ExpDecidesEarly, true},
        {"ExpSubnormal", &kExp, List(kExpSubnormal), -40, ExpDecidesEarly, false},
        {"ExpScanned", &kExp, List(kExpScanned), -20, ExpDecidesEarly, true},
        {"LogPublished", &kLog, List(kLogPublished), -40, LogDecidesEarly, true},
        {"LogScanned", &kLog, List(kLogScanned), -20, LogDecidesEarly, true},
        {"Log1pFromLogPublished", &kLog1p, MinusOne(List(kLogPublished)), -40, Log1pDecidesEarly, true},
        {"Log1pNearZero", &kLog1p, List(kLog1pNearZero), -40, Log1pDecidesEarly, true},
        {"Log1pScanned", &kLog1p, List(kLog1pScanned), -20, Log1pDecidesEarly, true},
    };
}

TEST(ElementaryHardCases, AreHardAndComeOutRightFromTheSecondStage) {
    for (const HardList& list : HardLists()) {
        SCOPED_TRACE(list.name);
        long secondStage = 0, mismatches = 0;
        double farthest = -1000;
        for (double x : list.arguments) {
            const double distance = MidpointDistance(list.function->reference, x);
            farthest = std::max(farthest, distance);
            EXPECT_LE(distance, list.distance) << list.function->name << "(" << Hex(x) << ") is not that hard";
            if (!list.decidesEarly(x)) {
                ++secondStage;
            } else if (list.allToSecondStage) {
                ADD_FAILURE() << "an early stage decided " << list.function->name << "(" << Hex(x) << ")";
            }
            const double y = list.function->f(x), expected = Reference(list.function->reference, x);
            if (!SameResult(y, expected)) {
                ++mismatches;
                ADD_FAILURE() << list.function->name << "(" << Hex(x) << ") = " << Hex(y) << ", correctly rounded "
                              << Hex(expected);
            }
        }
        std::printf("%s: %zu hard arguments (all within 2^%.1f ulp of a midpoint), second stage ran %ld times, %ld "
                    "mismatches\n",
                    list.name, list.arguments.size(), farthest, secondStage, mismatches);
        RecordProperty(std::string(list.name) + "_second_stage", std::to_string(secondStage));
        EXPECT_EQ(mismatches, 0);
    }
}

// ---------------------------------------------------------------------------
// Each stage on its own.

TEST(ElementarySecondStage, AloneIsCorrectlyRoundedAndAlwaysDecides) {
    namespace d = numeric::detail;
    std::mt19937_64 rng(99);
    DoubleRange reference;
    const long samples = Samples(150000);
    long wrong = 0, undecided = 0;
    const auto check = [&](const char* name, double x, bool decided, double y, MpfrFunction f) {
        undecided += decided ? 0 : 1;
        const double expected = reference(f, x);
        if (!SameResult(y, expected) && ++wrong <= 10) {
            ADD_FAILURE() << name << " second stage at " << Hex(x) << ": " << Hex(y) << " for " << Hex(expected);
        }
    };
    for (long i = 0; i < samples; ++i) {
        double y;
        double x = (i & 1) ? Uniform(rng, -745.13, 709.78) : LogUniform(rng, -54, 3);
        bool decided = d::ExpSecondStage(x, &y);
        check("Exp", x, decided, y, mpfr_exp);
        x = (i & 1) ? std::fabs(AnyBits(rng)) : 1 + LogUniform(rng, -52, -6);
        if (x > 0 && x <= kMax) {
            int offset = 0;
            double s = x;
            if (s < kMinNormal) {
                s *= 0x1p54;
                offset = -54;
            }
            decided = d::LogSecondStage(s, 0, offset, &y);
            check("Log", x, decided, y, mpfr_log);
        }
        x = LogUniform(rng, -53, -8);
        decided = d::Log1pSmallSecondStage(x, &y);
        check("Log1p (small)", x, decided, y, mpfr_log1p);
        x = (i & 1) ? Uniform(rng, -1, -0x1p-8) : std::fabs(LogUniform(rng, -8, 1024));
        if (x > -1 && x <= kMax) {
            const d::DoubleDouble sum = d::TwoSum(1.0, x);
            decided = d::LogSecondStage(sum.hi, sum.lo, 0, &y);
            check("Log1p", x, decided, y, mpfr_log1p);
        }
    }
    std::printf("second stages alone: %ld arguments each, %ld wrong, %ld undecided\n", samples, wrong, undecided);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(undecided, 0);
}

// (hi + lo) 2^exponent against f(x) at 300 bits, relative.
double RelativeError(MpfrFunction f, double x, const numeric::detail::FirstStage& s) {
    Big a(300), exact(300), approx(300);
    mpfr_set_d(a.m(), x, MPFR_RNDN);
    f(exact.m(), a.m(), MPFR_RNDN);
    mpfr_set_d(approx.m(), s.hi, MPFR_RNDN);
    mpfr_add_d(approx.m(), approx.m(), s.lo, MPFR_RNDN);
    mpfr_mul_2si(approx.m(), approx.m(), s.exponent, MPFR_RNDN);
    mpfr_sub(approx.m(), approx.m(), exact.m(), MPFR_RNDN);
    mpfr_div(approx.m(), approx.m(), exact.m(), MPFR_RNDN);
    return std::fabs(mpfr_get_d(approx.m(), MPFR_RNDN));
}

TEST(ElementaryFirstStage, StaysWithinItsErrorBound) {
    namespace d = numeric::detail;
    std::mt19937_64 rng(7);
    const long samples = Samples(100000);
    double exp = 0, log = 0, log1pSmall = 0, log1p = 0;
    for (long i = 0; i < samples; ++i) {
        double x = (i & 1) ? Uniform(rng, -745.13, 709.78) : LogUniform(rng, -54, 3);
        if (std::fabs(x) >= 0x1p-54) {
            exp = std::max(exp, RelativeError(mpfr_exp, x, d::ExpFirstStage(x)));
        }
        x = (i & 1) ? Uniform(rng, 0x1p-1022, 4) : 1 + LogUniform(rng, -52, -7);
        if (x != 1) {
            log = std::max(log, RelativeError(mpfr_log, x, d::LogFirstStage(x, 0, 0)));
        }
        x = LogUniform(rng, -53, -8);
        log1pSmall = std::max(log1pSmall, RelativeError(mpfr_log1p, x, d::Log1pSmallFirstStage(x)));
        x = (i & 1) ? Uniform(rng, -1, -0x1p-8) : std::fabs(LogUniform(rng, -8, 1024));
        const d::DoubleDouble sum = d::TwoSum(1.0, x);
        log1p = std::max(log1p, RelativeError(mpfr_log1p, x, d::LogFirstStage(sum.hi, sum.lo, 0)));
    }
    std::printf("first stage, largest relative error in %ld arguments: exp 2^%.2f (bound 2^%.0f), log 2^%.2f, log1p "
                "small 2^%.2f, log1p 2^%.2f (bound 2^%.0f)\n",
                samples, std::log2(exp), std::log2(d::kExpFirstStageError), std::log2(log), std::log2(log1pSmall),
                std::log2(log1p), std::log2(d::kLogFirstStageError));
    EXPECT_LT(exp, d::kExpFirstStageError);
    EXPECT_LT(log, d::kLogFirstStageError);
    EXPECT_LT(log1pSmall, d::kLogFirstStageError);
    EXPECT_LT(log1p, d::kLogFirstStageError);
}

TEST(ElementaryFastStage, StaysWithinItsErrorBoundAndDecidesMost) {
    namespace d = numeric::detail;
    std::mt19937_64 rng(11);
    const long samples = Samples(200000);
    double largest = 0;
    long declined = 0;
    for (long i = 0; i < samples; ++i) {
        const double x = (i % 3 == 0) ? Uniform(rng, -511.99, 511.99)
                         : (i % 3 == 1) ? Uniform(rng, -40, 0) : LogUniform(rng, -80, 9) * (i & 4 ? 1 : -1);
        if (std::fabs(x) >= 512) continue;
        const d::FirstStage y = d::ExpFastStage(x);
        largest = std::max(largest, RelativeError(mpfr_exp, x, y));
        declined += y.hi + y.lo * d::kExpFastRoundingFactor != y.hi;
    }
    std::printf("fast stage: largest relative error 2^%.2f (bound 2^%.2f), declined %ld of %ld (%.2f %%)\n",
                std::log2(largest), std::log2(d::kExpFastStageError), declined, samples,
                100.0 * declined / samples);
    EXPECT_LT(largest, d::kExpFastStageError);
    EXPECT_LT(declined, samples / 50);  // the first stage's cost stays a small share
}

// Log's fast stage, for log and for log1p's two ranges, over the domains of the
// random sweeps. Next to 1 a sixth of the arguments 1 + r carry so few bits
// that r - r^2/2 is itself a double or a midpoint and log(1 + r) lies r^3/3
// from it: the fast stage must leave those on, and declines more there.
struct LogFastDomain {
    const char* name;
    const Function* function;
    double (*draw)(std::mt19937_64&);
    long samples;
    double declinedPercent;  // at most
};

numeric::detail::FirstStage LogFastStageAt(const Function& function, double x) {
    namespace d = numeric::detail;
    if (&function == &kLog) {
        return x < kMinNormal ? d::LogFastStage(x * 0x1p54, 0, -54) : d::LogFastStage(x, 0, 0);
    }
    if (std::fabs(x) < 0x1p-8) {
        return d::Log1pSmallFastStage(x);
    }
    const d::DoubleDouble sum = d::TwoSum(1.0, x);
    return d::LogFastStage(sum.hi, sum.lo, 0);
}

TEST(ElementaryFastStage, OfLogStaysWithinItsErrorBoundAndDecidesMost) {
    const LogFastDomain domains[] = {
        {"log on (0, 1]", &kLog, [](std::mt19937_64& r) { return Uniform(r, 0, 1); }, 70000, 2},
        {"log on [1, 1e6]", &kLog, [](std::mt19937_64& r) { return Uniform(r, 1, 1e6); }, 70000, 2},
        {"log on 1 +- 2^(-53..-5)", &kLog, [](std::mt19937_64& r) { return 1 + LogUniform(r, -53, -5); }, 30000, 4},
        {"log on positive bits", &kLog, [](std::mt19937_64& r) { return std::fabs(AnyBits(r)); }, 30000, 2},
        {"log1p on +-2^(-53..-8)", &kLog1p, [](std::mt19937_64& r) { return LogUniform(r, -53, -8); }, 20000, 2},
        {"log1p on [-1, 1]", &kLog1p, [](std::mt19937_64& r) { return Uniform(r, -1, 1); }, 20000, 2},
        {"log1p on 2^(-8..1024)", &kLog1p, [](std::mt19937_64& r) { return std::fabs(LogUniform(r, -8, 1024)); },
         10000, 2},
    };
    std::mt19937_64 rng(17);
    for (const LogFastDomain& domain : domains) {
        const long samples = Samples(domain.samples);
        double largest = 0, largestLowShare = 0;
        long declined = 0, taken = 0;
        for (long i = 0; i < samples; ++i) {
            const double x = domain.draw(rng);
            // log(1 + x) for |x| < 2^-53 is x itself, without a stage
            const bool inRange = domain.function == &kLog ? x > 0 && x <= kMax && x != 1
                                                          : x > -1 && x <= kMax && std::fabs(x) >= 0x1p-53;
            if (!inRange) continue;
            const numeric::detail::FirstStage y = LogFastStageAt(*domain.function, x);
            largest = std::max(largest, RelativeError(domain.function->reference, x, y));
            // the rounding bound holds for a low part below 2^-16 of the high one
            largestLowShare = std::max(largestLowShare, std::fabs(y.lo / y.hi));
            double result;
            declined += !numeric::detail::LogRoundFastStage(y, &result);
            ++taken;
        }
        std::printf("fast stage, %s: largest relative error 2^%.2f (bound 2^%.2f), declined %ld of %ld (%.2f %%)\n",
                    domain.name, std::log2(largest), std::log2(numeric::detail::kLogFastStageError), declined, taken,
                    100.0 * declined / taken);
        EXPECT_LT(largest, numeric::detail::kLogFastStageError) << domain.name;
        EXPECT_LT(largestLowShare, 0x1p-16) << domain.name;
        EXPECT_LT(100.0 * declined / taken, domain.declinedPercent) << domain.name;  // the first stage stays rare
    }
}

// ExpEach is Exp two at a time: the same bits for every argument, whatever
// its neighbour (one lane may leave the fast stage while the other stays), for
// an odd count, and written over its own input.
TEST(ExpEach, GivesExpsBitsForEveryArgument) {
    std::mt19937_64 rng(13);
    std::vector<double> x;
    for (int i = 0; i < 400000; ++i) {
        switch (i % 5) {
            case 0: x.push_back(Uniform(rng, -40, 0)); break;
            case 1: x.push_back(Uniform(rng, -746, 710)); break;
            case 2: x.push_back(LogUniform(rng, -80, 10) * (i & 8 ? 1 : -1)); break;
            case 3: x.push_back(AnyBits(rng)); break;
            default: x.push_back(Uniform(rng, -4.5, 0)); break;  // the fit's arguments
        }
    }
    const double specials[] = {0.0, -0.0, 511.9999999999999, 512.0, -512.0, -511.9999999999999, 0x1p-54, -0x1p-54,
                               0x1p-1074, 709.79, -745.14, -708.4, std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (double a : specials) {
        for (double b : specials) {
            x.push_back(a);
            x.push_back(b);
        }
    }
    x.insert(x.end(), std::begin(kExpPublished), std::end(kExpPublished));
    x.insert(x.end(), std::begin(kExpNearZero), std::end(kExpNearZero));
    x.push_back(-1.5);  // an odd count
    std::vector<double> y(x.size());
    numeric::ExpEach(x.data(), y.data(), x.size());
    std::vector<double> inPlace = x;
    numeric::ExpEach(inPlace.data(), inPlace.data(), inPlace.size());
    long differ = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const std::uint64_t expected = Bits(numeric::Exp(x[i]));
        if (Bits(y[i]) != expected || Bits(inPlace[i]) != expected) {
            if (++differ <= 5) ADD_FAILURE() << std::hexfloat << "x = " << x[i] << ": " << y[i] << ", " << inPlace[i];
        }
    }
    EXPECT_EQ(differ, 0) << "of " << x.size();
}

// ---------------------------------------------------------------------------
// Cube.

// Odd x in [2^(53/3), 2^18) have cubes of exactly 54 bits ending in 1: midpoints
// between two doubles, where the tie must go to the even one. Scaled by powers
// of two they stay ties.
TEST(ElementaryCube, BreaksExactTiesToEven) {
    std::vector<double> ties;
    for (std::uint32_t m = 208065; m < (1u << 18); m += 2) {
        ties.push_back(m);
    }
    std::mt19937_64 rng(3);
    const std::size_t count = ties.size();
    for (std::size_t i = 0; i < count; i += 7) {
        const int scale = static_cast<int>(rng() % 600) - 300;  // results from 2^-846 to 2^954
        ties.push_back(-std::ldexp(ties[i], scale));
    }
    long viaExactPath = 0;
    for (double x : ties) {
        double y;
        viaExactPath += numeric::detail::CubeDoubleDouble(x, &y) ? 0 : 1;
    }
    std::printf("Cube: %zu exact ties, %ld left to the exact path\n", ties.size(), viaExactPath);
    EXPECT_EQ(viaExactPath, static_cast<long>(ties.size()));
    ExpectAllCorrect(kCube, ties);
}

TEST(ElementaryCube, ExactPathIsCorrectlyRoundedEverywhere) {
    std::mt19937_64 rng(5);
    DoubleRange reference;
    const long samples = Samples(200000);
    long mismatches = 0;
    for (long i = 0; i < samples; ++i) {
        const double x = (i & 1) ? AnyBits(rng) : LogUniform(rng, -370, 345);
        if (!std::isfinite(x)) {
            continue;
        }
        const double y = numeric::detail::CubeExact(x), expected = reference(MpfrCube, x);
        if (!SameResult(y, expected) && ++mismatches <= 10) {
            ADD_FAILURE() << "CubeExact(" << Hex(x) << ") = " << Hex(y) << " for " << Hex(expected);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Below 2^-53 Log1p returns its argument, the sign of zero and subnormals included.
TEST(ElementaryLog1p, TinyArgumentsComeBackUnchanged) {
    std::mt19937_64 rng(11);
    std::vector<double> xs = {0x1p-1074, 0x1.fffffffffffffp-54, 0x1p-60, 0x1p-1022, 0x1.ffffffffffffep-1023};
    for (int i = 0; i < 20000; ++i) {
        xs.push_back(LogUniform(rng, -1074, -53));
    }
    for (double x : xs) {
        for (double v : {x, -x}) {
            EXPECT_EQ(Bits(numeric::Log1p(v)), Bits(v)) << Hex(v);
        }
    }
    ExpectAllCorrect(kLog1p, xs);
}

}  // namespace
