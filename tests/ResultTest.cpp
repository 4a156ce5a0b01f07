// ComputeResult on a record: the fit's start values and passes, the statistics
// on their worked example, and the runaway question answered by the caller.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/ResultStages.h"
#include "tests/common/TestSupport.h"

namespace {

// A record filled as the export fills it.
struct Series {
    std::vector<double> levels;
    std::vector<std::uint8_t> outcomes;
    std::uint8_t responseValue = 1;
    double lower = 0;
    double upper = 10;

    void FillInto(Vandrix& record) const { FillRecord(record, levels, outcomes, responseValue, lower, upper); }
};

const Series kWorkedExample{{4, 6, 5, 7, 6, 5, 4, 6}, {0, 1, 0, 1, 1, 1, 0, 0}};
const Series kWorkedExampleInverted{{4, 6, 5, 7, 6, 5, 4, 6}, {1, 0, 1, 0, 0, 0, 1, 1}, 0};
// Its Newton steps never settle: Sigma grows by about 3e5 a pass.
const Series kRunaway{{5, 6, 4, 5}, {1, 0, 0, 1}};

// For fits that settle or never start: being asked at all is the fault.
RunawayAnswer NeverAsked(const RunawayState& state) {
    ADD_FAILURE() << "asked after pass " << state.Iteration;
    return RunawayAnswer::Stop;
}

struct FitCase {
    const char* name;
    Series series;
    double lowestResponse, highestNonResponse;
    std::int32_t insideCount;
    double mue1, sigma1;
    std::int32_t passes;
    double mue, sigma;  // stored in the record; relative tolerance 1e-4
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

const FitCase kFitCases[] = {
    {"worked example", kWorkedExample, 5, 6, 0, 5.5, 0.5, 5, 5.4044, 0.89191},
    {"inverted codes with R = 0", kWorkedExampleInverted, 5, 6, 0, 5.5, 0.5, 5, 5.4044, 0.89191},
    {"separated: no pass", {{4, 6, 5, 7}, {0, 1, 0, 1}}, 6, 5, 0, 5.5, -0.25, 0, 5.5, -0.25},
    {"shots at the extremes are not inside", {{5, 5, 6, 6}, {1, 0, 1, 0}}, 5, 6, 0, 5.5, 0.25, -1, NAN, NAN},
    {"one shot strictly inside", {{4, 5, 5.5, 6, 7}, {0, 1, 1, 0, 1}}, 5, 6, 1, 5.5, 5 * 0.125 / 3, -1, NAN, NAN},
    {"responses only keep the sentinel", {{4, 6}, {1, 1}}, 4, 0 - 1e100, 0, (0 - 1e100 + 4) * 0.5,
     2 * (0 - 1e100 - 4) * 0.125 / 2, 0, (0 - 1e100 + 4) * 0.5, 2 * (0 - 1e100 - 4) * 0.125 / 2},
};

class FitTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTable, StartValuesAndFit) {
    const FitCase& c = GetParam();
    Vandrix record;
    c.series.FillInto(record);
    const FitReport fit = FitMueSigma(record, NeverAsked);
    EXPECT_EQ(fit.LowestResponse, c.lowestResponse);
    EXPECT_EQ(fit.HighestNonResponse, c.highestNonResponse);
    EXPECT_EQ(fit.InsideCount, c.insideCount);
    EXPECT_EQ(fit.Mue1, c.mue1);
    EXPECT_DOUBLE_EQ(fit.Sigma1, c.sigma1);
    EXPECT_FALSE(fit.Aborted);
    if (c.passes >= 0) {  // -1: only the start values are the point of the row
        EXPECT_EQ(fit.Iteration, c.passes);
        EXPECT_NEAR(record.Mue, c.mue, std::fabs(c.mue) * 1e-4);
        EXPECT_NEAR(record.Sigma, c.sigma, std::fabs(c.sigma) * 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(Fit, FitTable, ::testing::ValuesIn(kFitCases));

TEST(Fit, InvertedCodesGiveTheSameFitToTheBit) {
    Vandrix a, b;
    kWorkedExample.FillInto(a);
    kWorkedExampleInverted.FillInto(b);
    FitMueSigma(a, NeverAsked);
    FitMueSigma(b, NeverAsked);
    EXPECT_EQ(a.Mue, b.Mue);
    EXPECT_EQ(a.Sigma, b.Sigma);
}

// Shots far from Mue have NormalCdf exactly 0 or 1; the clamp keeps their
// weights finite, so the fit still converges to finite values.
TEST(Fit, FarShotsContributeFiniteTerms) {
    Vandrix record;
    Series far = kWorkedExample;
    far.levels.insert(far.levels.end(), {-1000, 1000});
    far.outcomes.insert(far.outcomes.end(), {0, 1});
    far.FillInto(record);
    const FitReport fit = FitMueSigma(record, NeverAsked);
    EXPECT_LT(fit.Iteration, 1000);
    EXPECT_TRUE(std::isfinite(record.Mue));
    EXPECT_TRUE(std::isfinite(record.Sigma));
}

// Every pass shares the NaN of a degenerate start (all shots at one level with
// both outcomes: Sigma1 = 0 and T = 0/0), and the loop test must end it.
TEST(Fit, NaNStepEndsTheLoop) {
    Vandrix record;
    Series flat{{5, 5}, {1, 0}};
    flat.FillInto(record);
    const FitReport fit = FitMueSigma(record, NeverAsked);
    EXPECT_EQ(fit.Sigma1, 0);
    EXPECT_EQ(fit.Iteration, 1);
    EXPECT_TRUE(std::isnan(record.Mue));
}

struct StatisticsCase {
    const char* name;
    std::int32_t n;
    double confidence, probability;
    bool aborted;
    // SigmaCorrected, MueUpper, MueLower, SigmaLower, SigmaUpper, QuantileUpper, QuantileLower
    double expected[7];
};

void PrintTo(const StatisticsCase& c, std::ostream* os) { *os << c.name; }

const double kWorked[7] = {1.281138, 10.745199, 9.254801, 0.661604, 3.535932, 13.074088, 6.925912};
const double kUnset[7] = {NAN, NAN, NAN, NAN, NAN, NAN, NAN};

const StatisticsCase kStatisticsCases[] = {
    {"worked example", 20, 90, 90, false, {1.281138, 10.745199, 9.254801, 0.661604, 3.535932, 13.074088, 6.925912}},
    {"aborted marks QuantileLower only", 20, 90, 90, true,
     {1.281138, 10.745199, 9.254801, 0.661604, 3.535932, 13.074088, -1.0}},
    {"confidence of exactly 50 fails", 20, 50, 90, false, {NAN, NAN, NAN, NAN, NAN, NAN, NAN}},
    {"confidence of 100 fails", 20, 100, 90, false, {NAN, NAN, NAN, NAN, NAN, NAN, NAN}},
    {"confidence as a fraction fails", 20, 0.9, 90, false, {NAN, NAN, NAN, NAN, NAN, NAN, NAN}},
    {"probability of 0 fails", 20, 90, 0, false, {NAN, NAN, NAN, NAN, NAN, NAN, NAN}},
    {"probability of 99.9999 fails", 20, 90, 99.9999, false, {NAN, NAN, NAN, NAN, NAN, NAN, NAN}},
    {"probability NaN fails", 20, 90, NAN, false, {NAN, NAN, NAN, NAN, NAN, NAN, NAN}},
    {"aborted but out of range writes nothing", 20, 90, 100, true, {NAN, NAN, NAN, NAN, NAN, NAN, NAN}},
};

class StatisticsTable : public ::testing::TestWithParam<StatisticsCase> {};

TEST_P(StatisticsTable, FromMue10Sigma1) {
    const StatisticsCase& c = GetParam();
    Vandrix record;
    record.ShotCount = c.n;
    record.ConfidenceLevel = c.confidence;
    record.ProbabilityLevel = c.probability;
    record.Mue = 10;
    record.Sigma = 1;
    ComputeResultStatistics(record, c.aborted);
    const double got[7] = {record.SigmaCorrected, record.MueUpper,   record.MueLower,     record.SigmaLower,
                           record.SigmaUpper,     record.QuantileUpper, record.QuantileLower};
    for (int i = 0; i < 7; ++i) {
        if (std::isnan(c.expected[i])) {
            EXPECT_TRUE(std::isnan(got[i])) << "field " << i << " = " << got[i];
        } else {
            EXPECT_NEAR(got[i], c.expected[i], 5e-7 * std::fmax(1.0, std::fabs(c.expected[i]))) << "field " << i;
        }
    }
    EXPECT_EQ(record.Mue, 10);
    EXPECT_EQ(record.Sigma, 1);
}

INSTANTIATE_TEST_SUITE_P(Statistics, StatisticsTable, ::testing::ValuesIn(kStatisticsCases));

TEST(Statistics, CorrectionFactorAndDegreesOfFreedom) {
    struct Row {
        double n, cf, cfTol, df;
    };
    const Row rows[] = {
        {4, -1.069069, 5e-7, 3}, {5, 0.07262, 5e-6, 0},        {6, NAN, 0, 1},
        {10, 0.73119, 5e-6, 3},  {100, 0.92850141, 5e-9, 54}, {20, 0.78055625, 5e-9, 8},
    };
    for (const Row& r : rows) {
        const double cf = CorrectionFactor(r.n);
        if (!std::isnan(r.cf)) {
            EXPECT_NEAR(cf, r.cf, r.cfTol) << "n = " << r.n;
        }
        EXPECT_EQ(DegreesOfFreedom(cf, r.n), r.df) << "n = " << r.n;
    }
}

// Five shots leave no degree of freedom: the Sigma bounds are NaN, the others
// are still computed.
TEST(Statistics, NoDegreesOfFreedomLeavesSigmaBoundsWithoutValue) {
    Vandrix record;
    record.ShotCount = 5;
    record.Mue = 10;
    record.Sigma = 1;
    ComputeResultStatistics(record, false);
    EXPECT_TRUE(std::isnan(record.SigmaLower));
    EXPECT_TRUE(std::isnan(record.SigmaUpper));
    EXPECT_TRUE(std::isfinite(record.MueUpper));
    EXPECT_TRUE(std::isfinite(record.QuantileLower));
}

// The caller's answers, in order, then Stop; keeps every state it was shown.
struct ScriptedCaller {
    std::vector<RunawayAnswer> answers;
    std::vector<RunawayState> shown;

    RunawayQuestion Question() {
        return [this](const RunawayState& state) {
            shown.push_back(state);
            return shown.size() <= answers.size() ? answers[shown.size() - 1] : RunawayAnswer::Stop;
        };
    }
};

TEST(RunawayQuestion, CallerDecidesFromPass1002On) {
    struct Row {
        const char* name;
        std::vector<RunawayAnswer> answers;
        std::int32_t passes;  // the pass after which the caller said Stop
    };
    const Row rows[] = {
        {"Stop at once", {}, 1002},
        {"GoOn once, then Stop", {RunawayAnswer::GoOn}, 1003},
        {"GoOn three times, then Stop", {RunawayAnswer::GoOn, RunawayAnswer::GoOn, RunawayAnswer::GoOn}, 1005},
    };
    for (const Row& row : rows) {
        ScriptedCaller caller{row.answers, {}};
        Vandrix record;
        kRunaway.FillInto(record);
        const FitReport fit = FitMueSigma(record, caller.Question());
        EXPECT_EQ(fit.Iteration, row.passes) << row.name;
        EXPECT_TRUE(fit.Aborted) << row.name;
        ASSERT_EQ(caller.shown.size(), static_cast<std::size_t>(row.passes - 1001)) << row.name;
        for (std::size_t k = 0; k < caller.shown.size(); ++k) {
            EXPECT_EQ(caller.shown[k].Iteration, static_cast<std::int32_t>(1002 + k)) << row.name;
        }
        // The last state shown is where the fit stopped.
        const RunawayState& last = caller.shown.back();
        EXPECT_EQ(last.Mue, record.Mue) << row.name;
        EXPECT_EQ(last.Sigma, record.Sigma) << row.name;
        EXPECT_EQ(last.Mue1, fit.Mue1) << row.name;
        EXPECT_EQ(last.Sigma1, fit.Sigma1) << row.name;
        EXPECT_EQ(last.U, 1.0) << row.name;  // the last shot is a response
        EXPECT_EQ(last.UT, 1.0) << row.name;
    }
}

// Nobody to ask, or an answer that cannot be had, stops the fit where an
// immediate Stop does, and the statistics carry the stop marker.
TEST(RunawayQuestion, EmptyOrThrowingQuestionStops) {
    const RunawayQuestion questions[] = {
        RunawayQuestion(),
        [](const RunawayState&) -> RunawayAnswer { throw std::runtime_error("no answer"); },
    };
    Vandrix stoppedAtOnce;
    kRunaway.FillInto(stoppedAtOnce);
    stoppedAtOnce.ComputeResult([](const RunawayState&) { return RunawayAnswer::Stop; });
    for (const RunawayQuestion& ask : questions) {
        Vandrix record;
        kRunaway.FillInto(record);
        record.ComputeResult(ask);
        EXPECT_EQ(record.Mue, stoppedAtOnce.Mue);
        EXPECT_EQ(record.Sigma, stoppedAtOnce.Sigma);
        EXPECT_EQ(record.QuantileLower, -1.0);
    }
}

TEST(RunawayQuestion, SettlingFitNeverAsks) {
    Vandrix record;
    kWorkedExample.FillInto(record);
    record.ComputeResult(NeverAsked);
    EXPECT_NE(record.QuantileLower, -1.0);
}

}  // namespace
