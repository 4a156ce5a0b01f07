// Headless message box for the native build: a per-thread responder answers.
#include "MessageBox.h"

#include <utility>

namespace toolkit {
namespace {

// Per thread, because several threads may evaluate at once and each test
// drives its own.
thread_local headless::Responder tResponder;

}  // namespace

int ApplicationMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    // Whatever goes wrong here counts as No: a question that nobody answered
    // must end what asked it, and nothing may escape into the host.
    try {
        // A copy, so that a responder which replaces itself is not destroyed
        // while it runs.
        const headless::Responder responder = tResponder;
        if (!responder) return kIdNo;
        const int answer = responder(text, caption, flags);
        return answer == 0 ? kIdNo : answer;  // 0 is how the Windows box reports failure
    } catch (...) {
        return kIdNo;
    }
}

namespace headless {

void SetResponder(Responder responder) { tResponder = std::move(responder); }

}  // namespace headless
}  // namespace toolkit
