#include "Prompt.h"

#include "RunawayPrompt.h"

#if !defined(_WIN32)
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <iostream>
#include <string>

#include "FloatFormat.h"
#endif

namespace cli {

#if !defined(_WIN32)

namespace {

RunawayAnswer AskOnTerminal(const RunawayState& state) {
    const std::string text = vandmod::RunawayPromptText(state, toolkit::UserDecimalSeparator());
    std::fprintf(stderr, "\nFehler\n%s\nAnother pass? [y/N] ", text.c_str());
    std::fflush(stderr);
    std::string answer;
    if (!std::getline(std::cin, answer)) return RunawayAnswer::Stop;  // end of input: nobody to go on for
    const std::size_t first = answer.find_first_not_of(" \t\r");
    const char c = first == std::string::npos ? 'n' : static_cast<char>(std::tolower(static_cast<unsigned char>(answer[first])));
    return c == 'y' || c == 'j' ? RunawayAnswer::GoOn : RunawayAnswer::Stop;  // j: ja, as the question is German
}

RunawayAnswer AnswerNo(const RunawayState& /*state*/) {
    std::fprintf(stderr,
                 "vandmod: the fit has not settled after 1001 passes; there is no terminal to ask whether to go on,\n"
                 "so the answer is No: the results are those of the last pass, and quantileLower is the stop "
                 "marker -1\n");
    return RunawayAnswer::Stop;
}

}  // namespace

RunawayQuestion ConsoleQuestion() { return isatty(STDIN_FILENO) ? AskOnTerminal : AnswerNo; }

#else

RunawayQuestion ConsoleQuestion() { return vandmod::AskInMessageBox; }

#endif

}  // namespace cli
