// The four approximations against a table of the values they give, including
// those they take outside the range the approximations were made for, which
// reach the results all the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/ApproximateNormal.h"

namespace {

using approximate::ChiSquareQuantile;
using approximate::NormalCdf;
using approximate::NormalDensity;
using approximate::NormalQuantile;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct Row {
    const char* call;
    double (*f)(double, double);
    double x;
    double nu;
    double expected;
    double relTol;  // 0: exact (bit for bit, or both NaN)
};

double Density(double x, double) { return NormalDensity(x); }
double Cdf(double x, double) { return NormalCdf(x); }
double Quantile(double p, double) { return NormalQuantile(p); }
double ChiSquare(double p, double nu) { return ChiSquareQuantile(p, nu); }

void PrintTo(const Row& r, std::ostream* os) { *os << r.call; }

const double k10 = 5e-10;  // the reference values carry ten significant digits

const Row kRows[] = {
    {"NormalDensity(0)", Density, 0, 0, 0.3989422804, k10},
    {"NormalDensity(1)", Density, 1, 0, 0.2419707245, k10},
    {"NormalDensity(-1)", Density, -1, 0, 0.2419707245, k10},
    {"NormalDensity(2)", Density, 2, 0, 0.05399096651, k10},
    {"NormalDensity(40) underflows", Density, 40, 0, 0, 0},
    {"NormalCdf(0) is not 0.5", Cdf, 0, 0, 0.5000000005, k10},
    {"NormalCdf(0.5)", Cdf, 0.5, 0, 0.6914624678, k10},
    {"NormalCdf(1)", Cdf, 1, 0, 0.8413447404, k10},
    {"NormalCdf(-1)", Cdf, -1, 0, 0.1586552596, k10},
    {"NormalCdf(2)", Cdf, 2, 0, 0.9772499380, k10},
    {"NormalCdf(-2)", Cdf, -2, 0, 0.02275006201, k10},
    {"NormalCdf(-3)", Cdf, -3, 0, 0.001349967222, k10},
    {"NormalCdf(10) is exactly 1", Cdf, 10, 0, 1, 0},
    {"NormalCdf(-10) is exactly 0", Cdf, -10, 0, 0, 0},
    {"NormalCdf(NaN) ends with NaN", Cdf, kNaN, 0, kNaN, 0},
    {"NormalCdf(+inf)", Cdf, kInf, 0, 1, 0},
    {"NormalCdf(-inf)", Cdf, -kInf, 0, 0, 0},
    {"NormalQuantile(0.5) is slightly negative", Quantile, 0.5, 0, -1.01007e-7, 1e-5},
    {"NormalQuantile(0.75)", Quantile, 0.75, 0, 0.6741891400, k10},
    {"NormalQuantile(0.9)", Quantile, 0.9, 0, 1.281728757, k10},
    {"NormalQuantile(0.95)", Quantile, 0.95, 0, 1.645211440, k10},
    {"NormalQuantile(0.975)", Quantile, 0.975, 0, 1.960394917, k10},
    {"NormalQuantile(0.4)", Quantile, 0.4, 0, -0.2520589017, k10},
    {"NormalQuantile(0.05) is not the 5% quantile", Quantile, 0.05, 0, -1.555913507, k10},
    {"NormalQuantile(0.025)", Quantile, 0.025, 0, -1.799511755, k10},
    {"NormalQuantile(0)", Quantile, 0, 0, -2.515517, 0},
    {"NormalQuantile(1): infinity over infinity", Quantile, 1, 0, kNaN, 0},
    {"NormalQuantile(1.5) is NaN", Quantile, 1.5, 0, kNaN, 0},
    {"NormalQuantile(NaN)", Quantile, kNaN, 0, kNaN, 0},
    {"ChiSquareQuantile(0.05, 10)", ChiSquare, 0.05, 10, 4.148870010, k10},
    {"ChiSquareQuantile(0.95, 10)", ChiSquare, 0.95, 10, 18.29417553, k10},
    {"ChiSquareQuantile(0.025, 5)", ChiSquare, 0.025, 5, 0.9564366881, k10},
    {"ChiSquareQuantile(0.975, 5)", ChiSquare, 0.975, 5, 12.82422150, k10},
    {"ChiSquareQuantile(0.05, 1)", ChiSquare, 0.05, 1, 8.701555402e-5, k10},
    {"ChiSquareQuantile(0.005, 1) is negative", ChiSquare, 0.005, 1, -0.01443472282, k10},
    {"ChiSquareQuantile(0.95, 0) has no value", ChiSquare, 0.95, 0, kNaN, 0},
};

class NormalTable : public ::testing::TestWithParam<Row> {};

TEST_P(NormalTable, MatchesReferenceValue) {
    const Row& r = GetParam();
    const double got = r.f(r.x, r.nu);
    if (std::isnan(r.expected)) {
        EXPECT_TRUE(std::isnan(got)) << got;
    } else if (r.relTol == 0) {
        EXPECT_EQ(got, r.expected);
    } else {
        EXPECT_NEAR(got, r.expected, std::fabs(r.expected) * r.relTol);
    }
}

INSTANTIATE_TEST_SUITE_P(Reference, NormalTable, ::testing::ValuesIn(kRows));

// The lower tail is the mirror of the upper one by a subtraction, so the two
// add up to exactly 1; and the exact 0 and 1 begin near +-8.2937.
TEST(NormalCdf, TailsAreMirrorImages) {
    for (double x : {0.1, 0.7, 1.3, 2.9, 4.4, 6.1, 8.0, 8.29}) {
        EXPECT_EQ(NormalCdf(x) + NormalCdf(-x), 1.0) << x;
    }
    EXPECT_LT(NormalCdf(8.29), 1.0);
    EXPECT_EQ(NormalCdf(8.30), 1.0);
    EXPECT_GT(NormalCdf(-8.29), 0.0);
    EXPECT_EQ(NormalCdf(-8.30), 0.0);
}

// The fit hands NormalCdf the density it has computed anyway; the result must be
// the one NormalCdf computes alone, to the bit, on both sides of 0.
TEST(NormalCdf, GivenTheDensityGivesTheSameBits) {
    for (double x = -9.0; x <= 9.0; x += 0.0137) {
        for (double v : {x, -x, x * 1e-3, x * 37}) {
            const double alone = NormalCdf(v), given = NormalCdf(v, NormalDensity(v));
            EXPECT_EQ(std::memcmp(&alone, &given, sizeof alone), 0) << v;
        }
    }
}

}  // namespace
