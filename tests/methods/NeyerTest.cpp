#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "methods/TestMethods.h"
#include "stats/LikelihoodRatioBounds.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// det of the probit model's Fisher information of (Mue, Sigma), summed over the
// shots at levels, at mue and sigma (Neyer 1994, eqs. 3 and 4; the common
// factor 1 / sigma^4 left out). Written out plainly, apart from the method's code.
double InformationDeterminant(const std::vector<double>& levels, double mue, double sigma) {
    const double pi = 3.14159265358979323846;
    double i00 = 0.0, i01 = 0.0, i11 = 0.0;
    for (double x : levels) {
        const double z = (x - mue) / sigma;
        const double p = 0.5 * std::erfc(-z / std::sqrt(2.0));
        const double q = 0.5 * std::erfc(z / std::sqrt(2.0));
        if (p == 0.0 || q == 0.0) continue;  // so far out that the shot's information underflows
        const double density = std::exp(-0.5 * z * z) / std::sqrt(2.0 * pi);
        const double w = density * density / (p * q);
        i00 += w;
        i01 += w * z;
        i11 += w * z * z;
    }
    return i00 * i11 - i01 * i01;
}

// The level that maximises that determinant with one more shot: a grid of 0.001
// Sigma from 12 Sigma below the lowest level to 12 Sigma above the highest,
// then finer grids about the best point.
double BruteForceDOptimal(std::vector<double> levels, double mue, double sigma) {
    const double lowest = *std::min_element(levels.begin(), levels.end());
    const double highest = *std::max_element(levels.begin(), levels.end());
    levels.push_back(0.0);
    double from = std::min(lowest, mue) - 12.0 * sigma, to = std::max(highest, mue) + 12.0 * sigma;
    double step = 1e-3 * sigma, best = from;
    for (int stage = 0; stage < 3; ++stage) {
        double bestDet = -kInf;
        for (double x = from; x <= to; x += step) {
            levels.back() = x;
            const double d = InformationDeterminant(levels, mue, sigma);
            if (d > bestDet) {
                bestDet = d;
                best = x;
            }
        }
        from = best - step;
        to = best + step;
        step /= 500.0;
    }
    return best;
}

series::Series MakeSeries(const std::vector<double>& levels, const std::vector<std::uint8_t>& outcomes) {
    return series::Series{levels, outcomes};
}

// Neyer's Table 1: Mue between 0.6 and 1.4 expected, Sigma guessed 0.1, the
// batch in fact at Mue = 5, Sigma = 1 (1 = success).
const std::vector<double> kTableLevels = {1.00, 1.20, 1.40, 1.80, 2.60, 4.20, 3.40, 3.80, 4.00, 4.10,
                                          4.28, 4.52, 5.55, 5.24, 6.37, 6.08, 7.38, 7.09, 6.89, 6.74};
const std::vector<std::uint8_t> kTableOutcomes = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1};
const methods::NeyerSettings kTableSettings{0.6, 1.4, 0.1};

std::vector<double> Head(const std::vector<double>& v, std::size_t n) { return {v.begin(), v.begin() + n}; }
std::vector<std::uint8_t> Head(const std::vector<std::uint8_t>& v, std::size_t n) { return {v.begin(), v.begin() + n}; }

std::vector<std::uint8_t> Flipped(std::vector<std::uint8_t> v) {
    for (auto& o : v) o = static_cast<std::uint8_t>(1 - o);
    return v;
}

struct PhaseRow {
    std::string what;
    std::vector<double> levels;
    std::vector<std::uint8_t> outcomes;
    bool responseIsOne;
    methods::NeyerSettings settings;
    double expected, tolerance;
};

TEST(Neyer, EachPartOnFixedSeries) {
    const methods::NeyerSettings wide{0.0, 10.0, 1.0};
    std::vector<PhaseRow> rows = {
        {"no shots: midway between the limits", {}, {}, true, wide, 5.0, 0.0},
        {"first a non-response: halfway to the upper limit", {5.0}, {0}, true, wide, 7.5, 0.0},
        {"first a response: halfway to the lower limit", {5.0}, {1}, true, wide, 2.5, 0.0},
        {"first a non-response: 2 sigmaGuess when further", {5.0}, {0}, true, {0.0, 10.0, 3.0}, 11.0, 0.0},
        {"first a response: 2 sigmaGuess when further", {5.0}, {1}, true, {0.0, 10.0, 3.0}, -1.0, 0.0},
        {"responses only: the range doubles", {5.0, 2.5}, {1, 1}, true, wide, 0.0, 0.0},
        {"non-responses only: the range doubles", {5.0, 7.5, 10.0}, {0, 0, 0}, true, wide, 15.0, 0.0},
        {"responses only, levels closer than 2 sigmaGuess: at least that step", {5.0, 5.5}, {1, 1}, true, wide, 3.0, 0.0},
        {"both outcomes, gap wider than sigmaGuess: its middle", {5.0, 7.5}, {0, 1}, true, wide, 6.25, 0.0},
        {"the same with responses coded 0", {5.0, 7.5}, {1, 0}, false, wide, 6.25, 0.0},
        // The second part from the paper's formulas: the D-optimal level at
        // Mue = middle of the gap, Sigma = sigmaGuess 0.8^k.
        {"second part, first shot: Sigma = sigmaGuess",
         {5.0, 7.5, 6.25, 6.875}, {0, 1, 0, 1}, true, wide,
         BruteForceDOptimal({5.0, 7.5, 6.25, 6.875}, 6.5625, 1.0), 1e-6},
        {"second part, second shot: Sigma = 0.8 sigmaGuess",
         {5.0, 7.5, 6.25, 6.875, 7.8}, {0, 1, 0, 1, 1}, true, wide,
         BruteForceDOptimal({5.0, 7.5, 6.25, 6.875, 7.8}, 6.5625, 0.8), 1e-6},
        {"second part, third shot: Sigma = 0.64 sigmaGuess",
         {5.0, 7.5, 6.25, 6.875, 7.8, 5.3}, {0, 1, 0, 1, 1, 0}, true, wide,
         BruteForceDOptimal({5.0, 7.5, 6.25, 6.875, 7.8, 5.3}, 6.5625, 0.64), 1e-6},
        {"second part with a tie of the outcomes at one level (no overlap)",
         {5.0, 7.0, 6.25, 6.25}, {0, 1, 0, 1}, true, wide,
         BruteForceDOptimal({5.0, 7.0, 6.25, 6.25}, 6.25, 0.8), 1e-6},
        // Overlap without an interior maximum (the likelihood rises toward
        // Sigma = infinity): Sigma at the range of the levels, Mue in the
        // middle of the overlap.
        {"overlap pointing to a falling curve",
         {1.0, 2.0, 2.5}, {1, 0, 0}, true, {0.0, 3.0, 1.0},
         BruteForceDOptimal({1.0, 2.0, 2.5}, 1.75, 1.5), 1e-6},
    };
    // Every level of Neyer's Table 1 from the shots before it, to the two
    // decimals printed: the binary search of the first part (shots 1-10), the
    // second part at 4.20 - 4.10 = sigmaGuess (shot 11), and the third part
    // with Mue held to the levels tested (shots 12, 13) and at the fit (14-20).
    for (std::size_t n = 0; n < kTableLevels.size(); ++n)
        rows.push_back({"Table 1, shot " + std::to_string(n + 1), Head(kTableLevels, n), Head(kTableOutcomes, n), true,
                        kTableSettings, kTableLevels[n], 0.005});
    rows.push_back({"Table 1, shot 15, responses coded 0", Head(kTableLevels, 14), Flipped(Head(kTableOutcomes, 14)),
                    false, kTableSettings, kTableLevels[14], 0.005});

    for (const PhaseRow& row : rows) {
        const double x = methods::NeyerNextLevel(MakeSeries(row.levels, row.outcomes), row.responseIsOne, row.settings);
        EXPECT_NEAR(x, row.expected, row.tolerance) << row.what;
    }
}

// The third part against the brute-force maximum of the determinant at the fit,
// limited as the paper limits it (Mue within the levels, Sigma at most their range).
TEST(Neyer, LastPartMaximisesTheDeterminantAtTheFit) {
    struct Row {
        std::vector<double> levels;
        std::vector<std::uint8_t> outcomes;
        bool responseIsOne;
    };
    const std::vector<Row> rows = {
        {Head(kTableLevels, 11), Head(kTableOutcomes, 11), true},  // Mue of the fit above every level
        {Head(kTableLevels, 14), Head(kTableOutcomes, 14), true},
        {kTableLevels, kTableOutcomes, true},
        // (not symmetric about the fit: then two levels tie as D-optimal)
        {{1.0, 2.0, 3.0, 4.5}, {0, 1, 0, 1}, true},
        {{10.0, 12.0, 11.0, 11.5, 10.5, 13.0, 9.0}, {1, 0, 1, 0, 0, 0, 1}, false},
    };
    for (const Row& row : rows) {
        const std::uint8_t response = row.responseIsOne ? 1 : 0;
        const stats::ProbitFit fit = stats::FitProbit(row.levels.data(), row.outcomes.data(),
                                                      static_cast<std::int32_t>(row.levels.size()), response);
        ASSERT_TRUE(fit.interior);
        const double lowest = *std::min_element(row.levels.begin(), row.levels.end());
        const double highest = *std::max_element(row.levels.begin(), row.levels.end());
        const double mue = std::min(std::max(fit.mue, lowest), highest);
        const double sigma = std::min(fit.sigma, highest - lowest);
        const double expected = BruteForceDOptimal(row.levels, mue, sigma);
        const double x = methods::NeyerNextLevel(MakeSeries(row.levels, row.outcomes), row.responseIsOne, {0.0, 20.0, 1.0});
        EXPECT_NEAR(x, expected, 1e-6 * sigma) << row.levels.size() << " shots, fit " << fit.mue << ", " << fit.sigma;
    }
}

TEST(Neyer, BadInputsGiveNaN) {
    struct Row {
        std::string what;
        series::Series s;
        methods::NeyerSettings settings;
    };
    const series::Series ok{{1.0, 2.0}, {0, 1}};
    const methods::NeyerSettings good{0.0, 10.0, 1.0};
    const std::vector<Row> rows = {
        {"NaN level", {{1.0, kNaN}, {0, 1}}, good},
        {"infinite level", {{kInf, 2.0}, {0, 1}}, good},
        {"negative infinite level", {{-kInf}, {1}}, good},
        {"more levels than outcomes", {{1.0, 2.0}, {0}}, good},
        {"more outcomes than levels", {{1.0}, {0, 1}}, good},
        {"lower equal to upper", ok, {5.0, 5.0, 1.0}},
        {"lower above upper", ok, {6.0, 5.0, 1.0}},
        {"NaN lower", ok, {kNaN, 10.0, 1.0}},
        {"infinite upper", ok, {0.0, kInf, 1.0}},
        {"sigmaGuess zero", ok, {0.0, 10.0, 0.0}},
        {"sigmaGuess negative", ok, {0.0, 10.0, -1.0}},
        {"sigmaGuess NaN", ok, {0.0, 10.0, kNaN}},
        {"sigmaGuess infinite", ok, {0.0, 10.0, kInf}},
        {"bad settings without shots", {}, {0.0, 10.0, 0.0}},
    };
    for (const Row& row : rows) EXPECT_TRUE(std::isnan(methods::NeyerNextLevel(row.s, true, row.settings))) << row.what;
}

}  // namespace
