// ShowInfo: the information dialog export.
#include "HostSafety.h"
#include "VandMod.h"
#include "dialog/TFInfo.h"

VANDMOD_API std::int32_t VANDMOD_CALL ShowInfo(const char* languageName, const char* /*folderPath*/) {
    // No floating-point guard here: the modal loop runs the host's own window
    // procedures, which must see the host's floating-point state.
    return vandmod::CatchAll(
        [&]() -> std::int32_t {
            TFInfo form(nullptr);
            form.SelectLanguage(languageName);
            form.ShowModal();
            return 0;
        },
        []() -> std::int32_t { return 0; });
}
