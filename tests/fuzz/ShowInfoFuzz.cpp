// Fuzz target of ShowInfo on the headless toolkit: any language text, and a
// user who clicks the dialog's components in any order before it closes.
//
// Input: the language text up to the first NUL (no input at all: a null
// pointer), then one byte per click, choosing the component by its index.
#include <cstdint>
#include <cstring>
#include <memory>

#include "toolkit/Forms.h"
#include "toolkit/Shell.h"
#include "interface/VandMod.h"

namespace {

constexpr std::size_t kMaxClicks = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::size_t length = end ? static_cast<std::size_t>(end - data) : size;
    // Exactly the text and its NUL, so a read past the terminator is reported.
    const std::unique_ptr<char[]> language(new char[length + 1]);
    if (length) std::memcpy(language.get(), data, length);
    language[length] = '\0';

    const std::uint8_t* clicks = end ? end + 1 : data + size;
    const std::size_t clickCount = static_cast<std::size_t>(data + size - clicks);
    toolkit::headless::SetFormDriver([clicks, clickCount](toolkit::TForm& form) {
        const auto& components = form.Components();
        for (std::size_t i = 0; i < clickCount && i < kMaxClicks && !components.empty(); ++i) {
            toolkit::headless::Click(*components[clicks[i] % components.size()]);
        }
    });

    if (ShowInfo(size ? language.get() : nullptr, nullptr) != 0) std::abort();

    toolkit::headless::SetFormDriver(nullptr);
    toolkit::headless::ShellRequests().clear();
    return 0;
}
