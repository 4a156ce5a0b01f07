// Who answers the runaway prompt of an evaluation started from the command line.
#ifndef VANDMOD_CLI_PROMPT_H
#define VANDMOD_CLI_PROMPT_H

namespace cli {

// While it lives, a fit that has not settled after 1001 passes is put to the
// user: on a terminal the question appears on standard error and the answer is
// read from standard input; without a terminal the answer is No, and standard
// error says so. On Windows the library's own message box asks, as it does in
// a workbook, and this object changes nothing.
class ConsolePrompt {
public:
    ConsolePrompt();
    ~ConsolePrompt();
    ConsolePrompt(const ConsolePrompt&) = delete;
    ConsolePrompt& operator=(const ConsolePrompt&) = delete;
};

}  // namespace cli

#endif
