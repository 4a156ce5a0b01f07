// A stand-in for the spreadsheet's own window: a visible top-level window of the
// calling thread, which the library's modal windows must disable while they are
// up and give back afterwards.
#ifndef VANDMOD_TESTS_HOST_WINDOW_H
#define VANDMOD_TESTS_HOST_WINDOW_H

#include <windows.h>

namespace host {

inline void PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

inline HWND CreateWorkbookWindow(int left, int top) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "HostWorkbook";
    RegisterClassA(&wc);  // fails harmlessly when a second window is made
    HWND const window = CreateWindowExA(0, wc.lpszClassName, "Workbook", WS_OVERLAPPEDWINDOW | WS_VISIBLE, left, top,
                                        480, 320, nullptr, nullptr, wc.hInstance, nullptr);
    SetForegroundWindow(window);
    PumpMessages();
    return window;
}

}  // namespace host

#endif
