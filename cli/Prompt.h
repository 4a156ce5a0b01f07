// Who answers the runaway question of an evaluation started from the command line.
#ifndef VANDMOD_CLI_PROMPT_H
#define VANDMOD_CLI_PROMPT_H

#include "RunawayQuestion.h"

namespace cli {

// The answerer for a fit that has not settled after 1001 passes. On a terminal
// the prompt appears on standard error and the answer is read from standard
// input; without a terminal the answer is Stop, and standard error says so. On
// Windows the library's own message box asks, as it does in a workbook.
RunawayQuestion ConsoleQuestion();

}  // namespace cli

#endif
