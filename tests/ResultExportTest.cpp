// BerechneErgebnis as a workbook calls it: the end-to-end example, argument
// order and polarity, outputs without a value, and input it cannot use.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tests/common/EvaluationCases.h"
#include "tests/common/ReferenceResults.h"
#include "engine/ResultStages.h"
#include "interface/RunawayPrompt.h"
#include "tests/common/TestSupport.h"
#include "interface/VandMod.h"

namespace {

using reference_results::kExampleResults;

// One call's arguments, the worked example unless a test changes them.
struct Call {
    // The worked example has eight shots between limits 10 and 0, with 90 percent confidence and
    // probability; its nine results are kExampleResults.
    std::vector<double> levels{4, 6, 5, 7, 6, 5, 4, 6};
    std::vector<std::uint8_t> outcomes{0, 1, 0, 1, 1, 1, 0, 0};
    std::int32_t count = 8;
    double upper = 10, lower = 0, confidence = 90, probability = 90;
    std::int32_t polarity = 1;
    const char* language = "Deutsch";
    double out[9] = {-7, -7, -7, -7, -7, -7, -7, -7, -7};  // stale values the call must replace
    // This starts at -7 too, so a returned 0.0 is seen to come from the call.
    double result = -7;

    void Run() { RunWith([](double*[9]) {}); }

    // adjust() may null or redirect output pointers before the call.
    void RunWith(const std::function<void(double* outputs[9])>& adjust) {
        // Every output starts out pointing into out, so an adjust that changes nothing leaves the
        // call writing all nine there.
        double* o[9];
        for (int i = 0; i < 9; ++i) o[i] = &out[i];
        adjust(o);
        // Empty vectors go in as null pointers, which the unusable-input test relies on. The order
        // is the series, count, upper, lower, confidence, probability, the nine outputs, polarity,
        // language and folder.
        result = BerechneErgebnis(levels.empty() ? nullptr : levels.data(),
                                  outcomes.empty() ? nullptr : outcomes.data(), &count, &upper, &lower,
                                  &confidence, &probability, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8],
                                  &polarity, language, "C:\\Versuche");
    }
};

// Each output must lie within a relative 5e-6 of its reference value; the message numbers outputs
// from 1.
void ExpectExample(const double (&out)[9]) {
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(out[i], kExampleResults[i], std::fabs(kExampleResults[i]) * 5e-6) << "output " << i + 1;
    }
}

// The from parameter lets a test skip leading outputs that still carry a value.
void ExpectNaN(const double (&out)[9], int from = 0) {
    for (int i = from; i < 9; ++i) {
        EXPECT_TRUE(std::isnan(out[i])) << "output " << i + 1 << " = " << out[i];
    }
}

// A change to the worked example that must not change any of its nine results.
struct ExampleVariant {
    const char* name;
    std::function<void(Call&)> change;
};

void PrintTo(const ExampleVariant& v, std::ostream* os) { *os << v.name; }

const ExampleVariant kVariants[] = {
    {"as recorded", [](Call&) {}},
    {"inverted codes with polarity 0", [](Call& c) {
         // Swapping 0 and 1 in every byte and setting polarity 0 says the same thing about each
         // shot.
         for (auto& o : c.outcomes) o = o ? 0 : 1;
         c.polarity = 0;
     }},
    {"bytes 7 and 255 stand for 1", [](Call& c) {
         for (std::size_t i = 0; i < c.outcomes.size(); ++i) {
             // Odd indices get 7 and even ones 255, so shots 1, 3 and 5 become 7 and shot 4
             // becomes 255, all still standing for code 1.
             if (c.outcomes[i]) c.outcomes[i] = i % 2 ? 7 : 255;
         }
     }},
    {"any non-zero polarity", [](Call& c) { c.polarity = -1; }},
    {"language and folder have no effect", [](Call& c) { c.language = nullptr; }},
};

class ExampleTable : public ::testing::TestWithParam<ExampleVariant> {};

TEST_P(ExampleTable, GivesTheReferenceNineAndLeavesInputsAlone) {
    Call call;
    GetParam().change(call);
    // A copy taken before the call, so that afterwards each input can be checked as unwritten.
    const Call before = call;
    call.Run();
    // A valid call returns 0.0, and unusable input returns it too, so only the outputs tell the
    // two apart.
    EXPECT_EQ(call.result, 0.0);
    ExpectExample(call.out);
    EXPECT_EQ(call.levels, before.levels);
    EXPECT_EQ(call.outcomes, before.outcomes);
    EXPECT_EQ(call.count, before.count);
    EXPECT_EQ(call.upper, before.upper);
    EXPECT_EQ(call.lower, before.lower);
    EXPECT_EQ(call.confidence, before.confidence);
    EXPECT_EQ(call.probability, before.probability);
    EXPECT_EQ(call.polarity, before.polarity);
}

INSTANTIATE_TEST_SUITE_P(Export, ExampleTable, ::testing::ValuesIn(kVariants));

// Inputs with no usable series: 0.0, and NaN in every output, without reading
// the arrays (a null array here would fault if read).
TEST(ResultExport, UnusableInputGivesNaNEverywhere) {
    // Unlike the next-level export, a count of 500 is valid here (see FiveHundredShots); 501 and
    // the negatives are not. The arrays are cleared, so Run passes null for both.
    for (std::int32_t count : {-1, 501, INT32_MAX, INT32_MIN}) {
        Call call;
        call.levels.clear();
        call.outcomes.clear();
        call.count = count;
        call.Run();
        EXPECT_EQ(call.result, 0.0);
        ExpectNaN(call.out);
    }
    // Index 0 to 2 null levels, outcomes and count; 3 to 6 null upper, lower, confidence and
    // probability, in that order; 7 nulls polarity. The outputs stay valid and must all be NaN.
    for (int nulled = 0; nulled < 8; ++nulled) {
        Call call;
        double* in[6] = {&call.upper, &call.lower, &call.confidence, &call.probability, nullptr, nullptr};
        const double* levels = nulled == 0 ? nullptr : call.levels.data();
        const std::uint8_t* outcomes = nulled == 1 ? nullptr : call.outcomes.data();
        const std::int32_t* count = nulled == 2 ? nullptr : &call.count;
        const std::int32_t* polarity = nulled == 7 ? nullptr : &call.polarity;
        // Maps indices 3 to 6 onto the four numeric inputs in[0] to in[3].
        if (nulled >= 3 && nulled <= 6) in[nulled - 3] = nullptr;
        double* o = call.out;
        EXPECT_EQ(BerechneErgebnis(levels, outcomes, count, in[0], in[1], in[2], in[3], &o[0], &o[1], &o[2], &o[3],
                                   &o[4], &o[5], &o[6], &o[7], &o[8], polarity, nullptr, nullptr),
                  0.0);
        ExpectNaN(call.out);
    }
}

// With a count of 0 the arrays exist but hold no shot to evaluate, and all nine outputs must be
// NaN.
TEST(ResultExport, EmptySeriesHasNoResults) {
    Call call;
    call.count = 0;
    call.Run();
    ExpectNaN(call.out);
}

// A probability of 0.9 is read as 0.9 percent, outside the accepted range. The first two outputs
// still match the example within absolute tolerances, and the seven after them must be NaN.
TEST(ResultExport, PercentOutOfRangeLeavesTheLastSevenWithoutValue) {
    Call call;
    call.probability = 0.9;
    call.Run();
    EXPECT_NEAR(call.out[0], kExampleResults[0], 5e-5);
    EXPECT_NEAR(call.out[1], kExampleResults[1], 5e-6);
    ExpectNaN(call.out, 2);
}

TEST(ResultExport, NullOutputIsSkippedAndTheOthersWritten) {
    Call call;
    // Only the fifth output is null; it must keep its -7 while the other eight are still written.
    call.RunWith([](double* o[9]) { o[4] = nullptr; });
    EXPECT_EQ(call.out[4], -7);
    // Putting the reference value in its place lets ExpectExample check the other eight.
    call.out[4] = kExampleResults[4];
    ExpectExample(call.out);
}

// All inputs are read before any output is written: an output that overlays an
// input does not change the calculation.
TEST(ResultExport, OutputsMayOverlayInputs) {
    Call call;
    call.RunWith([&call](double* o[9]) {
        o[0] = &call.upper;
        o[2] = &call.confidence;
        // o[8] overlays levels[7], the last shot, so an early write there would change the series
        // itself.
        o[8] = &call.levels[7];
    });
    EXPECT_NEAR(call.upper, kExampleResults[0], 5e-5);
    EXPECT_NEAR(call.confidence, kExampleResults[2], 5e-5);
    EXPECT_NEAR(call.levels[7], kExampleResults[8], 5e-5);
}

TEST(ResultExport, FiveHundredShotsAreEvaluatedInFull) {
    Call call;
    call.levels.clear();
    call.outcomes.clear();
    for (int i = 0; i < 500; ++i) {
        // Levels cycle through 10 to 20 as 10 + (i * 7) % 11, e.g. 17 at i = 1 and 14 at i = 2. A
        // shot responds when its level plus i % 5 exceeds 16: i = 1 gives 18, a response, and i =
        // 2 gives 16, a non-response.
        call.levels.push_back(10 + (i * 7) % 11);
        call.outcomes.push_back(call.levels.back() + (i % 5) > 16 ? 1 : 0);
    }
    call.count = 500;
    call.Run();
    const double mue = call.out[0];
    EXPECT_TRUE(std::isfinite(mue));
    EXPECT_TRUE(std::isfinite(call.out[8]));

    call.outcomes[499] ^= 1;  // the last shot counts
    call.Run();
    // A changed Mue shows that the 500th shot was read.
    EXPECT_NE(call.out[0], mue);
}

}  // namespace

namespace {

// The recorded series that the Windows builds are also held to: the native
// results must stay what was recorded, and so must the number of passes.
TEST(ResultExport, RecordedSeriesKeepTheirResultsAndPasses) {
    // Each recorded case goes through the export and again through the fit on a record, so both
    // the nine outputs and the pass count are held to their recordings.
    for (evaluation_cases::Case c : evaluation_cases::All()) {
        const std::int32_t n = static_cast<std::int32_t>(c.levels.size());
        double r[9];
        BerechneErgebnis(c.levels.data(), c.outcomes.data(), &n, &c.upper, &c.lower, &c.confidence, &c.probability,
                         &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6], &r[7], &r[8], &c.polarity, nullptr, nullptr);
        for (int i = 0; i < 9; ++i) {
            EXPECT_TRUE(evaluation_cases::Agrees(r[i], c.expected[i]))
                << c.name << ", output " << i + 1 << ": " << r[i] << " vs " << c.expected[i];
        }

        Vandrix record;
        // The record gets response value 1 for any non-zero polarity and 0 for polarity 0, the
        // same reading of polarity the export tests show.
        FillRecord(record, c.levels, c.outcomes, c.polarity != 0 ? 1 : 0, c.lower, c.upper);
        // Only the pass count is compared here; the values were already compared through the
        // export above.
        EXPECT_EQ(FitMueSigma(record, vandmod::AskInMessageBox).Iteration, c.passes) << c.name;
    }
}

// The fit that never settles, stopped at the first question (nobody answers
// the headless box: No): the results every build is held to, bit for bit.
TEST(ResultExport, RunawaySeriesStoppedAtOnceKeepsItsRecordedBits) {
    const std::int32_t n = 4;
    const double upper = 10, lower = 0, confidence = 90, probability = 90;
    const std::int32_t polarity = 1;
    double r[9];
    BerechneErgebnis(evaluation_cases::kRunawayLevels, evaluation_cases::kRunawayOutcomes, &n, &upper, &lower,
                     &confidence, &probability, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6], &r[7], &r[8],
                     &polarity, nullptr, nullptr);
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(evaluation_cases::Agrees(r[i], evaluation_cases::kRunawayNoAtOnce[i]))
            << "output " << i + 1 << ": " << r[i] << " vs " << evaluation_cases::kRunawayNoAtOnce[i];
    }
}

}  // namespace
