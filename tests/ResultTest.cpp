// ComputeResult on a record: the fit's start values and passes, the statistics
// on their worked example, and the runaway prompt with the user's answers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FloatFormat.h"
#include "MessageBox.h"
#include "Normal.h"
#include "ResultStages.h"
#include "TestSupport.h"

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
    const FitReport fit = FitMueSigma(record);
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
    FitMueSigma(a);
    FitMueSigma(b);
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
    const FitReport fit = FitMueSigma(record);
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
    const FitReport fit = FitMueSigma(record);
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

// Answers the runaway prompt from a script and keeps what it was shown.
class ScriptedUser {
public:
    explicit ScriptedUser(std::vector<int> answers) : answers_(std::move(answers)) {
        toolkit::headless::SetResponder([this](const std::string& text, const std::string& caption, unsigned flags) {
            texts.push_back(text);
            captions.push_back(caption);
            flagsSeen.push_back(flags);
            const std::size_t i = texts.size() - 1;
            return i < answers_.size() ? answers_[i] : toolkit::kIdNo;
        });
    }
    ~ScriptedUser() { toolkit::headless::SetResponder(nullptr); }
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    std::vector<std::string> texts;
    std::vector<std::string> captions;
    std::vector<unsigned> flagsSeen;

private:
    std::vector<int> answers_;
};

std::string ValueAfter(const std::string& text, const std::string& label) {
    const std::size_t at = text.find("\n" + label + ": ");
    if (at == std::string::npos) return "<missing>";
    const std::size_t from = at + label.size() + 3;
    return text.substr(from, text.find('\n', from) - from);
}

TEST(RunawayPrompt, NoAtPass1002StopsWithThoseValues) {
    ScriptedUser user({toolkit::kIdNo});
    Vandrix record;
    kRunaway.FillInto(record);
    record.ComputeResult();

    ASSERT_EQ(user.texts.size(), 1u);
    const std::string& text = user.texts[0];
    EXPECT_EQ(user.captions[0], "Fehler");
    EXPECT_EQ(user.flagsSeen[0], 0x34u);
    EXPECT_EQ(text.rfind("Endlos-Schleife entdeckt. Debug-Info:\n\nIteration: 1002\nD_Mue: ", 0), 0u) << text;
    const std::string tail = "\n\nSoll mit der Schleife fortgefahren werden ?";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(text.find('\r'), std::string::npos);

    // The labels in their order, each followed by its value.
    std::size_t at = 0;
    for (const char* label : {"D_Mue", "D_Sigma", "U", "UT", "T", "G", "GG", "GH", "GH2", "TGH", "T2GH", "TGH_Q",
                              "P", "Q", "P_Mue", "P_Sigma", "Q_Mue", "Q_Sigma", "Mue1", "Sigma1", "Mue", "Sigma"}) {
        const std::size_t next = text.find(std::string("\n") + label + ": ", at);
        ASSERT_NE(next, std::string::npos) << label;
        at = next + 1;
    }
    EXPECT_EQ(ValueAfter(text, "U"), "1");
    EXPECT_EQ(ValueAfter(text, "UT"), "1");
    EXPECT_EQ(ValueAfter(text, "Mue1"), "5.5");
    EXPECT_EQ(ValueAfter(text, "Sigma1"), "0.25");
    EXPECT_EQ(ValueAfter(text, "Mue"), toolkit::FormatGeneral(record.Mue, '.'));
    EXPECT_EQ(ValueAfter(text, "Sigma"), toolkit::FormatGeneral(record.Sigma, '.'));
    EXPECT_EQ(record.QuantileLower, -1.0);  // the stop marker
    EXPECT_TRUE(std::isfinite(record.QuantileUpper));
}

TEST(RunawayPrompt, YesRunsAnotherPassAndAsksAgain) {
    ScriptedUser user({toolkit::kIdYes, toolkit::kIdNo});
    Vandrix yesThenNo;
    kRunaway.FillInto(yesThenNo);
    yesThenNo.ComputeResult();
    ASSERT_EQ(user.texts.size(), 2u);
    EXPECT_NE(user.texts[1].find("\n\nIteration: 1003\n"), std::string::npos);
    EXPECT_EQ(yesThenNo.QuantileLower, -1.0);

    // One more pass than after an immediate No.
    ScriptedUser stopAtOnce({toolkit::kIdNo});
    Vandrix no;
    kRunaway.FillInto(no);
    const FitReport fit = FitMueSigma(no);
    EXPECT_EQ(fit.Iteration, 1002);
    EXPECT_TRUE(fit.Aborted);
    EXPECT_NE(no.Sigma, yesThenNo.Sigma);
}

TEST(RunawayPrompt, ConvergedSeriesNeverAsks) {
    ScriptedUser user({});
    Vandrix record;
    kWorkedExample.FillInto(record);
    record.ComputeResult();
    EXPECT_TRUE(user.texts.empty());
    EXPECT_NE(record.QuantileLower, -1.0);
}

}  // namespace
