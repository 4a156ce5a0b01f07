// The calculation exports called from several threads at once: every thread
// gets exactly what one thread alone gets, and a runaway fit asks only the
// responder of the thread that runs it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/EvaluationCases.h"
#include "toolkit/MessageBox.h"
#include "tests/common/RuleSeries.h"
#include "interface/VandMod.h"

namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 3;

// Everything one pass over the series yields, as bit patterns so that NaN
// compares too.
struct Outcome {
    std::vector<std::uint64_t> bits;
    int prompts = 0;

    void Add(double value) {
        std::uint64_t b;
        std::memcpy(&b, &value, sizeof b);
        bits.push_back(b);
    }
};

// Evaluates every recorded series and the runaway series, and builds the rule
// series by the next-level export. The runaway prompt is answered Yes
// yesAnswers times, then No, by this thread's responder.
Outcome EvaluateAll(int yesAnswers) {
    Outcome outcome;
    toolkit::headless::SetResponder([&outcome, yesAnswers](const std::string&, const std::string&, unsigned) {
        return outcome.prompts++ < yesAnswers ? toolkit::kIdYes : toolkit::kIdNo;
    });

    std::vector<evaluation_cases::Case> cases = evaluation_cases::All();
    // Its Newton steps never settle, so it always reaches the prompt.
    cases.push_back({"runaway", {5, 6, 4, 5}, {1, 0, 0, 1}, 10, 0, 90, 90, 1, 0, {}});
    for (const evaluation_cases::Case& c : cases) {
        const std::int32_t n = static_cast<std::int32_t>(c.levels.size());
        double r[9];
        BerechneErgebnis(c.levels.data(), c.outcomes.data(), &n, &c.upper, &c.lower, &c.confidence, &c.probability,
                         &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6], &r[7], &r[8], &c.polarity, nullptr, nullptr);
        for (double value : r) outcome.Add(value);

        std::int32_t status = -7;
        double ends[6];
        BerechneLikelihoodGrenzen(c.levels.data(), c.outcomes.data(), &n, &c.upper, &c.lower, &c.confidence,
                                  &c.probability, &status, &ends[0], &ends[1], &ends[2], &ends[3], &ends[4],
                                  &ends[5], &c.polarity, nullptr, nullptr);
        outcome.Add(status);
        for (double value : ends) outcome.Add(value);

        // Few replays: each thread's own streams are what is at stake, not their number.
        const std::int32_t replays = 10, seed = 5;
        double k[12];  // the six calibrated ends, then their errors
        BerechneKalibrierteGrenzen(c.levels.data(), c.outcomes.data(), &n, &c.upper, &c.lower, &c.confidence,
                                   &c.probability, &replays, &seed, &status, &k[0], &k[1], &k[2], &k[3], &k[4], &k[5],
                                   &k[6], &k[7], &k[8], &k[9], &k[10], &k[11], &c.polarity, nullptr, nullptr);
        outcome.Add(status);
        for (double value : k) outcome.Add(value);
    }

    rule_series::Series series;
    rule_series::Build(series, [](const double* levels, const std::uint8_t* outcomes, std::int32_t count,
                                  double upper, double lower, std::int32_t polarity) {
        return BerechneBelastung(levels, outcomes, &count, &upper, &lower, &polarity, nullptr, nullptr);
    });
    for (double level : series.levels) outcome.Add(level);

    toolkit::headless::SetResponder(nullptr);
    return outcome;
}

TEST(Concurrency, ThreadsGetWhatOneThreadAloneGets) {
    // Thread t answers Yes t times, so each thread's runaway result differs and
    // an answer taken from another thread's responder would show.
    std::vector<Outcome> alone;
    for (int t = 0; t < kThreads; ++t) {
        alone.push_back(EvaluateAll(t));
        EXPECT_EQ(alone[t].prompts, t + 1);
    }
    ASSERT_NE(alone[0].bits, alone[1].bits);

    std::vector<std::vector<Outcome>> together(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &together] {
            for (int round = 0; round < kRounds; ++round) together[t].push_back(EvaluateAll(t));
        });
    }
    for (std::thread& thread : threads) thread.join();

    for (int t = 0; t < kThreads; ++t) {
        for (int round = 0; round < kRounds; ++round) {
            EXPECT_EQ(together[t][round].prompts, alone[t].prompts) << "thread " << t << ", round " << round;
            EXPECT_EQ(together[t][round].bits, alone[t].bits) << "thread " << t << ", round " << round;
        }
    }
}

}  // namespace
