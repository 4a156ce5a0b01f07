// Win32 message box: MessageBoxA with the thread's other windows disabled meanwhile.
#include "MessageBox.h"

#include "ThreadWindows.h"

namespace toolkit {

int ApplicationMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    try {
        // The box must be the only thing the user can act on in this thread:
        // the caller is blocked inside it, and input reaching another window
        // could re-enter the host while the calculation is half done.
        ThreadWindows modal;

        // Text and caption are ANSI bytes with bare line feeds, which the box
        // shows as they are; the flags go through untouched, so the box stays
        // an ordinary window of this thread that other programs can find.
        const int answer = MessageBoxA(modal.PreviousActive(), text.c_str(), caption.c_str(), flags);

        // 0 means the box could not be shown: nobody answered, and No is the
        // answer that ends the iteration instead of running on unasked.
        return answer == 0 ? kIdNo : answer;
    } catch (...) {
        return kIdNo;
    }
}

}  // namespace toolkit
