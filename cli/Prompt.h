// Who answers the runaway question of an evaluation started from the command
// line.
//
// A fit that has not settled after 1001 passes asks after every further pass
// whether to go on. The user picks the answerer with --answer:
//   ask  on a terminal (a console on Windows) the question appears on standard
//        error and the answer is read from standard input; without one the
//        answer is No, and standard error says so;
//   no   No at once, without a word: the status says it;
//   yes  go on without asking, for at most kMaxUnaskedPasses further passes;
//        then No, and standard error says so.
// No answerer waits for an answer that cannot come, so a script that runs
// vandmod never hangs, on Linux or on Windows.
//
//   const RunawayQuestion ask = cli::RunawayAnswerer(cli::AnswerMode::Ask, '.');
//   vandmod::EvaluateSeries(ask, ...);
#ifndef VANDMOD_CLI_PROMPT_H
#define VANDMOD_CLI_PROMPT_H

#include <string>

#include "engine/RunawayQuestion.h"

namespace cli {

enum class AnswerMode { Ask, No, Yes };

// How far --answer yes goes: ten times the 1001 passes after which the fit
// first asks, a moment even for 500 shots.
constexpr int kMaxUnaskedPasses = 10000;

// The mode for the word of --answer ("ask", "no" or "yes"); false for any other.
bool ParseAnswerMode(const std::string& word, AnswerMode& mode);

// The answerer of the mode; the prompt shows its numbers with decimalSeparator.
RunawayQuestion RunawayAnswerer(AnswerMode mode, char decimalSeparator);

}  // namespace cli

#endif
