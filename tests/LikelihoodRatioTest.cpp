// The status of an evaluation and the likelihood-ratio bounds: one series per
// status, the six ends against a slow brute-force profile likelihood written
// here from scratch, series without overlap, and inputs that must neither hang
// nor give nonsense.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "stats/EvaluationStatus.h"
#include "stats/LikelihoodRatioBounds.h"
#include "engine/ResultStages.h"
#include "tests/common/TestSupport.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Parallel arrays, one entry per shot. responseValue is the outcome code that counts as a
// response: 1 unless a row sets 0 for inverted codes.
struct Series {
    std::vector<double> levels;
    std::vector<std::uint8_t> outcomes;
    std::uint8_t responseValue = 1;
};

// The status as the export finds it: the engine's fit, stopped where it would ask.
stats::EvaluationStatus StatusOf(const Series& s) {
    Vandrix record;
    FillRecord(record, s.levels, s.outcomes, s.responseValue, 0, 10);
    bool stopped = false;
    // An empty series is classified without fitting. Otherwise the callback answers Stop to every
    // runaway, so the fit ends without asking and Aborted becomes the stopped flag.
    if (!s.levels.empty()) {
        stopped = FitMueSigma(record, [](const RunawayState&) { return RunawayAnswer::Stop; }).Aborted;
    }
    // The classifier gets the series, the stopped flag and the fitted Mue and Sigma together.
    return stats::ClassifyEvaluation(s.levels.data(), s.outcomes.data(), static_cast<std::int32_t>(s.levels.size()),
                                     s.responseValue, stopped, record.Mue, record.Sigma);
}

TEST(EvaluationStatus, OneSeriesPerStatus) {
    using stats::EvaluationStatus;
    struct Row {
        const char* name;
        Series series;
        EvaluationStatus expected;
        const char* word;
    };
    // Touching still counts as no overlap: the highest non-response (5) equals the lowest response
    // (5) instead of exceeding it. One level with both outcomes counts the same way. In the
    // reversed row, responses at 4, 5, 4 and 6 lie below non-responses at 5, 6 and 7, so the
    // outcomes overlap but Sigma comes out non-positive.
    const Row rows[] = {
        {"worked example", {{4, 6, 5, 7, 6, 5, 4, 6}, {0, 1, 0, 1, 1, 1, 0, 0}}, EvaluationStatus::Ok, "ok"},
        {"inverted codes, polarity 0", {{4, 6, 5, 7, 6, 5, 4, 6}, {1, 0, 1, 0, 0, 0, 1, 1}, 0},
         EvaluationStatus::Ok, "ok"},
        {"no shots", {{}, {}}, EvaluationStatus::Empty, "empty"},
        {"separated", {{4, 6, 5, 7}, {0, 1, 0, 1}}, EvaluationStatus::NoOverlap, "no-overlap"},
        {"touching at one level", {{4, 5, 5, 6}, {0, 1, 0, 1}}, EvaluationStatus::NoOverlap, "no-overlap"},
        {"responses only", {{4, 6}, {1, 1}}, EvaluationStatus::NoOverlap, "no-overlap"},
        {"one level, both outcomes", {{5, 5}, {1, 0}}, EvaluationStatus::NoOverlap, "no-overlap"},
        {"responses below non-responses", {{4, 5, 6, 7, 4, 5, 6, 7}, {1, 1, 0, 0, 1, 0, 1, 0}},
         EvaluationStatus::SigmaNotPositive, "sigma-not-positive"},
        {"runaway fit", {{5, 6, 4, 5}, {1, 0, 0, 1}}, EvaluationStatus::Stopped, "stopped"},
        {"a level that is no number", {{4, 6, 5, 7, 6, 5, 4, 6, kNaN}, {0, 1, 0, 1, 1, 1, 0, 0, 1}},
         EvaluationStatus::NotFinite, "not-finite"},
    };
    for (const Row& row : rows) {
        const EvaluationStatus status = StatusOf(row.series);
        EXPECT_EQ(status, row.expected) << row.name;
        // StatusName gives the word for each status, compared as text.
        EXPECT_STREQ(stats::StatusName(status), row.word) << row.name;
    }
}

// ---------------------------------------------------------------------------
// A brute-force profile likelihood: golden-section searches over a grid, with
// log Phi from the C library's erfc. Slow and simple on purpose.

double LogPhi(double u) {
    // Phi(u) = erfc(-u/sqrt 2)/2. At u = -30 that is about 5e-198, still representable, while erfc
    // underflows to 0 not far below, where the log would be -inf.
    if (u > -30) return std::log(0.5 * std::erfc(-u / std::sqrt(2.0)));
    // Asymptotic series of the Mills ratio, far beyond any series used here.
    const double u2 = u * u;
    // log Phi(u) is about -u^2/2 - log(-u) - log(2 pi)/2 + log(1 - 1/u^2 + 3/u^4), with the
    // correction terms kept inside log1p.
    return -0.5 * u2 - std::log(-u) - 0.5 * std::log(2 * M_PI) + std::log1p(-1 / u2 + 3 / (u2 * u2));
}

double LogLikelihood(const Series& s, double mue, double sigma) {
    double l = 0;
    for (std::size_t i = 0; i < s.levels.size(); ++i) {
        // A response contributes Phi((x - Mue)/Sigma) and a non-response Phi(-(x - Mue)/Sigma),
        // which is 1 minus the former, so the chance of a response rises with the level.
        const double sign = s.outcomes[i] == s.responseValue ? 1 : -1;
        l += LogPhi(sign * (s.levels[i] - mue) / sigma);
    }
    return l;
}

// The maximum of a unimodal f on [lo, hi]: a grid to find the peak, then
// golden sections around it.
double MaximiseUnimodal(const std::function<double(double)>& f, double lo, double hi, double* argmax = nullptr) {
    // 401 evaluations on an even grid locate the peak to within one cell before refining; for a
    // unimodal f the maximum lies within one cell of the best grid point.
    const int grid = 400;
    int best = 0;
    double bestValue = -kInf;
    for (int i = 0; i <= grid; ++i) {
        const double v = f(lo + (hi - lo) * i / grid);
        if (v > bestValue) {
            bestValue = v;
            best = i;
        }
    }
    // The bracket is one cell on each side of the best point, clamped at the ends. With lo = -25
    // and hi = 12, a best index of 0 gives [-25, -24.9075].
    double a = lo + (hi - lo) * std::max(0, best - 1) / grid, b = lo + (hi - lo) * std::min(grid, best + 1) / grid;
    const double r = (std::sqrt(5.0) - 1) / 2;
    double c = b - r * (b - a), d = a + r * (b - a), fc = f(c), fd = f(d);
    // Each step keeps 0.618 of the bracket, so 200 steps would shrink it by about 1e-42. The
    // relative tolerance of 1e-14, absolute when |a| is below 1, ends the loop first.
    for (int i = 0; i < 200 && b - a > 1e-14 * std::max(1.0, std::fabs(a)); ++i) {
        if (fc > fd) {
            // If f(c) is larger, the peak lies in [a, d]: the old c becomes the new d, so each
            // step costs only one new evaluation.
            b = d, d = c, fd = fc, c = b - r * (b - a), fc = f(c);
        } else {
            a = c, c = d, fc = fd, d = a + r * (b - a), fd = f(d);
        }
    }
    // The value is the largest seen among the midpoint, the last two probes and the grid best, so
    // a peak at a grid end isn't lost. argmax is still the midpoint even when the value came from
    // elsewhere.
    const double x = 0.5 * (a + b), v = std::max({f(x), fc, fd, bestValue});
    if (argmax) *argmax = x;
    return v;
}

struct BruteForce {
    Series s;
    double lo, hi, range;

    // min_element and max_element are dereferenced, so the series must not be empty. The range
    // sets the scale for the Sigma searches.
    explicit BruteForce(Series series) : s(std::move(series)) {
        lo = *std::min_element(s.levels.begin(), s.levels.end());
        hi = *std::max_element(s.levels.begin(), s.levels.end());
        range = hi - lo;
    }
    // Profiles over log Sigma (Mue or a quantile level fixed) or over Mue (Sigma fixed).
    double ProfileAt(double level, double z) const {
        return MaximiseUnimodal(
            [&](double logSigma) {
                const double sigma = range * std::exp(logSigma);
                return LogLikelihood(s, level - z * sigma, sigma);
            },
            -25, 12);
    }
    // Mue is searched over the level span widened by 20 ranges on each side.
    double ProfileSigma(double sigma) const {
        return MaximiseUnimodal([&](double mue) { return LogLikelihood(s, mue, sigma); }, lo - 20 * range,
                                hi + 20 * range);
    }
    // The end of {theta : g(theta) >= level} from inside towards outside, by bisection.
    static double End(const std::function<double(double)>& g, double level, double inside, double outside) {
        // The function must be at least level at inside and below it at outside. 100 halvings
        // shrink any bracket far below a double's resolution; if the level is never crossed, the
        // result ends up next to outside.
        for (int i = 0; i < 100; ++i) {
            const double mid = 0.5 * (inside + outside);
            (g(mid) >= level ? inside : outside) = mid;
        }
        return 0.5 * (inside + outside);
    }
};

struct BoundsCase {
    const char* name;
    Series series;
    double confidence, probability;
};

// Lets gtest print the case's name instead of its bytes when it shows a parameter.
void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }

// 30 shots of an up-and-down test around a threshold drifting between 5 and 6.
Series ThirtyShots(double unit) {
    Series s;
    std::uint32_t state = 7;
    for (int i = 0; i < 30; ++i) {
        // A 32-bit linear congruential step that wraps around, seeded with 7, so every call builds
        // the same series.
        state = state * 1664525u + 1013904223u;
        // Levels run from 3.00 to 6.99 in steps of 0.01 and thresholds from 5.00 to 5.99; a shot
        // responds when its level reaches its threshold.
        const double level = 3 + static_cast<double>((state >> 8) % 400) / 100;
        s.levels.push_back(level * unit);
        // The outcome is decided on the unscaled level, so every unit gives the same outcomes with
        // only the levels multiplied.
        s.outcomes.push_back(level >= 5 + static_cast<double>((state >> 20) % 100) / 100 ? 1 : 0);
    }
    return s;
}

// Confidence and probability are percentages.
const BoundsCase kBoundsCases[] = {
    {"worked example", {{4, 6, 5, 7, 6, 5, 4, 6}, {0, 1, 0, 1, 1, 1, 0, 0}}, 90, 90},
    {"worked example, polarity 0", {{4, 6, 5, 7, 6, 5, 4, 6}, {1, 0, 1, 0, 0, 0, 1, 1}, 0}, 90, 90},
    {"30 shots", ThirtyShots(1), 90, 90},
    {"30 shots at 95 and 99.9", ThirtyShots(1), 95, 99.9},
    {"30 shots in units of 1e5", ThirtyShots(1e5), 90, 90},
    {"30 shots in units of 1e-6", ThirtyShots(1e-6), 90, 90},
};

class LikelihoodRatioTable : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(LikelihoodRatioTable, AgreesWithBruteForceProfile) {
    const BoundsCase& c = GetParam();
    const BruteForce brute(c.series);
    const stats::LikelihoodRatioBounds b = stats::ComputeLikelihoodRatioBounds(
        c.series.levels.data(), c.series.outcomes.data(), static_cast<std::int32_t>(c.series.levels.size()),
        c.series.responseValue, c.confidence, c.probability);

    // The maximum and where it is.
    double mueHat = 0;
    // Mue's maximum is searched only between the lowest and highest level.
    const double lmax = MaximiseUnimodal([&](double m) { return brute.ProfileAt(m, 0); }, brute.lo, brute.hi, &mueHat);
    double logSigmaHat = 0;
    MaximiseUnimodal([&](double ls) { return LogLikelihood(c.series, mueHat, brute.range * std::exp(ls)); }, -25, 12,
                     &logSigmaHat);
    const double sigmaHat = brute.range * std::exp(logSigmaHat);
    const stats::ProbitFit fit = stats::FitProbit(c.series.levels.data(), c.series.outcomes.data(),
                                                  static_cast<std::int32_t>(c.series.levels.size()),
                                                  c.series.responseValue);
    // The brute-force ends are bisected outward from an interior maximum, so the comparison means
    // nothing without one.
    ASSERT_TRUE(fit.interior);
    // Tolerances are relative to the range or to Sigma, so the scaled cases pass the same check.
    EXPECT_NEAR(fit.mue, mueHat, 1e-6 * brute.range);
    EXPECT_NEAR(fit.sigma, sigmaHat, 1e-6 * sigmaHat);
    // chi-square_1 quantile from the normal one: erfc's inverse by bisection.
    const double tail = (100 - c.confidence) / 200;
    // -Phi(x) falls from 0 at -40 to -0.5 at 0, so End finds Phi(z) = tail: z = -1.645 for 90, and
    // z^2 = 2.7055 is the chi-square quantile with one degree of freedom.
    const double z = BruteForce::End([](double x) { return -0.5 * std::erfc(-x / std::sqrt(2.0)); }, -tail, -40, 0);
    // The compared set holds every value whose profile stays at or above lmax - z^2/2.
    const double level = lmax - 0.5 * z * z;
    // One-sided: probability 90 gives Phi(x) = 0.1, so x = -1.2816 and zP = 1.2816.
    const double zP = -BruteForce::End([&](double x) { return -0.5 * std::erfc(-x / std::sqrt(2.0)); },
                                       -(100 - c.probability) / 100, -40, 0);

    const double far = 50 * brute.range;
    const auto mue = [&](double m) { return brute.ProfileAt(m, 0); };
    // The upper quantile Mue + zP*Sigma and the lower one Mue - zP*Sigma, each profiled by holding
    // that level fixed.
    const auto xP = [&](double t) { return brute.ProfileAt(t, zP); };
    const auto x1P = [&](double t) { return brute.ProfileAt(t, -zP); };
    const auto sigma = [&](double s) { return brute.ProfileSigma(s); };
    const struct {
        const char* name;
        double got, expected;
    } ends[] = {
        {"mueLower", b.mueLower, BruteForce::End(mue, level, mueHat, mueHat - far)},
        {"mueUpper", b.mueUpper, BruteForce::End(mue, level, mueHat, mueHat + far)},
        {"sigmaLower", b.sigmaLower, BruteForce::End(sigma, level, sigmaHat, 0)},
        {"sigmaUpper", b.sigmaUpper, BruteForce::End(sigma, level, sigmaHat, 50 * sigmaHat)},
        {"quantileUpper", b.quantileUpper, BruteForce::End(xP, level, mueHat + zP * sigmaHat, mueHat + far)},
        {"quantileLower", b.quantileLower, BruteForce::End(x1P, level, mueHat - zP * sigmaHat, mueHat - far)},
    };
    for (const auto& e : ends) {
        // Each end must match to 1e-6 relative.
        EXPECT_NEAR(e.got, e.expected, 1e-6 * std::fabs(e.expected)) << e.name;
    }
}

INSTANTIATE_TEST_SUITE_P(LikelihoodRatio, LikelihoodRatioTable, ::testing::ValuesIn(kBoundsCases), RowName());

// Without overlap the supremum is reached as Sigma -> 0: Sigma's lower end is
// 0, and the other ends are finite or infinite as the binomial limits say.
TEST(LikelihoodRatio, SeriesWithoutOverlap) {
    struct Row {
        const char* name;
        Series series;
        stats::LikelihoodRatioBounds expected;  // NaN: finite, checked by brute force below
    };
    // The expected bounds are braced in the struct's declaration order, and want reads them back
    // by name, so the comparison doesn't depend on that order.
    const Row rows[] = {
        {"separated", {{4, 6, 5, 7}, {0, 1, 0, 1}}, {kNaN, kNaN, 0, kNaN, kNaN, kNaN}},
        {"touching at one level", {{4, 5, 5, 6}, {0, 1, 0, 1}}, {kNaN, kNaN, 0, kNaN, kNaN, kNaN}},
        {"responses only", {{4, 6}, {1, 1}}, {kNaN, -kInf, 0, kInf, kInf, -kInf}},
        {"one shot", {{5}, {1}}, {kInf, -kInf, 0, kInf, kInf, -kInf}},
        {"one level, both outcomes", {{5, 5, 5}, {1, 0, 1}}, {kInf, -kInf, 0, kInf, kInf, -kInf}},
    };
    for (const Row& row : rows) {
        const Series& s = row.series;
        const stats::LikelihoodRatioBounds b = stats::ComputeLikelihoodRatioBounds(
            s.levels.data(), s.outcomes.data(), static_cast<std::int32_t>(s.levels.size()), 1, 90, 90);
        const double got[6] = {b.mueLower, b.mueUpper, b.sigmaLower, b.sigmaUpper, b.quantileUpper, b.quantileLower};
        const double want[6] = {row.expected.mueLower,   row.expected.mueUpper,      row.expected.sigmaLower,
                                row.expected.sigmaUpper, row.expected.quantileUpper, row.expected.quantileLower};
        // None of these series gives the probit fit an interior maximum.
        EXPECT_FALSE(stats::FitProbit(s.levels.data(), s.outcomes.data(), static_cast<std::int32_t>(s.levels.size()), 1)
                         .interior)
            << row.name;
        for (int i = 0; i < 6; ++i) {
            // NaN in a row means only finiteness is checked; the infinities and Sigma's zero lower
            // end are compared exactly.
            if (std::isnan(want[i])) {
                EXPECT_TRUE(std::isfinite(got[i])) << row.name << ", end " << i << " = " << got[i];
            } else {
                EXPECT_EQ(got[i], want[i]) << row.name << ", end " << i;
            }
        }
    }

    // The separated series against the brute force: l_max is 0 there.
    const BruteForce brute(rows[0].series);
    const stats::LikelihoodRatioBounds b =
        stats::ComputeLikelihoodRatioBounds(rows[0].series.levels.data(), rows[0].series.outcomes.data(), 4, 1, 90, 90);
    // With separated outcomes the likelihood tends to 1 as Sigma goes to 0, so lmax is 0 and the
    // level is just -z^2/2, with the 90% chi-square quantile that the table test derives.
    const double level = -0.5 * 2.705543454095404;
    const auto mue = [&](double m) { return brute.ProfileAt(m, 0); };
    // 5.5 lies between the last non-response level 5 and the first response level 6, inside the
    // set; 0 and 11 lie outside it. Each tolerance scales with a level near that end.
    EXPECT_NEAR(b.mueLower, BruteForce::End(mue, level, 5.5, 0), 1e-6 * 5);
    EXPECT_NEAR(b.mueUpper, BruteForce::End(mue, level, 5.5, 11), 1e-6 * 6);
    // Sigma's upper end is bisected from 1e-6, close to the supremum at Sigma going to 0.
    EXPECT_NEAR(b.sigmaUpper, BruteForce::End([&](double s) { return brute.ProfileSigma(s); }, level, 1e-6, 100),
                1e-6 * b.sigmaUpper);
}

// Inputs at the edges: each ends (the test would hang otherwise), gives NaN
// only where it must, and ordered ends.
TEST(LikelihoodRatio, EdgeInputsEndWithOrderedBounds) {
    struct Row {
        const char* name;
        Series series;
        double confidence, probability;
        bool allNaN;
    };
    Series many, manyEqual, huge, tiny;
    // Seed 11 gives levels from 10.00 to 30.00 and thresholds from 18.00 to 26.00, each in steps
    // of 0.01.
    std::uint32_t state = 11;
    for (int i = 0; i < 500; ++i) {
        state = state * 1664525u + 1013904223u;
        const double level = 10 + static_cast<double>((state >> 8) % 2001) / 100;
        many.levels.push_back(level);
        many.outcomes.push_back(level >= 18 + static_cast<double>((state >> 20) % 801) / 100 ? 1 : 0);
        // All 500 shots at 7.25, with a response at every third one: 167 of them.
        manyEqual.levels.push_back(7.25);
        manyEqual.outcomes.push_back(i % 3 == 0 ? 1 : 0);
        // huge and tiny reuse the outcomes of many, with its levels scaled by 1e300 and 1e-300.
        huge.levels.push_back(level * 1e300);
        huge.outcomes.push_back(many.outcomes.back());
        tiny.levels.push_back(level * 1e-300);
        tiny.outcomes.push_back(many.outcomes.back());
    }
    const Row rows[] = {
        {"500 overlapping shots", many, 90, 90, false},
        {"500 shots at one level", manyEqual, 90, 90, false},
        {"levels near the largest doubles", huge, 90, 90, false},
        {"levels near the smallest normal doubles", tiny, 90, 90, false},
        {"responses below non-responses", {{4, 5, 6, 7, 4, 5, 6, 7}, {1, 1, 0, 0, 1, 0, 1, 0}}, 90, 90, false},
        {"runaway fit", {{5, 6, 4, 5}, {1, 0, 0, 1}}, 99.99, 99.99, false},
        {"no shots", {{}, {}}, 90, 90, true},
        {"infinite level", {{4, kInf}, {0, 1}}, 90, 90, true},
        {"confidence out of range", {{4, 6, 5, 7, 6, 5, 4, 6}, {0, 1, 0, 1, 1, 1, 0, 0}}, 50, 90, true},
        {"probability NaN", {{4, 6, 5, 7, 6, 5, 4, 6}, {0, 1, 0, 1, 1, 1, 0, 0}}, 90, kNaN, true},
    };
    for (const Row& row : rows) {
        const Series& s = row.series;
        const stats::LikelihoodRatioBounds b =
            stats::ComputeLikelihoodRatioBounds(s.levels.data(), s.outcomes.data(),
                                                static_cast<std::int32_t>(s.levels.size()), 1, row.confidence,
                                                row.probability);
        const double got[6] = {b.mueLower, b.mueUpper, b.sigmaLower, b.sigmaUpper, b.quantileUpper, b.quantileLower};
        for (int i = 0; i < 6; ++i) {
            // Rows flagged allNaN must give NaN for every end, and the other rows none at all.
            EXPECT_EQ(std::isnan(got[i]), row.allNaN) << row.name << ", end " << i << " = " << got[i];
        }
        // The ordering must hold even with infinite ends, and Sigma's lower end is never below 0.
        if (row.allNaN) continue;
        EXPECT_LE(b.mueLower, b.mueUpper) << row.name;
        EXPECT_LE(0, b.sigmaLower) << row.name;
        EXPECT_LE(b.sigmaLower, b.sigmaUpper) << row.name;
        EXPECT_LE(b.quantileLower, b.quantileUpper) << row.name;
    }
}

// The scale of the levels is only a unit: bounds scale with it.
TEST(LikelihoodRatio, BoundsScaleWithTheUnit) {
    const Series one = ThirtyShots(1);
    for (double unit : {1e300, 1e-300, 1e5}) {
        // Levels are multiplied by the unit while the outcomes stay the same. Each end divided by
        // the unit must match the unscaled one to 1e-9 relative, even at the edges of the double
        // range.
        Series scaled = one;
        for (double& level : scaled.levels) level *= unit;
        const auto a = stats::ComputeLikelihoodRatioBounds(one.levels.data(), one.outcomes.data(), 30, 1, 90, 90);
        const auto b = stats::ComputeLikelihoodRatioBounds(scaled.levels.data(), scaled.outcomes.data(), 30, 1, 90, 90);
        EXPECT_NEAR(b.mueLower / unit, a.mueLower, 1e-9 * std::fabs(a.mueLower)) << unit;
        EXPECT_NEAR(b.sigmaUpper / unit, a.sigmaUpper, 1e-9 * a.sigmaUpper) << unit;
        EXPECT_NEAR(b.quantileUpper / unit, a.quantileUpper, 1e-9 * std::fabs(a.quantileUpper)) << unit;
    }
}

}  // namespace
