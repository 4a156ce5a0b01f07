// Makes one window modal on the calling thread.
//
// Constructing a ThreadWindows disables the thread's other visible, enabled
// top-level windows and remembers which window was active; destroying it
// enables exactly those windows again (the ones still alive) and activates the
// remembered window. Construct it before the modal window exists, so that the
// modal window itself is not among the disabled ones:
//
//   {
//       toolkit::ThreadWindows modal;
//       MessageBoxA(modal.PreviousActive(), text, caption, flags);
//   }  // the workbook is usable again here
//
// Windows only. Neither constructor nor destructor throws.
#ifndef VANDMOD_TOOLKIT_THREAD_WINDOWS_H
#define VANDMOD_TOOLKIT_THREAD_WINDOWS_H

#include <vector>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace toolkit {

class ThreadWindows {
public:
    ThreadWindows() noexcept;
    ~ThreadWindows();
    ThreadWindows(const ThreadWindows&) = delete;
    ThreadWindows& operator=(const ThreadWindows&) = delete;

    // The thread's active window when this object was made; may be null. The
    // natural owner of the modal window.
    HWND PreviousActive() const { return previousActive_; }

private:
    HWND previousActive_;
    std::vector<HWND> disabled_;
};

}  // namespace toolkit

#endif
