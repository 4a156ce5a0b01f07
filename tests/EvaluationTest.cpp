// The one evaluation every caller uses: the recorded series keep their nine
// results through it, every way a runaway fit can be stopped comes out as the
// status stopped, the likelihood-ratio bounds come only where asked for, and a
// series larger than a record is refused rather than cut.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "stats/Evaluation.h"
#include "tests/common/EvaluationCases.h"

namespace {

// Copies one recorded case into settings. A nonzero polarity sets responseIsOne.
stats::EvaluationSettings SettingsOf(const evaluation_cases::Case& c) {
    stats::EvaluationSettings settings;
    settings.lower = c.lower;
    settings.upper = c.upper;
    settings.confidence = c.confidence;
    settings.probability = c.probability;
    settings.responseIsOne = c.polarity != 0;
    return settings;
}

// StopAtOnce would end any runaway fit at its first prompt. Stopped staying false shows that no
// recorded series ever reaches that prompt, so their results are the full fits.
TEST(EvaluateSeries, RecordedSeriesKeepTheirNineResults) {
    for (const evaluation_cases::Case& c : evaluation_cases::All()) {
        const stats::Evaluation e =
            stats::EvaluateSeries({c.levels, c.outcomes}, SettingsOf(c), stats::StopAtOnce);
        for (int i = 0; i < stats::kResultCount; ++i) {
            EXPECT_TRUE(evaluation_cases::Agrees(e.results[i], c.expected[i]))
                << c.name << ": " << stats::kResultFields[i].name << " " << e.results[i];
        }
        EXPECT_FALSE(e.stopped) << c.name;
    }
}

// The same runaway series stopped in three ways: by the stock answer, with an empty question, and
// by a question that throws. All three must give the status stopped and exactly the results
// recorded for stopping at once.
TEST(EvaluateSeries, EveryWayOfStoppingARunawayFitIsStopped) {
    using evaluation_cases::kRunawayLevels;
    using evaluation_cases::kRunawayOutcomes;
    const series::Series runaway{{std::begin(kRunawayLevels), std::end(kRunawayLevels)},
                                 {std::begin(kRunawayOutcomes), std::end(kRunawayOutcomes)}};
    stats::EvaluationSettings settings;
    settings.upper = 10;
    const struct {
        const char* name;
        RunawayQuestion ask;
    } rows[] = {
        {"Stop at once", stats::StopAtOnce},
        {"nobody to ask", RunawayQuestion()},
        {"a question that throws", [](const RunawayState&) -> RunawayAnswer { throw std::runtime_error("no window"); }},
    };
    for (const auto& row : rows) {
        const stats::Evaluation e = stats::EvaluateSeries(runaway, settings, row.ask);
        EXPECT_TRUE(e.stopped) << row.name;
        EXPECT_EQ(e.status, stats::EvaluationStatus::Stopped) << row.name;
        for (int i = 0; i < stats::kResultCount; ++i) {
            EXPECT_TRUE(evaluation_cases::Agrees(e.results[i], evaluation_cases::kRunawayNoAtOnce[i])) << row.name;
        }
    }
    // Going on for a while and then stopping is stopped too, a few passes later.
    const stats::Evaluation later = stats::EvaluateSeries(runaway, settings, [](const RunawayState& s) {
        // Answers go on until iteration 1010, then stop. The status is still stopped, but Mue
        // moves on from the at-once value, which shows the extra passes ran.
        return s.Iteration < 1010 ? RunawayAnswer::GoOn : RunawayAnswer::Stop;
    });
    EXPECT_EQ(later.status, stats::EvaluationStatus::Stopped);
    EXPECT_NE(later.results[stats::kMue], evaluation_cases::kRunawayNoAtOnce[stats::kMue]);
}

// The bounds computed inside the evaluation must equal a direct call at the fitted Mue and Sigma.
// Switching that part off leaves the fit's status ok and the bounds NaN.
TEST(EvaluateSeries, LikelihoodRatioBoundsOnlyWhereAskedFor) {
    const evaluation_cases::Case example = evaluation_cases::All().front();
    const series::Series series{example.levels, example.outcomes};
    const stats::Evaluation with = stats::EvaluateSeries(series, SettingsOf(example), stats::StopAtOnce);
    const stats::LikelihoodRatioBounds direct = stats::ComputeLikelihoodRatioBounds(
        example.levels.data(), example.outcomes.data(), static_cast<std::int32_t>(example.levels.size()), 1,
        example.confidence, example.probability, with.results[stats::kMue], with.results[stats::kSigma]);
    EXPECT_EQ(with.status, stats::EvaluationStatus::Ok);
    EXPECT_EQ(with.likelihoodRatio.mueLower, direct.mueLower);
    EXPECT_EQ(with.likelihoodRatio.quantileLower, direct.quantileLower);

    stats::EvaluationParts none;
    none.likelihoodRatio = false;
    const stats::Evaluation without = stats::EvaluateSeries(series, SettingsOf(example), stats::StopAtOnce, none);
    EXPECT_EQ(without.status, stats::EvaluationStatus::Ok);
    EXPECT_TRUE(std::isnan(without.likelihoodRatio.mueLower) && std::isnan(without.likelihoodRatio.sigmaUpper));
}

// One series longer than the record's capacity and one with fewer outcomes than levels must both
// throw length_error rather than be evaluated in part.
TEST(EvaluateSeries, RefusesWhatARecordCannotHold) {
    const stats::EvaluationSettings settings;
    const std::size_t beyond = Vandrix::Capacity + 1;
    const series::Series tooMany{std::vector<double>(beyond, 5.0), std::vector<std::uint8_t>(beyond, 1)};
    const series::Series unequal{{4, 6}, {0}};
    EXPECT_THROW(stats::EvaluateSeries(tooMany, settings, stats::StopAtOnce), std::length_error);
    EXPECT_THROW(stats::EvaluateSeries(unequal, settings, stats::StopAtOnce), std::length_error);
}

}  // namespace
