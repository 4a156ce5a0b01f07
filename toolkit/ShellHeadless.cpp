// Headless shell: opens nothing, records what it was asked to open.
#include "Shell.h"

namespace toolkit {

namespace headless {

std::vector<ShellRequest>& ShellRequests() {
    thread_local std::vector<ShellRequest> requests;
    return requests;
}

}  // namespace headless

void ShellOpen(void* ownerWindow, const std::string& verb, const std::string& file) {
    headless::ShellRequests().push_back({ownerWindow, verb, file});
}

}  // namespace toolkit
