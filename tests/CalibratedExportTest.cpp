// BerechneKalibrierteGrenzen as a workbook calls it: the status, the six ends
// and their errors of the statistics behind it, in argument order, the same
// bits for the same seed, and input it cannot use.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "stats/CalibratedBounds.h"
#include "tests/common/CalibratedReference.h"
#include "interface/VandMod.h"

namespace {

namespace ref = calibrated_reference;

// Compares the object representations rather than using ==, so a NaN output matches a recorded NaN
// with the same pattern, and a -0 would not pass as 0.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One call of the export. The inputs default to the recorded reference series and settings, so
// each test changes only the fields it is about.
struct Call {
    std::vector<double> levels{ref::kLevels, ref::kLevels + ref::kShots};
    std::vector<std::uint8_t> outcomes{ref::kOutcomes, ref::kOutcomes + ref::kShots};
    std::int32_t count = ref::kShots;
    double upper = ref::kUpper, lower = ref::kLower, confidence = ref::kConfidence, probability = ref::kProbability;
    std::int32_t replays = ref::kReplays, seed = ref::kSeed, polarity = ref::kPolarity;
    // -7 in every output, and in the return value, is a sentinel. An output the export never
    // writes stays -7 and fails both the bit comparisons and the NaN checks, instead of passing by
    // chance.
    std::int32_t status = -7;
    double end[6] = {-7, -7, -7, -7, -7, -7};
    double error[6] = {-7, -7, -7, -7, -7, -7};
    double result = -7;

    // nullInput: the index of an input pointer (0..8: the seven of the series,
    // replays, seed) to pass as null.
    void Run(int nullInput = -1) {
        // The nine inputs are held as untyped pointers so that Run can null any one of them by
        // index. The array order is the export's argument order: levels 0, probability 6, replays
        // 7, seed 8.
        const void* in[9] = {levels.data(), outcomes.data(), &count, &upper, &lower, &confidence, &probability,
                             &replays, &seed};
        if (nullInput >= 0) in[nullInput] = nullptr;
        // After the inputs come the status, then the six ends, then the six errors, each through
        // its own pointer, then polarity and the two trailing arguments. The return value is kept
        // so tests can check that it is 0 even on refused input.
        result = BerechneKalibrierteGrenzen(
            static_cast<const double*>(in[0]), static_cast<const std::uint8_t*>(in[1]),
            static_cast<const std::int32_t*>(in[2]), static_cast<const double*>(in[3]),
            static_cast<const double*>(in[4]), static_cast<const double*>(in[5]), static_cast<const double*>(in[6]),
            static_cast<const std::int32_t*>(in[7]), static_cast<const std::int32_t*>(in[8]), &status, &end[0],
            &end[1], &end[2], &end[3], &end[4], &end[5], &error[0], &error[1], &error[2], &error[3], &error[4],
            &error[5], &polarity, "Deutsch", nullptr);
    }

    // Repeats the call directly on the statistics, with the same settings built from the call's
    // fields (a nonzero polarity means responseIsOne). The 64-bit stream seed is passed separately
    // so a test states which seed the export's 32-bit argument must turn into.
    stats::CalibratedBounds Core(std::uint64_t streamSeed) const {
        series::Series s{levels, outcomes};
        stats::EvaluationSettings settings;
        settings.upper = upper;
        settings.lower = lower;
        settings.confidence = confidence;
        settings.probability = probability;
        settings.responseIsOne = polarity != 0;
        return stats::ComputeCalibratedBounds(s, settings, replays, streamSeed);
    }
};

// Compares the export's status and its twelve outputs bit for bit with the core's result.
// NamedEnds order is taken as the export's argument order, so a swapped pair of output pointers
// fails here.
void ExpectOutputsOf(const Call& call, const stats::CalibratedBounds& c, const char* what) {
    EXPECT_EQ(call.status, static_cast<std::int32_t>(c.status)) << what;
    const auto ends = stats::NamedEnds(c.ends), errors = stats::NamedEnds(c.endErrors);
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(SameBits(call.end[i], ends[i].value)) << what << ": " << ends[i].name << " " << call.end[i];
        EXPECT_TRUE(SameBits(call.error[i], errors[i].value)) << what << ": error of " << ends[i].name;
    }
}

// Checks both the live core and the recorded reference bits, so either one drifting shows. The
// last check shows the export leaves the caller's level array unchanged.
TEST(CalibratedExport, TheCoresBoundsInArgumentOrderAndTheRecordedBits) {
    Call call;
    call.Run();
    EXPECT_EQ(call.result, 0.0);
    EXPECT_EQ(call.status, VANDMOD_STATUS_OK);
    ExpectOutputsOf(call, call.Core(ref::kSeed), "the core's bounds");
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(SameBits(call.end[i], ref::kEnds[i])) << "end " << i << ": " << call.end[i];
        EXPECT_TRUE(SameBits(call.error[i], ref::kErrors[i])) << "error " << i << ": " << call.error[i];
    }
    EXPECT_EQ(call.levels, std::vector<double>(ref::kLevels, ref::kLevels + ref::kShots));
}

// The signed 32-bit seed is read as its unsigned bits, not sign-extended. So -1 must replay with
// stream seed 0xFFFFFFFF and INT_MIN with 0x80000000.
TEST(CalibratedExport, TheSeedNamesTheReplaysByItsUnsigned32Bits) {
    const struct {
        std::int32_t seed;
        std::uint64_t streamSeed;
    } rows[] = {{0, 0}, {1, 1}, {INT_MAX, 0x7FFFFFFFu}, {-1, 0xFFFFFFFFu}, {INT_MIN, 0x80000000u}};
    std::vector<double> seen;
    for (const auto& row : rows) {
        Call call;
        call.replays = 50;
        call.seed = row.seed;
        call.Run();
        ExpectOutputsOf(call, call.Core(row.streamSeed), ("seed " + std::to_string(row.seed)).c_str());
        // A copy run a second time with the same seed must give identical ends.
        Call again = call;
        again.Run();
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(SameBits(again.end[i], call.end[i])) << "seed " << row.seed;
        // Keeps the first end of each seed, so two seeds that land on the same stream show up as
        // equal values below.
        seen.push_back(call.end[0]);
    }
    // Each seed its own replays: a seed that is read wrongly shows as a repeat.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[0]) << "row " << i;
}

// With every outcome a response, the series has no estimate. The export must report no overlap,
// give the same ends as BerechneLikelihoodGrenzen on the same input, and NaN for every error.
TEST(CalibratedExport, ASeriesWithoutEstimateHasTheLikelihoodRatioEndsAndNoErrors) {
    Call call;
    call.levels = {4, 6, 5};  // responses only: nothing bounds Mue from below
    call.outcomes = {1, 1, 1};
    call.count = 3;
    call.Run();
    EXPECT_EQ(call.status, VANDMOD_STATUS_NO_OVERLAP);
    ExpectOutputsOf(call, call.Core(ref::kSeed), "no overlap");
    // Its own sentinel status, so the comparison below cannot pass through the call's earlier
    // status.
    std::int32_t status = -7;
    double lr[6];
    BerechneLikelihoodGrenzen(call.levels.data(), call.outcomes.data(), &call.count, &call.upper, &call.lower,
                              &call.confidence, &call.probability, &status, &lr[0], &lr[1], &lr[2], &lr[3], &lr[4],
                              &lr[5], &call.polarity, nullptr, nullptr);
    EXPECT_EQ(call.status, status);
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(SameBits(call.end[i], lr[i])) << "end " << i << ": " << call.end[i] << " vs " << lr[i];
        EXPECT_TRUE(std::isnan(call.error[i])) << "error " << i;
    }
    // Index 1 is Mue's lower end, which is unbounded here.
    EXPECT_EQ(call.end[1], -INFINITY);
    EXPECT_EQ(call.end[2], 0.0);  // Sigma's lower end without overlap
}

// Each row changes one input. The first eleven rows must report bad input and the twelfth empty.
// The confidence and probability rows still report ok, yet every output is NaN, so the status
// alone does not mark them.
TEST(CalibratedExport, InputItCannotUseIsBadInputOrNoBounds) {
    struct Row {
        const char* name;
        std::int32_t count, replays;
        double confidence, probability;
        int nullInput;
        std::int32_t status;  // NaN in all twelve outputs in every row
    };
    const std::int32_t bad = VANDMOD_STATUS_BAD_INPUT, ok = VANDMOD_STATUS_OK;
    const Row rows[] = {
        {"count -1", -1, 20, 90, 90, -1, bad},
        {"count 501", 501, 20, 90, 90, -1, bad},
        {"count INT_MIN", INT_MIN, 20, 90, 90, -1, bad},
        {"replays 0", ref::kShots, 0, 90, 90, -1, bad},
        {"replays -1", ref::kShots, -1, 90, 90, -1, bad},
        {"replays 100001", ref::kShots, 100001, 90, 90, -1, bad},
        {"replays INT_MIN", ref::kShots, INT_MIN, 90, 90, -1, bad},
        {"null levels", ref::kShots, 20, 90, 90, 0, bad},
        {"null probability", ref::kShots, 20, 90, 90, 6, bad},
        {"null replays", ref::kShots, 20, 90, 90, 7, bad},
        {"null seed", ref::kShots, 20, 90, 90, 8, bad},
        {"no shots", 0, 20, 90, 90, -1, VANDMOD_STATUS_EMPTY},
        {"confidence 50", ref::kShots, 20, 50, 90, -1, ok},
        {"confidence 100", ref::kShots, 20, 100, 90, -1, ok},
        {"probability 0.9", ref::kShots, 20, 90, 0.9, -1, ok},
        {"probability NaN", ref::kShots, 20, 90, NAN, -1, ok},
    };
    // Each row starts from a fresh default call, so only that row's fields differ from the
    // reference.
    for (const Row& row : rows) {
        Call call;
        call.count = row.count;
        call.replays = row.replays;
        call.confidence = row.confidence;
        call.probability = row.probability;
        call.Run(row.nullInput);
        EXPECT_EQ(call.result, 0.0) << row.name;
        EXPECT_EQ(call.status, row.status) << row.name;
        for (double v : call.end) EXPECT_TRUE(std::isnan(v)) << row.name;
        for (double v : call.error) EXPECT_TRUE(std::isnan(v)) << row.name;
    }
}

}  // namespace
