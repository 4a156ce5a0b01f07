// BerechneLikelihoodGrenzen as a workbook calls it: the status and the six ends
// of the statistics behind it, in argument order, and input it cannot use.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "stats/LikelihoodRatioBounds.h"
#include "toolkit/MessageBox.h"
#include "interface/VandMod.h"

namespace {

// Holds the arguments as a workbook passes them, each by pointer. Outputs start at -7, so a value
// the export never writes stays visible.
struct Call {
    std::vector<double> levels{4, 6, 5, 7, 6, 5, 4, 6};
    std::vector<std::uint8_t> outcomes{0, 1, 0, 1, 1, 1, 0, 0};
    std::int32_t count = 8;
    double upper = 10, lower = 0, confidence = 90, probability = 90;
    std::int32_t polarity = 1;
    std::int32_t status = -7;
    double end[6] = {-7, -7, -7, -7, -7, -7};
    double result = -7;

    // nullLevels swaps only the levels pointer for null and keeps the rest valid.
    void Run(bool nullLevels = false) {
        result = BerechneLikelihoodGrenzen(nullLevels ? nullptr : levels.data(), outcomes.data(), &count, &upper,
                                           &lower, &confidence, &probability, &status, &end[0], &end[1], &end[2],
                                           &end[3], &end[4], &end[5], &polarity, "Deutsch", nullptr);
    }
};

TEST(LikelihoodExport, StatusAndEndsInArgumentOrder) {
    Call call;
    // Copied before the call so the last check can show the export left the caller's levels as
    // they were.
    const std::vector<double> levels = call.levels;
    call.Run();
    EXPECT_EQ(call.result, 0.0);
    EXPECT_EQ(call.status, VANDMOD_STATUS_OK);
    // The export starts its search from BerechneErgebnis's fit; so does this.
    double fit[9];
    BerechneErgebnis(levels.data(), call.outcomes.data(), &call.count, &call.upper, &call.lower, &call.confidence,
                     &call.probability, &fit[0], &fit[1], &fit[2], &fit[3], &fit[4], &fit[5], &fit[6], &fit[7],
                     &fit[8], &call.polarity, nullptr, nullptr);
    // Same series and settings as the call, polarity 1 as the response value, and the fit's first
    // two results as the starting point.
    const stats::LikelihoodRatioBounds b =
        stats::ComputeLikelihoodRatioBounds(levels.data(), call.outcomes.data(), 8, 1, 90, 90, fit[0], fit[1]);
    // The export's six pointers take the ends in this mixed order: upper Mue before lower, lower
    // Sigma before upper, upper quantile before lower. Exact equality shows each one landed in its
    // own slot.
    const double expected[6] = {b.mueUpper, b.mueLower, b.sigmaLower, b.sigmaUpper, b.quantileUpper, b.quantileLower};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(call.end[i], expected[i]) << "end " << i;
    EXPECT_EQ(call.levels, levels);
}

TEST(LikelihoodExport, StatusOfAFitThatWouldAskIsStoppedWithoutAsking) {
    Call call;
    call.levels = {5, 6, 4, 5};
    call.outcomes = {1, 0, 0, 1};
    call.count = 4;
    int asked = 0;
    // Counts every question. Answering yes would let the fit go on, so asked staying 0 shows the
    // export never consults the responder.
    toolkit::headless::SetResponder([&asked](const std::string&, const std::string&, unsigned) {
        ++asked;
        return toolkit::kIdYes;
    });
    call.Run();
    // Reset right away so the lambda, which refers to the local asked, can't be called by a later
    // test on this thread.
    toolkit::headless::SetResponder(nullptr);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(call.status, VANDMOD_STATUS_STOPPED);
}

TEST(LikelihoodExport, InputItCannotUseIsBadInput) {
    struct Row {
        const char* name;
        std::int32_t count;
        bool nullLevels;
    };
    // Counts below 0 or above 500, the most negative int among them, and a null levels array are
    // all refused.
    const Row rows[] = {
        {"count -1", -1, false}, {"count 501", 501, false}, {"count INT_MIN", INT_MIN, false},
        {"null levels", 8, true},
    };
    for (const Row& row : rows) {
        Call call;
        call.count = row.count;
        call.Run(row.nullLevels);
        // The return value stays 0 even here. Failure shows only in the status, and in all six
        // ends being NaN instead of the -7 they started with.
        EXPECT_EQ(call.result, 0.0) << row.name;
        EXPECT_EQ(call.status, VANDMOD_STATUS_BAD_INPUT) << row.name;
        for (double v : call.end) EXPECT_TRUE(std::isnan(v)) << row.name;
    }
}

}  // namespace
