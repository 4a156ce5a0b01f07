// Win32 message box: MessageBoxA with the thread's other windows disabled meanwhile.
#include "MessageBox.h"

#include <vector>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace toolkit {
namespace {

struct WindowList {
    std::vector<HWND> windows;
};

// No exception may unwind through user32's frames, so allocation failure ends
// the enumeration instead; the windows found so far are still handled.
BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM param) {
    if (!IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
    try {
        reinterpret_cast<WindowList*>(param)->windows.push_back(window);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

}  // namespace

int ApplicationMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    try {
        HWND const previousActive = GetActiveWindow();

        // The box must be the only thing the user can act on in this thread:
        // the caller is blocked inside it, and input reaching another window
        // could re-enter the host while the calculation is half done.
        WindowList disabled;
        EnumThreadWindows(GetCurrentThreadId(), CollectEnabledWindow, reinterpret_cast<LPARAM>(&disabled));
        for (HWND window : disabled.windows) EnableWindow(window, FALSE);

        // Text and caption are ANSI bytes with bare line feeds, which the box
        // shows as they are; the flags go through untouched, so the box stays
        // an ordinary window of this thread that other programs can find.
        const int answer = MessageBoxA(previousActive, text.c_str(), caption.c_str(), flags);

        // Only the windows disabled above, and only those still alive.
        for (HWND window : disabled.windows) {
            if (IsWindow(window)) EnableWindow(window, TRUE);
        }
        // With the owner disabled while the box closed, Windows may have
        // activated some other application's window.
        if (previousActive != nullptr && IsWindow(previousActive)) SetActiveWindow(previousActive);

        // 0 means the box could not be shown: nobody answered, and No is the
        // answer that ends the iteration instead of running on unasked.
        return answer == 0 ? kIdNo : answer;
    } catch (...) {
        return kIdNo;
    }
}

}  // namespace toolkit
