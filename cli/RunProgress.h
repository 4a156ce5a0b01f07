// The many runs of simulate and plan: spread over threads, a progress bar on
// standard error, and Ctrl-C, after which the command prints nothing.
//
//   std::vector<Result> results;
//   if (!RunInterruptibly("vandmod plan", threads, count, [&] { results.resize(count); },
//                         [&](std::uint64_t i) { results[i] = ...; })) {
//       return kInterrupted;
//   }
#ifndef VANDMOD_CLI_RUN_PROGRESS_H
#define VANDMOD_CLI_RUN_PROGRESS_H

#include <cstdint>
#include <functional>

namespace cli {

// The exit status after Ctrl-C, as a shell gives it for SIGINT.
constexpr int kInterrupted = 130;

// Calls work(i) once for every i in [0, count) on `threads` threads. Ctrl-C is
// taken from before prepare() (which allocates what the runs fill: a million
// results take long enough to fill that an interrupt may come meanwhile) until
// the runs are done; the bar shows the runs done of count and the time so far
// when standard error is a terminal and the work takes longer than a second.
// After Ctrl-C, standard error says "COMMAND: interrupted after D of N runs;
// nothing printed" and the result is false; a calibrated run can take a
// minute, so the program then ends at once with kInterrupted without waiting
// for the runs under way.
bool RunInterruptibly(const char* command, unsigned threads, std::uint64_t count, const std::function<void()>& prepare,
                      const std::function<void(std::uint64_t)>& work);

}  // namespace cli

#endif
