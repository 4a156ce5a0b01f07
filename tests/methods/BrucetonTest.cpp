// Bruceton's staircase and the rounding to the apparatus's resolution, each
// one table of rows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "methods/TestMethods.h"

namespace {

// NaN in the expected column marks a row that should give no level; such rows are checked with
// isnan, since NaN never compares equal to anything.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Traced from the rows with start 5 and step 0.5: no shots give the start, 5; a response at 5
// gives 4.5; a non-response at 4.5 gives 5. With responseIsOne false, code 0 is the response, so 0
// at 4.5 gives 4. The step is taken from the last level actually fired: a response at 4.3 gives
// 3.8.
TEST(Bruceton, StepsDownAfterAResponseAndUpAfterANonResponse) {
    struct Row {
        const char* name;
        series::Series s;
        bool responseIsOne;
        methods::BrucetonSettings settings;
        double expected;  // NaN: no level
    };
    const Row rows[] = {
        {"first shot at the start", {}, true, {5, 0.5}, 5},
        {"down after a response", {{5}, {1}}, true, {5, 0.5}, 4.5},
        {"up after a non-response", {{5, 4.5}, {1, 0}}, true, {5, 0.5}, 5},
        {"polarity 0: code 0 is the response", {{5, 4.5}, {1, 0}}, false, {5, 0.5}, 4},
        {"from the level fired, not the ladder", {{5, 4.3}, {1, 1}}, true, {5, 0.5}, 3.8},
        {"any code but 0 is a 1", {{5}, {7}}, true, {5, 0.5}, 4.5},
        {"step 0", {}, true, {5, 0}, kNaN},
        {"negative step", {{5}, {1}}, true, {5, -0.5}, kNaN},
        {"start not finite", {}, true, {kNaN, 0.5}, kNaN},
        {"last level not finite", {{kInf}, {1}}, true, {5, 0.5}, kNaN},
        {"unequal lengths", {{5, 4.5}, {1}}, true, {5, 0.5}, kNaN},
        {"a step past the largest double", {{1.7e308}, {0}}, true, {5, 1e308}, kNaN},
    };
    for (const Row& row : rows) {
        const double got = methods::BrucetonNextLevel(row.s, row.responseIsOne, row.settings);
        if (std::isnan(row.expected)) {
            EXPECT_TRUE(std::isnan(got)) << row.name << ": " << got;
        } else {
            // The comparison is exact, so the level must come out as last level plus or minus
            // step, with no further rounding.
            EXPECT_EQ(got, row.expected) << row.name;
        }
    }
}

// Halves round away from zero: 4.25 at 0.5 gives 4.5 and -4.25 gives -4.5, while 4.24 gives 4.0. A
// resolution of 0 returns the level unchanged. 0.3 + 1e-9 at 0.1 must give exactly 0.3. 1e300 at
// 1e-10 must stay 1e300, although 1e300 / 1e-10 overflows a double. A negative, NaN or infinite
// resolution, or a level that is not finite, gives NaN.
TEST(Resolution, RoundsToTheNearestMultiple) {
    struct Row {
        double level, resolution, expected;  // expected NaN: no level
    };
    const Row rows[] = {
        {4.37, 0, 4.37},    {4.37, 0.5, 4.5},   {4.24, 0.5, 4.0},  {4.25, 0.5, 4.5}, {-4.25, 0.5, -4.5},
        {123.4, 10, 120},   {0.0123, 0.001, 0.012}, {0.7, 0.1, 0.7}, {0.3 + 1e-9, 0.1, 0.3}, {2.675, 0.25, 2.75},
        {1e300, 1e-10, 1e300},
        {4.37, -0.5, kNaN}, {4.37, kNaN, kNaN}, {4.37, kInf, kNaN}, {kNaN, 0.5, kNaN}, {kInf, 0.5, kNaN},
    };
    for (const Row& row : rows) {
        const double got = methods::RoundToResolution(row.level, row.resolution);
        if (std::isnan(row.expected)) {
            EXPECT_TRUE(std::isnan(got)) << row.level << " at " << row.resolution << ": " << got;
        } else {
            EXPECT_EQ(got, row.expected) << row.level << " at " << row.resolution;
        }
    }
}

}  // namespace
