// Headless message box: what reaches the responder and who answers.
#include <gtest/gtest.h>

#include <thread>

#include "toolkit/MessageBox.h"

namespace {

using toolkit::ApplicationMessageBox;
namespace headless = toolkit::headless;

// Resets the responder on every way out of a test, so no lambda that captures a test's locals
// outlives it.
struct ResetResponder {
    ~ResetResponder() { headless::SetResponder(nullptr); }
};

TEST(MessageBox, ResponderSeesTextCaptionAndFlagsAsGiven) {
    ResetResponder reset;
    // Newlines, an empty line and non-ASCII bytes must reach the responder unchanged.
    const std::string text = "Zeile 1\nZeile 2 \xe4\xf6\xfc\n\nFrage ?";
    std::string seenText, seenCaption;
    unsigned seenFlags = 0;
    headless::SetResponder([&](const std::string& t, const std::string& c, unsigned f) {
        seenText = t;
        seenCaption = c;
        seenFlags = f;
        return toolkit::kIdYes;
    });
    EXPECT_EQ(ApplicationMessageBox(text, "Fehler", toolkit::kMbYesNo | toolkit::kMbIconWarning), toolkit::kIdYes);
    EXPECT_EQ(seenText, text);
    EXPECT_EQ(seenCaption, "Fehler");
    // The flags arrive as exactly the OR of the two constants, 0x34.
    EXPECT_EQ(seenFlags, 0x34u);
}

TEST(MessageBox, UnansweredOrFailedMeansNo) {
    ResetResponder reset;
    // No responder, a responder answering 0 and a responder that throws all give No; the exception
    // doesn't escape ApplicationMessageBox.
    EXPECT_EQ(ApplicationMessageBox("?", "Fehler", 0x34), toolkit::kIdNo);
    headless::SetResponder([](const std::string&, const std::string&, unsigned) { return 0; });
    EXPECT_EQ(ApplicationMessageBox("?", "Fehler", 0x34), toolkit::kIdNo);
    headless::SetResponder([](const std::string&, const std::string&, unsigned) -> int { throw 1; });
    EXPECT_EQ(ApplicationMessageBox("?", "Fehler", 0x34), toolkit::kIdNo);
}

TEST(MessageBox, ResponderBelongsToItsThread) {
    ResetResponder reset;
    headless::SetResponder([](const std::string&, const std::string&, unsigned) { return toolkit::kIdYes; });
    int otherThread = 0;
    // A new thread has no responder of its own, so it gets No while this thread's responder still
    // answers Yes.
    std::thread([&] { otherThread = ApplicationMessageBox("?", "Fehler", 0x34); }).join();
    EXPECT_EQ(otherThread, toolkit::kIdNo);
    EXPECT_EQ(ApplicationMessageBox("?", "Fehler", 0x34), toolkit::kIdYes);
}

}  // namespace
