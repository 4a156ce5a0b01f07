// Calibrated bounds: the same seed gives the same bits, a large fixed design
// gives back the chi-square cut-off, every end lies where the signed root
// equals its cut-off, a small series keeps its pinned ends, and a series
// without an estimate keeps its status and the likelihood-ratio ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "stats/CalibratedBounds.h"
#include "stats/Simulation.h"
#include "numeric/NormalDistribution.h"

namespace {

stats::EvaluationSettings Settings(double probability) {
    stats::EvaluationSettings settings;
    settings.lower = 0;
    settings.upper = 10;
    settings.confidence = 90;
    settings.probability = probability;
    return settings;
}

// A 20-shot test fired by the rule under Mue 5, Sigma 1.
series::Series FiredSeries(const stats::EvaluationSettings& settings) {
    stats::RandomStream random(2026, 3);
    return stats::FireTest(5, 1, settings, 20, random);
}

const double* Values(const stats::EndCutoffs& e) { return &e.mueUpper; }
const double* Values(const stats::LikelihoodRatioBounds& e) { return &e.mueUpper; }

// A test method given as a rule: the up-and-down rule given that way fires
// the very tests of the built-in one (the same draws, shot by shot), and a
// rule without a level ends the test there.
TEST(FireTest, ByALevelRule) {
    const stats::EvaluationSettings settings = Settings(90);
    const stats::LevelRule upAndDown = [&settings](const series::Series& s) { return stats::NextLevel(s, settings); };
    for (std::uint64_t run = 0; run < 20; ++run) {
        stats::RandomStream builtIn(11, run), byRule(11, run);
        const series::Series a = stats::FireTest(4.3, 0.7, settings, 25, builtIn);
        const series::Series b = stats::FireTest(4.3, 0.7, settings, 25, byRule, upAndDown);
        EXPECT_EQ(a.levels, b.levels) << "run " << run;
        EXPECT_EQ(a.outcomes, b.outcomes) << "run " << run;
    }
    const stats::LevelRule threeShots = [](const series::Series& s) { return s.levels.size() < 3 ? 5.0 : NAN; };
    stats::RandomStream random(11, 0);
    EXPECT_EQ(stats::FireTest(5, 1, settings, 25, random, threeShots).levels.size(), 3u);
}

TEST(CalibratedBounds, SameSeedSameBits) {
    const stats::EvaluationSettings settings = Settings(99.9);
    const series::Series s = FiredSeries(settings);
    const stats::CalibratedBounds first = stats::ComputeCalibratedBounds(s, settings, 100, 7);
    const stats::CalibratedBounds again = stats::ComputeCalibratedBounds(s, settings, 100, 7);
    const stats::CalibratedBounds otherSeed = stats::ComputeCalibratedBounds(s, settings, 100, 8);
    ASSERT_EQ(first.status, stats::EvaluationStatus::Ok);
    EXPECT_EQ(std::memcmp(&first.ends, &again.ends, sizeof first.ends), 0);
    EXPECT_EQ(std::memcmp(&first.cutoffErrors, &again.cutoffErrors, sizeof first.cutoffErrors), 0);
    EXPECT_NE(std::memcmp(&first.cutoffs, &otherSeed.cutoffs, sizeof first.cutoffs), 0);
}

// 400 shots, 50 at each of 8 levels around Mue 5, Sigma 1: close enough to
// the asymptotics that every calibrated cut-off is chi-square_1(C) within a
// few of its Monte-Carlo errors and the skew the signed roots of Sigma and of
// a quantile still have at this size (which moved one-sided cut-offs by up to
// a tenth over several seeds), and far from a wrong quantile level (C instead
// of (1 + C) / 2 gives 1.64 for 2.71) or a wrong sign (0).
TEST(CalibratedBounds, LargeFixedDesignGivesTheChiSquareCutoff) {
    const stats::EvaluationSettings settings = Settings(90);
    std::vector<double> levels;
    for (int i = 0; i < 400; ++i) levels.push_back(3.25 + 0.5 * (i % 8));
    const auto fire = [&levels](double mue, double sigma, stats::RandomStream& random) {
        series::Series s{levels, {}};
        for (double x : levels) s.outcomes.push_back(random.Uniform() < numeric::NormalCdf((x - mue) / sigma) ? 1 : 0);
        return s;
    };
    stats::RandomStream random(1, 0);
    const series::Series s = fire(5, 1, random);
    const stats::CalibratedBounds c = stats::ComputeCalibratedBounds(s, settings, 4000, 11, fire);
    ASSERT_EQ(c.status, stats::EvaluationStatus::Ok);
    ASSERT_EQ(c.replays, 4000);
    const double chiSquare = numeric::ChiSquare1Quantile(0.9);
    for (int k = 0; k < stats::kEndCount; ++k) {
        const double q = Values(c.cutoffs)[k], error = Values(c.cutoffErrors)[k];
        EXPECT_LT(error, 0.25) << stats::NamedEnds(c.ends)[k].name;
        EXPECT_NEAR(q, chiSquare, 4 * error + 0.1 * chiSquare) << stats::NamedEnds(c.ends)[k].name;
    }
}

// Each end is where the signed root at it is -sqrt(q) (an upper end) or
// +sqrt(q) (a lower end): the region search and the roots agree on the sign.
// The ends themselves are pinned.
TEST(CalibratedBounds, SmallSeriesPinnedWithItsRootsAtTheEnds) {
    const stats::EvaluationSettings settings = Settings(99.9);
    const series::Series s = FiredSeries(settings);
    const stats::CalibratedBounds c = stats::ComputeCalibratedBounds(s, settings, 200, 1);
    ASSERT_EQ(c.status, stats::EvaluationStatus::Ok);
    const double pinned[stats::kEndCount] = {5.5072453393525915, 4.3902640919195797, 0.31696012107419147,
                                             2.3476530626546621, 18.675642114864615, -4.679812057975445};
    for (int k = 0; k < stats::kEndCount; ++k) {
        EXPECT_NEAR(Values(c.ends)[k], pinned[k], 1e-9 * std::fabs(pinned[k])) << stats::NamedEnds(c.ends)[k].name;
    }

    const stats::Evaluation fit = stats::EvaluateSeries(s, settings, stats::StopAtOnce);
    const double mue = fit.results[stats::kMue], sigma = fit.results[stats::kSigma];
    const double zP = numeric::NormalQuantile(0.999);
    const auto roots = [&s](double m, double sd) {
        return stats::ComputeSignedRoots(s.levels.data(), s.outcomes.data(), static_cast<std::int32_t>(s.levels.size()),
                                         1, 99.9, m, sd);
    };
    const stats::LikelihoodRatioBounds& e = c.ends;
    const stats::EndCutoffs& q = c.cutoffs;
    const struct {
        const char* name;
        double root, expected;
    } rows[] = {
        {"mueUpper", roots(e.mueUpper, sigma).mue, -std::sqrt(q.mueUpper)},
        {"mueLower", roots(e.mueLower, sigma).mue, std::sqrt(q.mueLower)},
        {"sigmaLower", roots(mue, e.sigmaLower).sigma, std::sqrt(q.sigmaLower)},
        {"sigmaUpper", roots(mue, e.sigmaUpper).sigma, -std::sqrt(q.sigmaUpper)},
        {"quantileUpper", roots(e.quantileUpper - zP * sigma, sigma).quantileAtP, -std::sqrt(q.quantileUpper)},
        {"quantileLower", roots(e.quantileLower + zP * sigma, sigma).quantileAtOneMinusP, std::sqrt(q.quantileLower)},
    };
    for (const auto& row : rows) EXPECT_NEAR(row.root, row.expected, 1e-6) << row.name;
}

// No estimate, no truth to replay: the status, the chi-square ends of the
// likelihood ratio (Sigma's lower end 0 without overlap) and no Monte-Carlo
// error.
TEST(CalibratedBounds, SeriesWithoutEstimateKeepsItsStatus) {
    const stats::EvaluationSettings settings = Settings(90);
    const series::Series separated{{4, 6, 5, 7, 5.5}, {0, 1, 0, 1, 1}};
    const stats::CalibratedBounds c = stats::ComputeCalibratedBounds(separated, settings, 100, 1);
    EXPECT_EQ(c.status, stats::EvaluationStatus::NoOverlap);
    EXPECT_EQ(c.replays, 0);
    const stats::Evaluation e = stats::EvaluateSeries(separated, settings, stats::StopAtOnce);
    EXPECT_EQ(std::memcmp(&c.ends, &e.likelihoodRatio, sizeof c.ends), 0);
    EXPECT_EQ(c.ends.sigmaLower, 0);
    for (int k = 0; k < stats::kEndCount; ++k) EXPECT_TRUE(std::isnan(Values(c.cutoffErrors)[k]));
}

}  // namespace
