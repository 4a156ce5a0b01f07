// The runaway prompt as a workbook user gets it: the export's question builds
// the German text, shows it in the application's message box (answered here by
// the headless backend's responder) and stops the fit on No.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "toolkit/FloatFormat.h"
#include "toolkit/MessageBox.h"
#include "engine/ResultStages.h"
#include "interface/RunawayPrompt.h"
#include "tests/common/TestSupport.h"

namespace {

// Its Newton steps never settle: Sigma grows by about 3e5 a pass.
void FillRunaway(Vandrix& record) { FillRecord(record, {5, 6, 4, 5}, {1, 0, 0, 1}, 1, 0, 10); }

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
    FillRunaway(record);
    record.ComputeResult(vandmod::AskInMessageBox);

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
    FillRunaway(yesThenNo);
    yesThenNo.ComputeResult(vandmod::AskInMessageBox);
    ASSERT_EQ(user.texts.size(), 2u);
    EXPECT_NE(user.texts[1].find("\n\nIteration: 1003\n"), std::string::npos);
    EXPECT_EQ(yesThenNo.QuantileLower, -1.0);

    // One more pass than after an immediate No.
    ScriptedUser stopAtOnce({toolkit::kIdNo});
    Vandrix no;
    FillRunaway(no);
    const FitReport fit = FitMueSigma(no, vandmod::AskInMessageBox);
    EXPECT_EQ(fit.Iteration, 1002);
    EXPECT_TRUE(fit.Aborted);
    EXPECT_NE(no.Sigma, yesThenNo.Sigma);
}

TEST(RunawayPrompt, ConvergedSeriesNeverAsks) {
    ScriptedUser user({});
    Vandrix record;
    FillRecord(record, {4, 6, 5, 7, 6, 5, 4, 6}, {0, 1, 0, 1, 1, 1, 0, 0}, 1, 0, 10);
    record.ComputeResult(vandmod::AskInMessageBox);
    EXPECT_TRUE(user.texts.empty());
    EXPECT_NE(record.QuantileLower, -1.0);
}

}  // namespace
