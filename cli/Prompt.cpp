#include "Prompt.h"

#if !defined(_WIN32)
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <iostream>
#include <string>

#include "MessageBox.h"
#endif

namespace cli {

#if !defined(_WIN32)

namespace {

int AskOnTerminal(const std::string& text, const std::string& caption, unsigned /*flags*/) {
    std::fprintf(stderr, "\n%s\n%s\nAnother pass? [y/N] ", caption.c_str(), text.c_str());
    std::fflush(stderr);
    std::string answer;
    if (!std::getline(std::cin, answer)) return toolkit::kIdNo;  // end of input: nobody to go on for
    const std::size_t first = answer.find_first_not_of(" \t\r");
    const char c = first == std::string::npos ? 'n' : static_cast<char>(std::tolower(static_cast<unsigned char>(answer[first])));
    return c == 'y' || c == 'j' ? toolkit::kIdYes : toolkit::kIdNo;  // j: ja, as the question is German
}

int AnswerNo(const std::string& /*text*/, const std::string& /*caption*/, unsigned /*flags*/) {
    std::fprintf(stderr,
                 "vandmod: the fit has not settled after 1001 passes; there is no terminal to ask whether to go on,\n"
                 "so the answer is No: the results are those of the last pass, and quantileLower is the stop "
                 "marker -1\n");
    return toolkit::kIdNo;
}

}  // namespace

ConsolePrompt::ConsolePrompt() {
    toolkit::headless::SetResponder(isatty(STDIN_FILENO) ? toolkit::headless::Responder(AskOnTerminal)
                                                         : toolkit::headless::Responder(AnswerNo));
}

ConsolePrompt::~ConsolePrompt() { toolkit::headless::SetResponder(nullptr); }

#else

ConsolePrompt::ConsolePrompt() {}
ConsolePrompt::~ConsolePrompt() {}

#endif

}  // namespace cli
