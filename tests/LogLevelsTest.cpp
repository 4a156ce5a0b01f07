// Levels on the log scale: what is refused, and which results come back
// through exp and which stay in ln units.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "stats/LogLevels.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(LogLevels, RefusesLevelsAndLimitsWithoutALogarithm) {
    // Zero, a negative level, infinity and NaN have no finite logarithm.
    const struct {
        double bad;
    } rows[] = {{0}, {-2}, {kInf}, {kNaN}};
    for (const auto& row : rows) {
        series::Series s{{1, 2, row.bad}, {0, 1, 0}};
        // 99 is a sentinel. A refusal reports the index of the offending level, here the third.
        std::size_t index = 99;
        EXPECT_FALSE(stats::LevelsToLog(s, &index)) << row.bad;
        EXPECT_EQ(index, 2u);
        EXPECT_EQ(s.levels[0], 1) << "unchanged";
        stats::EvaluationSettings settings;
        settings.lower = row.bad, settings.upper = 10;
        EXPECT_FALSE(stats::LimitsToLog(settings));
        // A refused limit leaves the other limit at 10 as well.
        EXPECT_EQ(settings.upper, 10);
    }
    // 1 and e^2 become 0 and 2; the index argument can be left out.
    series::Series s{{1, std::exp(2.0)}, {0, 1}};
    ASSERT_TRUE(stats::LevelsToLog(s));
    EXPECT_EQ(s.levels[0], 0);
    EXPECT_NEAR(s.levels[1], 2, 1e-15);
}

TEST(LogLevels, LevelsComeBackThroughExpSpreadsStay) {
    stats::Evaluation e;
    e.results = {1, 0.5, 0.6, 1.2, 0.8, 0.3, 0.9, 1.7, 0.1};
    // The likelihood-ratio ends include -inf and inf, to show how infinities pass through exp.
    e.likelihoodRatio = {1.3, -kInf, 0.2, kInf, kInf, 0.05};
    e.calibrated.ends = {1.4, 0.7, 0.25, 1.1, 2, kNaN};
    e.calibrated.endErrors = {0.01, 0.02, 0.03, 0.04, 0.05, kNaN};
    const stats::Evaluation l = stats::EvaluationInLevels(e);
    const double levels[] = {l.results[stats::kMue], l.results[stats::kMueUpper], l.results[stats::kMueLower],
                             l.results[stats::kQuantileUpper], l.results[stats::kQuantileLower]};
    const double logs[] = {1, 1.2, 0.8, 1.7, 0.1};
    // Mue, its ends and both quantile ends are levels, so they come back through exp; the 1e-15
    // relative tolerance allows for rounding.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(levels[i], std::exp(logs[i]), 1e-15 * levels[i]) << i;
    // Sigma, its corrected value and its ends are spreads in ln units and stay as given.
    EXPECT_EQ(l.results[stats::kSigma], 0.5);
    EXPECT_EQ(l.results[stats::kSigmaCorrected], 0.6);
    EXPECT_EQ(l.results[stats::kSigmaLower], 0.3);
    EXPECT_EQ(l.results[stats::kSigmaUpper], 0.9);
    EXPECT_EQ(l.likelihoodRatio.mueLower, 0) << "an end at -inf is level 0";
    EXPECT_EQ(l.likelihoodRatio.quantileUpper, kInf);
    EXPECT_EQ(l.likelihoodRatio.sigmaLower, 0.2);
    // An error of a level end is scaled by exp of that end: 0.01 at 1.4 becomes 0.01*e^1.4, about
    // 0.0406. Sigma's errors stay as given.
    EXPECT_NEAR(l.calibrated.endErrors.mueUpper, 0.01 * std::exp(1.4), 1e-15);
    EXPECT_EQ(l.calibrated.endErrors.sigmaLower, 0.03);
    EXPECT_TRUE(std::isnan(l.calibrated.ends.quantileLower));

    // When stopped, a quantile end of -1 is a marker and is not passed through exp, which would
    // turn it into about 0.368.
    e.stopped = true;
    e.results[stats::kQuantileLower] = -1;
    EXPECT_EQ(stats::EvaluationInLevels(e).results[stats::kQuantileLower], -1) << "the stop marker stays";
}

}  // namespace
