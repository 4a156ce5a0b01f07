// 3pod (Wu and Tian 2014): each phase on a short series, the paper's worked
// example (its table 1) shot by shot, and the inputs that give no level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "methods/TestMethods.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The paper's example: Mue within (0, 22), Sigma guessed 3, x_0.9 wanted,
// n1 = 15 shots for Phases I and II of which Phase I took 9, so 6 for Phase
// II, and 15 for Phase III.
const methods::ThreePodSettings kExample = {0, 22, 3, 90, 6, 15};

// The first n shots of the paper's table 1.
series::Series ExampleShots(int n) {
    static const double levels[] = {5.5,  16.5, 11,   13.8, 10.1, 14.7, 10.4, 11.7, 9.7,  7.3,
                                    7.8,  8.1,  12.2, 8.5,  11.8, 11.7106, 11.4896, 11.2980, 12.3899,
                                    12.2393, 12.1033, 11.9796, 11.8660, 11.7612, 11.6638, 11.5730,
                                    11.4878, 11.4077, 11.3321, 11.2605};
    static const std::uint8_t outcomes[] = {0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 1,
                                            1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    return {std::vector<double>(levels, levels + n), std::vector<std::uint8_t>(outcomes, outcomes + n)};
}

series::Series With(series::Series s, double level, std::uint8_t outcome) {
    s.levels.push_back(level);
    s.outcomes.push_back(outcome);
    return s;
}

TEST(ThreePod, EachPhaseFollowsThePapersRules) {
    struct Row {
        const char* name;
        series::Series s;
        bool responseIsOne;
        methods::ThreePodSettings settings;
        double expected, tolerance;
    };
    const methods::ThreePodSettings paper = kExample;
    const Row rows[] = {
        // I1: 3/4 lower + 1/4 upper, then 1/4 lower + 3/4 upper.
        {"I1 first", {}, true, paper, 5.5, 0},
        {"I1 second", {{5.5}, {0}}, true, paper, 16.5, 0},
        // I1(i): upper + 1.5 sg, upper + 3 sg, then 1.5 sg above the last fired.
        {"I1(i) first step up", {{5.5, 16.5}, {0, 0}}, true, paper, 26.5, 0},
        {"I1(i) second step up", {{5.5, 16.5, 26.5}, {0, 0, 0}}, true, paper, 31, 0},
        {"I1(i) on from the level fired", {{5.5, 16.5, 26.5, 31.2}, {0, 0, 0, 0}}, true, paper, 35.7, 1e-12},
        // I1(ii): the mirror image below lower.
        {"I1(ii) first step down", {{5.5, 16.5}, {1, 1}}, true, paper, -4.5, 0},
        {"I1(ii) third step down", {{5.5, 16.5, -4.5, -9}, {1, 1, 1, 1}}, true, paper, -13.5, 0},
        // I1(iv): lower - 3 sg and upper + 3 sg, then I2 finds the overlap
        // (5.5, 16.5) and I3 a single shot at its middle, as it is wider than sg.
        {"I1(iv) below", {{5.5, 16.5}, {1, 0}}, true, paper, -9, 0},
        {"I1(iv) above", {{5.5, 16.5, -9}, {1, 0, 0}}, true, paper, 31, 0},
        {"I3 wide overlap: its middle", {{5.5, 16.5, -9, 31}, {1, 0, 0, 1}}, true, paper, 11, 0},
        // I2(i)(b): the fit at Sigma = sg, while the gap is at least 1.5 sg.
        {"I2(b) symmetric: the middle", {{5.5, 16.5}, {0, 1}}, true, paper, 11, 1e-9},
        {"I2(b) two non-responses", {{5.5, 16.5, 11}, {0, 1, 0}}, true, paper, 13.783586, 1e-5},
        {"polarity 0", {{5.5, 16.5, 11}, {1, 0, 1}}, false, paper, 13.783586, 1e-5},
        {"any code but 0 is a 1", {{5.5, 16.5, 11}, {0, 7, 0}}, true, paper, 13.783586, 1e-5},
        // I2(i)(c): gap 16.5 - 12.2 < 4.5 and more non-responses: m1 + 0.3 sg,
        // then M0 - 0.3 sg; without overlap I2(ii) sets sg to 2, the gap 4.3
        // is again at least 1.5 sg and (b) fits at Sigma 2.
        {"I2(c) above m1", {{5.5, 16.5, 11, 12.2}, {0, 1, 0, 0}}, true, paper, 17.4, 1e-12},
        {"I2(c) below M0", {{5.5, 16.5, 11, 12.2, 17.4}, {0, 1, 0, 0, 1}}, true, paper, 11.3, 1e-12},
        {"I2(ii) then (b) at 2/3 sg", {{5.5, 16.5, 11, 12.2, 17.4, 11.3}, {0, 1, 0, 0, 1, 0}}, true, paper,
         14.506939, 1e-5},
        // I3: the overlap (11.3, 12.2) is narrower than sg: its middle 11.75
        // + 0.5 sg, then - 0.5 sg from the middle as it was, though the first
        // shot moved M0.
        {"I3 narrow: above", {{5.5, 16.5, 11, 12.2, 17.4, 11.3}, {0, 1, 0, 0, 1, 1}}, true, paper, 13.25, 1e-12},
        {"I3 narrow: below", {{5.5, 16.5, 11, 12.2, 17.4, 11.3, 13.25}, {0, 1, 0, 0, 1, 1, 0}}, true, paper,
         10.25, 1e-12},
        // II: after the example's Phase I the fit is Mue 9.97262, Sigma
        // 2.07045; the added shot at z = -1.3077 maximises the determinant.
        {"II D-optimal", ExampleShots(9), true, paper, 7.265087, 1e-4},
        // III: without Phase II the fit's x_p (eq. 8) at once; x_0.5 is Mue.
        {"III at once: x_0.9", ExampleShots(9), true, {0, 22, 3, 90, 0, 15}, 12.626012, 1e-4},
        {"III at once: x_0.5", ExampleShots(9), true, {0, 22, 3, 50, 0, 15}, 9.972619, 1e-4},
        // III after the example's 15 shots: fit Mue 10.22301, Sigma 1.16190;
        // tau_1^2 of eq. 8a is 0.876, raised to 2.34286; beta = 0.5 / Sigma.
        {"III start", ExampleShots(15), true, paper, 11.712047, 1e-4},
        {"III step after a response", ExampleShots(16), true, paper, 11.489739, 1e-4},
        {"III step after a non-response", With(ExampleShots(15), 11.7106, 0), true, paper, 13.042316, 1e-4},
        // Past the planned shots the sequence goes on: with no Phase III
        // planned, the level after Phase II is still the estimate of x_p.
        {"past the plan", ExampleShots(15), true, {0, 22, 3, 90, 6, 0}, 11.712047, 1e-4},
    };
    for (const Row& row : rows) {
        const double got = methods::ThreePodNextLevel(row.s, row.responseIsOne, row.settings);
        EXPECT_NEAR(got, row.expected, row.tolerance) << row.name;
    }
}

// Table 1 of the paper, each level from the shots before it. Levels of
// Phases I and II are printed to one decimal, so they match to 0.05. Those of
// Phase III to four, but the paper fitted its unrounded levels of Phase II:
// its start x_16 differs from the fit of the printed ones by 0.0015, and each
// step after it, from the printed level before, by up to 0.0002.
TEST(ThreePod, ReproducesThePapersExample) {
    static const double next[] = {5.5,     16.5,    11,      13.8,    10.1,    14.7,    10.4,    11.7,
                                  9.7,     7.3,     7.8,     8.1,     12.2,    8.5,     11.8,    11.7106,
                                  11.4896, 11.2980, 12.3899, 12.2393, 12.1033, 11.9796, 11.8660, 11.7612,
                                  11.6638, 11.5730, 11.4878, 11.4077, 11.3321, 11.2605, 11.1925};
    for (int n = 0; n <= 30; ++n) {
        const double tolerance = n < 15 ? 0.05 : n == 15 ? 2e-3 : 3e-4;
        EXPECT_NEAR(methods::ThreePodNextLevel(ExampleShots(n), true, kExample), next[n], tolerance)
            << "shot " << n + 1;
    }
}

TEST(ThreePod, InputsItCannotWorkWithGiveNaN) {
    struct Row {
        const char* name;
        series::Series s;
        methods::ThreePodSettings settings;
    };
    const Row rows[] = {
        {"a level NaN", {{5.5, kNaN}, {0, 1}}, kExample},
        {"a level infinite", {{-kInf}, {0}}, kExample},
        {"lower equal to upper", {}, {22, 22, 3, 90, 6, 15}},
        {"lower above upper", {}, {22, 0, 3, 90, 6, 15}},
        {"lower NaN", {}, {kNaN, 22, 3, 90, 6, 15}},
        {"upper infinite", {}, {0, kInf, 3, 90, 6, 15}},
        {"sigmaGuess 0", {}, {0, 22, 0, 90, 6, 15}},
        {"sigmaGuess negative", {}, {0, 22, -3, 90, 6, 15}},
        {"sigmaGuess NaN", {}, {0, 22, kNaN, 90, 6, 15}},
        {"sigmaGuess infinite", {}, {0, 22, kInf, 90, 6, 15}},
        {"probability 0", {}, {0, 22, 3, 0, 6, 15}},
        {"probability 100", {}, {0, 22, 3, 100, 6, 15}},
        {"probability NaN", {}, {0, 22, 3, kNaN, 6, 15}},
        {"phaseTwoShots negative", ExampleShots(9), {0, 22, 3, 90, -1, 15}},
        {"phaseThreeShots negative", {}, {0, 22, 3, 90, 6, -1}},
        {"unequal lengths", {{5.5, 16.5}, {0}}, kExample},
        {"a step past the largest double", {{1e308, 1.7e308}, {0, 0}}, {0, 1.7e308, 1e308, 90, 6, 15}},
    };
    for (const Row& row : rows) {
        const double got = methods::ThreePodNextLevel(row.s, true, row.settings);
        EXPECT_TRUE(std::isnan(got)) << row.name << ": " << got;
    }
}

}  // namespace
