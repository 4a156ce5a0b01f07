// The runaway prompt as a workbook user sees it: the fit's state in German
// diagnostic text, put to the user in the application's message box.
#ifndef VANDMOD_INTERFACE_RUNAWAY_PROMPT_H
#define VANDMOD_INTERFACE_RUNAWAY_PROMPT_H

#include <string>

#include "engine/RunawayQuestion.h"

namespace vandmod {

// The prompt's text: each label followed by its value, Iteration as a plain
// integer and every double in the general format with 15 significant digits
// and the given decimal separator; lines end in a bare line feed.
std::string RunawayPromptText(const RunawayState& state, char decimalSeparator);

// Shows the text, with the user's decimal separator, in the application's
// modal Yes/No box captioned "Fehler" with a warning icon. No, a box that
// cannot be shown and a text that cannot be built are Stop.
RunawayAnswer AskInMessageBox(const RunawayState& state) noexcept;

}  // namespace vandmod

#endif
