/*
 * Turns the --answer mode into the callable that answers the runaway question. ParseAnswerMode
 * maps the word to a mode, and RunawayAnswerer builds the answerer. No stops at once. Yes keeps
 * its own count of granted passes inside the lambda and stops after kMaxUnaskedPasses. Ask checks
 * standard input once, when the answerer is built, and then either prompts on the terminal or uses
 * NoOneToAsk, which says why on standard error and stops.
 */
#include "Prompt.h"

#include <cctype>
#include <cstdio>
#include <iostream>

#include "interface/RunawayPrompt.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace cli {
namespace {

// Someone can answer on standard input. On Windows only a console counts:
// _isatty is true for NUL as well, and a pipe from a script is no console.
bool InteractiveInput() {
#if defined(_WIN32)
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

RunawayAnswer AskOnTerminal(const RunawayState& state, char decimalSeparator) {
    const std::string text = vandmod::RunawayPromptText(state, decimalSeparator);
    // The prompt ends without a newline, so it is flushed before the answer is read.
    std::fprintf(stderr, "\nFehler\n%s\nAnother pass? [y/N] ", text.c_str());
    std::fflush(stderr);
    std::string answer;
    if (!std::getline(std::cin, answer)) return RunawayAnswer::Stop;  // end of input: nobody to go on for
    // A blank or whitespace-only answer counts as 'n'. Only the first non-blank character matters,
    // so "Yes", " y" and "ja" all go on.
    const std::size_t first = answer.find_first_not_of(" \t\r");
    const char c = first == std::string::npos ? 'n' : static_cast<char>(std::tolower(static_cast<unsigned char>(answer[first])));
    return c == 'y' || c == 'j' ? RunawayAnswer::GoOn : RunawayAnswer::Stop;  // j: ja, as the question is German
}

RunawayAnswer NoOneToAsk(const RunawayState& state) {
    std::fprintf(stderr,
                 "vandmod: the fit has not settled after %d passes; there is no terminal (or console) on standard "
                 "input to ask whether to go on,\nso the answer is No: the results are those of the last pass, and "
                 "quantileLower is the stop marker -1\n",
                 static_cast<int>(state.Iteration));
    return RunawayAnswer::Stop;
}

}  // namespace

// On an unknown word, mode is left as it was.
bool ParseAnswerMode(const std::string& word, AnswerMode& mode) {
    if (word == "ask") {
        mode = AnswerMode::Ask;
    } else if (word == "no") {
        mode = AnswerMode::No;
    } else if (word == "yes") {
        mode = AnswerMode::Yes;
    } else {
        return false;
    }
    return true;
}

RunawayQuestion RunawayAnswerer(AnswerMode mode, char decimalSeparator) {
    switch (mode) {
        case AnswerMode::No: return [](const RunawayState&) { return RunawayAnswer::Stop; };
        case AnswerMode::Yes:
            // The counter belongs to this answerer and grows with each call. Calls 1 to 10000 go
            // on, and the 10001st stops with the note below.
            return [granted = 0](const RunawayState& state) mutable {
                if (granted < kMaxUnaskedPasses) {
                    ++granted;
                    return RunawayAnswer::GoOn;
                }
                std::fprintf(stderr,
                             "vandmod: the fit has not settled after %d passes, %d of them granted by --answer yes; "
                             "that is as far as it goes,\nso the answer is now No: the results are those of the "
                             "last pass, and quantileLower is the stop marker -1\n",
                             static_cast<int>(state.Iteration), kMaxUnaskedPasses);
                return RunawayAnswer::Stop;
            };
        case AnswerMode::Ask: break;
    }
    // Standard input is checked only here, once for every question this answerer will get.
    if (!InteractiveInput()) return NoOneToAsk;
    return [decimalSeparator](const RunawayState& state) { return AskOnTerminal(state, decimalSeparator); };
}

}  // namespace cli
