#include "ThreadWindows.h"

namespace toolkit {
namespace {

// No exception may unwind through user32's frames, so allocation failure ends
// the enumeration instead; the windows found so far are still handled.
BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM param) {
    if (!IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
    try {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

}  // namespace

ThreadWindows::ThreadWindows() noexcept : previousActive_(GetActiveWindow()) {
    // Input reaching another window of this thread could re-enter the host
    // while the caller is blocked in the modal window.
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabledWindow, reinterpret_cast<LPARAM>(&disabled_));
    for (HWND window : disabled_) EnableWindow(window, FALSE);
}

ThreadWindows::~ThreadWindows() {
    // Only the windows disabled above, and only those that still exist.
    for (HWND window : disabled_) {
        if (IsWindow(window)) EnableWindow(window, TRUE);
    }
    // With its owner disabled while the modal window closed, Windows may have
    // activated some other application's window.
    if (previousActive_ != nullptr && IsWindow(previousActive_)) SetActiveWindow(previousActive_);
}

}  // namespace toolkit
