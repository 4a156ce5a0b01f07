// Asking the Windows shell to open a document or web address.
#ifndef VANDMOD_TOOLKIT_SHELL_H
#define VANDMOD_TOOLKIT_SHELL_H

#include <string>
#include <vector>

namespace toolkit {

// ShellExecuteA(ownerWindow, verb, file, NULL, NULL, SW_SHOWNORMAL) on Windows;
// the result is not reported. The headless build opens nothing and records the
// request for the tests.
void ShellOpen(void* ownerWindow, const std::string& verb, const std::string& file);

#if !defined(_WIN32)
namespace headless {

struct ShellRequest {
    void* ownerWindow;
    std::string verb;
    std::string file;
};
// The requests made on this thread so far; tests clear it as they like.
std::vector<ShellRequest>& ShellRequests();

}  // namespace headless
#endif

}  // namespace toolkit

#endif
