// Win32 shell: ShellExecuteA, imported from shell32 like any other Windows API.
#include "Shell.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

namespace toolkit {

void ShellOpen(void* ownerWindow, const std::string& verb, const std::string& file) {
    // Whether a browser came up is the shell's business; the caller goes on
    // either way, so the result is not looked at.
    ShellExecuteA(static_cast<HWND>(ownerWindow), verb.c_str(), file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace toolkit
