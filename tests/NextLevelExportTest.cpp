// BerechneBelastung as a workbook calls it: argument order, outcome bytes,
// polarity, and what it does with input it cannot use.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/common/RuleSeries.h"
#include "tests/common/TestSupport.h"
#include "interface/VandMod.h"

namespace {

// One call of the export and the level it must return; levels and outcomes hold the shots already
// fired, so an empty pair asks for the first shot.
struct ExportCase {
    const char* name;
    std::vector<double> levels;
    std::vector<std::uint8_t> outcomes;
    double upper;
    double lower;
    // A value of 0 makes a non-zero outcome byte a non-response; 1, -3 and any other non-zero
    // value keep non-zero bytes as responses, as the rows expecting 75 and 25 show.
    std::int32_t polarity;
    // Compared with EXPECT_EQ, so the level must match to the bit.
    double expected;
};

// gtest prints a parameter that fails; its name says which row it is.
void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

// With limits 100 and 0, no shots give the midpoint 50. One response at 50 moves halfway to the
// lower limit, (50 + 0) / 2 = 25, and with polarity 0 the same byte moves halfway up, to 75. The
// pair of a response at 50 and a non-response at 25 balances and lands at (50 + 25) / 2 = 37.5.
// Two responses go from 25 halfway down to 12.5.
const ExportCase kCases[] = {
    {"first shot, polarity 1", {}, {}, 100, 0, 1, 50},
    {"first shot, polarity 0", {}, {}, 100, 0, 0, 50},
    {"response moves toward the lower limit", {50}, {1}, 100, 0, 1, 25},
    {"polarity 0 makes byte 1 a non-response", {50}, {1}, 100, 0, 0, 75},
    {"polarity other than 1 counts as non-zero", {50}, {1}, 100, 0, -3, 25},
    {"byte 7 is code 1", {50}, {7}, 100, 0, 1, 25},
    {"byte 255 is code 1", {50}, {255}, 100, 0, 1, 25},
    {"balanced pair: halfway between the shots", {50, 25}, {1, 0}, 100, 0, 1, 37.5},
    {"balanced pair with bytes 2 and 0", {50, 25}, {2, 0}, 100, 0, 1, 37.5},
    {"two responses: halfway to the lower limit", {50, 25}, {1, 1}, 100, 0, 1, 12.5},
    {"upper limit comes first in the arguments", {}, {}, 7, 3, 1, 5},
};

class ExportTable : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ExportTable, ReturnsTheRuleLevelAndLeavesInputsAlone) {
    const ExportCase& c = GetParam();
    std::vector<double> levels = c.levels;
    std::vector<std::uint8_t> outcomes = c.outcomes;
    levels.push_back(-1.0);  // one entry past the series, which the export must not touch
    outcomes.push_back(0xEE);
    // The count is the row's own size, so the sentinels lie just past the series the export is
    // told about.
    const std::int32_t count = static_cast<std::int32_t>(c.levels.size());
    const double upper = c.upper;
    const double lower = c.lower;
    const std::int32_t polarity = c.polarity;

    // Each row is called four times. Two language names, an empty string and null must all give
    // the same level, and no call may change what the next one reads.
    for (const char* language : {"Deutsch", "English", "", static_cast<const char*>(nullptr)}) {
        const double level = BerechneBelastung(levels.data(), outcomes.data(), &count, &upper, &lower,
                                               &polarity, language, "C:\\Mappe");
        EXPECT_EQ(level, c.expected) << (language ? language : "(null)");
    }
    // With the sentinel dropped, the series must come back equal to the row, so the export reads
    // its arrays and never writes them.
    EXPECT_EQ(std::vector<double>(levels.begin(), levels.end() - 1), c.levels);
    EXPECT_EQ(std::vector<std::uint8_t>(outcomes.begin(), outcomes.end() - 1), c.outcomes);
    EXPECT_EQ(levels.back(), -1.0);
    EXPECT_EQ(outcomes.back(), 0xEE);
    EXPECT_EQ(count, static_cast<std::int32_t>(c.levels.size()));
}

INSTANTIATE_TEST_SUITE_P(Export, ExportTable, ::testing::ValuesIn(kCases), RowName());

// Counts outside 0..499 have no next level; the arrays here are one entry long,
// so any read past it would be seen by the sanitizers.
TEST(NextLevelExport, CountOutsideTheSeriesGivesNaN) {
    const double levels[1] = {50};
    const std::uint8_t outcomes[1] = {1};
    const double upper = 100, lower = 0;
    const std::int32_t polarity = 1;
    // At 500 and above no entry is left for the proposal, and negatives describe no series; the
    // int32 extremes are checked as well.
    for (std::int32_t count : {-1, 500, 501, INT32_MAX, INT32_MIN}) {
        // Language and folder are null here; the table test already shows that they do not change
        // a valid result.
        EXPECT_TRUE(std::isnan(BerechneBelastung(levels, outcomes, &count, &upper, &lower, &polarity,
                                                 nullptr, nullptr)))
            << "count " << count;
    }
}

TEST(NextLevelExport, NullPointerGivesNaN) {
    const double levels[2] = {50, 25};
    const std::uint8_t outcomes[2] = {1, 0};
    const std::int32_t count = 2;
    const double upper = 100, lower = 0;
    const std::int32_t polarity = 1;
    // Each pass nulls one of the six numeric pointers in turn, levels first and polarity last.
    // Language and folder stay non-null, so the NaN can only come from that one argument.
    for (int nulled = 0; nulled < 6; ++nulled) {
        const double level = BerechneBelastung(nulled == 0 ? nullptr : levels, nulled == 1 ? nullptr : outcomes,
                                               nulled == 2 ? nullptr : &count, nulled == 3 ? nullptr : &upper,
                                               nulled == 4 ? nullptr : &lower, nulled == 5 ? nullptr : &polarity,
                                               "Deutsch", "");
        EXPECT_TRUE(std::isnan(level)) << "argument " << nulled + 1 << " null";
    }
}

// Build drives the export over its own series, and the fingerprint is taken over kShots + 1
// entries of the resulting levels.
TEST(NextLevelExport, RuleSeriesOf499ShotsMatchesTheRecordedFingerprint) {
    rule_series::Series series;
    // The lambda turns Build's plain values into locals whose addresses the export takes, with
    // null language and folder.
    rule_series::Build(series, [](const double* levels, const std::uint8_t* outcomes, std::int32_t count,
                                  double upper, double lower, std::int32_t polarity) {
        return BerechneBelastung(levels, outcomes, &count, &upper, &lower, &polarity, nullptr, nullptr);
    });
    // On failure the actual fingerprint is printed in hex, the same form as kFingerprint.
    EXPECT_EQ(rule_series::Fingerprint(series.levels, rule_series::kShots + 1), rule_series::kFingerprint)
        << std::hex << rule_series::Fingerprint(series.levels, rule_series::kShots + 1);
}

}  // namespace
