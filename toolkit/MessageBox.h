// The application's modal message box.
#ifndef VANDMOD_TOOLKIT_MESSAGE_BOX_H
#define VANDMOD_TOOLKIT_MESSAGE_BOX_H

#include <functional>
#include <string>

namespace toolkit {

// Style flags and answers, with the values Windows gives them.
constexpr unsigned kMbYesNo = 0x04;
constexpr unsigned kMbIconWarning = 0x30;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// Shows text under caption with the buttons and icon that flags select, modal on
// the calling thread, and returns the button pressed (kIdYes, kIdNo, ...).
// While it is up the thread's other visible, enabled top-level windows are
// disabled; afterwards they are enabled again and the window that was active
// before is activated again.
int ApplicationMessageBox(const std::string& text, const std::string& caption, unsigned flags);

#if !defined(_WIN32)
namespace headless {

// The native build has no windows: a message box is answered by the responder
// set for the calling thread, or by kIdNo when none is set, so that a question
// nobody can answer ends what asked it.
using Responder = std::function<int(const std::string& text, const std::string& caption, unsigned flags)>;
void SetResponder(Responder responder);

}  // namespace headless
#endif

}  // namespace toolkit

#endif
