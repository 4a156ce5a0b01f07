// BerechneBelastungNachMethode as a workbook calls it: each method's level as
// the methods give it, BerechneBelastung's for method 0, and NaN for the
// input it cannot use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "interface/VandMod.h"
#include "methods/Method.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Holds the export's arguments as fields passed by pointer. Step, start and the Sigma guess are
// NaN for not given, and each row changes only what it needs.
struct Call {
    std::vector<double> levels = {4, 6, 5, 7, 6, 5, 4, 6};
    std::vector<std::uint8_t> outcomes = {0, 1, 0, 1, 1, 1, 0, 0};
    std::int32_t count = 8;
    double upper = 10, lower = 0;
    std::int32_t method = 0;
    double step = kNaN, start = kNaN, sigmaGuess = kNaN, probability = 90;
    std::int32_t phaseTwo = 6, phaseThree = 15;
    double resolution = 0;
    std::int32_t polarity = 1;

    double operator()() const {
        return BerechneBelastungNachMethode(levels.data(), outcomes.data(), &count, &upper, &lower, &method, &step,
                                            &start, &sigmaGuess, &probability, &phaseTwo, &phaseThree, &resolution,
                                            &polarity, "Deutsch", "C:\\Mappe");
    }
    // Builds the settings ProposeNextLevel takes from the same fields, so the export and the
    // method see identical inputs. Any nonzero polarity makes outcome 1 the response.
    methods::MethodSettings Settings() const {
        methods::MethodSettings m;
        m.method = static_cast<methods::Method>(method);
        m.lower = lower;
        m.upper = upper;
        m.responseIsOne = polarity != 0;
        m.step = step;
        m.start = start;
        m.sigmaGuess = sigmaGuess;
        m.probability = probability;
        m.phaseTwoShots = phaseTwo;
        m.phaseThreeShots = phaseThree;
        m.resolution = resolution;
        return m;
    }
};

TEST(MethodExport, GivesEachMethodsLevel) {
    struct Row {
        const char* name;
        Call call;
    };
    std::vector<Row> rows;
    // Each row starts from a default Call and applies one change, so rows never share edits.
    const auto add = [&rows](const char* name, auto change) {
        Call c;
        change(c);
        rows.push_back({name, c});
    };
    add("the library's rule", [](Call&) {});
    add("the library's rule, polarity 0, rounded", [](Call& c) { c.polarity = 0, c.resolution = 0.25; });
    add("Bruceton", [](Call& c) { c.method = 1, c.step = 0.5; });
    // Rows with count 0 ask for the first shot of a series.
    add("Bruceton's first shot at the middle of the limits", [](Call& c) { c.method = 1, c.step = 0.5, c.count = 0; });
    add("Neyer", [](Call& c) { c.method = 2, c.sigmaGuess = 1; });
    add("3pod", [](Call& c) { c.method = 3, c.sigmaGuess = 1; });
    add("3pod's first shot", [](Call& c) { c.method = 3, c.sigmaGuess = 1, c.count = 0; });
    for (const Row& row : rows) {
        // Only the first count shots go into the series, the same ones the export reads.
        const series::Series s{std::vector<double>(row.call.levels.begin(), row.call.levels.begin() + row.call.count),
                               std::vector<std::uint8_t>(row.call.outcomes.begin(),
                                                         row.call.outcomes.begin() + row.call.count)};
        const double expected = methods::ProposeNextLevel(s, row.call.Settings());
        const double got = row.call();
        // NaN never compares equal, so a NaN expectation is checked with isnan.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got)) << row.name;
        } else {
            // Exact equality: the export must return the method's value bit for bit.
            EXPECT_EQ(got, expected) << row.name;
        }
    }
    // Method 0 without resolution is BerechneBelastung to the bit.
    Call c;
    // Every prefix, from no shots to all eight; both texts are null for BerechneBelastung here.
    for (c.count = 0; c.count <= 8; ++c.count) {
        EXPECT_EQ(c(), BerechneBelastung(c.levels.data(), c.outcomes.data(), &c.count, &c.upper, &c.lower,
                                         &c.polarity, nullptr, nullptr))
            << c.count << " shots";
    }
    Call bruceton;
    bruceton.method = 1, bruceton.step = 0.5;
    // Worked example: the last of the eight shots is a non-response at 6, so Bruceton steps up by
    // 0.5 to 6.5.
    EXPECT_EQ(bruceton(), 6.5);
}

TEST(MethodExport, InputItCannotUseGivesNaN) {
    struct Row {
        const char* name;
        void (*change)(Call&);
    };
    // Methods outside 0 to 3 are refused. Bruceton needs a positive step, Neyer a Sigma guess, and
    // 3pod a positive guess and a probability below 100.
    const Row rows[] = {
        {"method -1", [](Call& c) { c.method = -1; }},
        {"method 4", [](Call& c) { c.method = 4; }},
        {"count -1", [](Call& c) { c.count = -1; }},
        {"count 500: no room for the proposal", [](Call& c) { c.count = 500; }},
        {"Bruceton without a step", [](Call& c) { c.method = 1; }},
        {"Bruceton with step 0", [](Call& c) { c.method = 1, c.step = 0; }},
        {"Neyer without a guess of Sigma", [](Call& c) { c.method = 2; }},
        {"3pod with a negative guess of Sigma", [](Call& c) { c.method = 3, c.sigmaGuess = -1; }},
        {"3pod at probability 100", [](Call& c) { c.method = 3, c.sigmaGuess = 1, c.probability = 100; }},
        {"negative resolution", [](Call& c) { c.resolution = -1; }},
    };
    for (const Row& row : rows) {
        Call c;
        row.change(c);
        EXPECT_TRUE(std::isnan(c())) << row.name;
    }
    // Null pointers: every one but the two texts.
    Call c;
    const std::int32_t count = 8;
    // A null upper limit alone is enough for NaN; null arrays and all-null arguments give NaN as
    // well.
    EXPECT_TRUE(std::isnan(BerechneBelastungNachMethode(c.levels.data(), c.outcomes.data(), &count, nullptr, &c.lower,
                                                        &c.method, &c.step, &c.start, &c.sigmaGuess, &c.probability,
                                                        &c.phaseTwo, &c.phaseThree, &c.resolution, &c.polarity,
                                                        nullptr, nullptr)));
    EXPECT_TRUE(std::isnan(BerechneBelastungNachMethode(nullptr, nullptr, &count, &c.upper, &c.lower, &c.method,
                                                        &c.step, &c.start, &c.sigmaGuess, &c.probability, &c.phaseTwo,
                                                        &c.phaseThree, &c.resolution, &c.polarity, nullptr, nullptr)));
    EXPECT_TRUE(std::isnan(BerechneBelastungNachMethode(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                        nullptr, nullptr)));
}

}  // namespace
