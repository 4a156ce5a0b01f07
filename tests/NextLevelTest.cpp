// ComputeNextLevel on a record: where the next level lands and what the backward
// scan leaves in its working fields.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "tests/common/TestSupport.h"
#include "engine/Vandrix.h"

namespace {

constexpr std::int32_t kUntouched = 12345;  // working fields before the call

struct NextLevelCase {
    const char* name;
    double lower;
    double upper;
    std::uint8_t responseValue;
    std::vector<double> levels;
    std::vector<std::uint8_t> outcomes;
    double expected;
    std::int32_t scanIndex;  // kUntouched where the scan must not run
    std::int32_t balance;
};

// gtest prints a parameter that fails; its name says which row it is.
void PrintTo(const NextLevelCase& c, std::ostream* os) { *os << c.name; }

const NextLevelCase kCases[] = {
    {"first shot between the limits", 10, 30, 1, {}, {}, 20, kUntouched, kUntouched},
    {"one response moves toward lower", 10, 30, 1, {20}, {1}, 15, kUntouched, kUntouched},
    {"one non-response moves toward upper", 10, 30, 1, {20}, {0}, 25, kUntouched, kUntouched},
    {"two responses: no balance, lower limit", 10, 30, 1, {20, 15}, {1, 1}, 12.5, -1, 2},
    {"last two differ: balance at shot n-2", 10, 30, 1, {20, 15}, {1, 0}, 17.5, 0, 0},
    {"shortest balanced run wins over the longer", 10, 30, 1, {20, 15, 17.5, 16.25}, {1, 0, 1, 0}, 16.875, 2, 0},
    {"balance never reached: last response", 10, 30, 1, {20, 25, 22.5}, {0, 1, 1}, 16.25, -1, 1},
    {"balance point deep in the series", 10, 30, 1, {20, 25, 22.5, 21.25, 18}, {1, 0, 0, 1, 1}, 21.5, 1, 0},
    {"non-responses only: upper limit", 10, 30, 1, {20, 25, 27.5}, {0, 0, 0}, 28.75, -1, -3},
    {"code 0 is the response with R = 0", 10, 30, 0, {20}, {1}, 25, kUntouched, kUntouched},
    {"R = 0 reverses the balance sign", 10, 30, 0, {20, 15}, {1, 1}, 22.5, -1, -2},
    {"reversed limits: lower still after a response", 30, 10, 1, {20}, {1}, 25, kUntouched, kUntouched},
    {"reversed limits, no balance", 30, 10, 1, {20, 25}, {0, 0}, 17.5, -1, -2},
};

class NextLevelTable : public ::testing::TestWithParam<NextLevelCase> {};

TEST_P(NextLevelTable, ProposesLevelAndLeavesScanState) {
    const NextLevelCase& c = GetParam();
    Vandrix record;
    FillRecord(record, c.levels, c.outcomes, c.responseValue, c.lower, c.upper);
    record.ScanIndex = kUntouched;
    record.Balance = kUntouched;

    record.ComputeNextLevel();

    EXPECT_EQ(record.Levels[c.levels.size()], c.expected);
    EXPECT_EQ(record.ScanIndex, c.scanIndex);
    EXPECT_EQ(record.Balance, c.balance);
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
        EXPECT_EQ(record.Levels[i], c.levels[i]) << "earlier level " << i << " changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Rule, NextLevelTable, ::testing::ValuesIn(kCases), RowName());

TEST(NextLevel, FreshRecordDefaults) {
    const Vandrix record;
    EXPECT_EQ(record.ShotCount, 0);
    EXPECT_EQ(record.ResponseValue, 1);
    EXPECT_EQ(record.ConfidenceLevel, 90.0);
    EXPECT_EQ(record.ProbabilityLevel, 90.0);
}

// A count with no entry to hold the proposal (negative, or the array full)
// must leave the whole record as it was rather than write past the array.
TEST(NextLevel, WritesNothingWithoutRoom) {
    for (std::int32_t count : {-1, INT32_MIN, Vandrix::Capacity, Vandrix::Capacity + 1, INT32_MAX}) {
        Vandrix record;
        record.LowerLimit = 10;
        record.UpperLimit = 30;
        record.Levels.fill(-7.0);
        record.Outcomes.fill(1);
        record.ShotCount = count;
        record.ScanIndex = kUntouched;
        record.Balance = kUntouched;
        record.ComputeNextLevel();
        for (double level : record.Levels) {
            ASSERT_EQ(level, -7.0) << "count " << count;
        }
        EXPECT_EQ(record.ScanIndex, kUntouched) << "count " << count;
        EXPECT_EQ(record.Balance, kUntouched) << "count " << count;
    }
}

TEST(NextLevel, LastEntryTakesTheProposalFor499Shots) {
    Vandrix record;
    record.LowerLimit = 10;
    record.UpperLimit = 30;
    record.ShotCount = Vandrix::Capacity - 1;
    for (std::int32_t i = 0; i < record.ShotCount; ++i) {
        record.Levels[i] = 20;
        record.Outcomes[i] = 1;  // all responses: no balance, lower limit
    }
    record.ComputeNextLevel();
    EXPECT_EQ(record.Levels[Vandrix::Capacity - 1], 15.0);
    EXPECT_EQ(record.ScanIndex, -1);
    EXPECT_EQ(record.Balance, 499);
}

}  // namespace
