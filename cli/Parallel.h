// Running many independent pieces of work on several threads, with a count of
// those done for a progress display and a flag that stops the work between
// pieces: the little the simulator needs, on Linux (std::thread) and on
// Windows (the MinGW runtime of the win32 thread model has no std::thread).
#ifndef VANDMOD_CLI_PARALLEL_H
#define VANDMOD_CLI_PARALLEL_H

#include <atomic>
#include <cstdint>
#include <functional>

namespace cli {

// The number of processors the system offers, at least 1.
unsigned ProcessorCount();

// Calls work(i) once for every i in [0, count), on `threads` threads, the
// pieces handed out in order as threads become free. `done` counts the pieces
// finished; once `stop` is set, no further piece starts. Returns when every
// thread has ended. work must not throw.
void ParallelFor(unsigned threads, std::uint64_t count, const std::function<void(std::uint64_t)>& work,
                 std::atomic<std::uint64_t>& done, const std::atomic<bool>& stop);

// Calls poll() every `milliseconds` while ParallelFor runs on other threads:
// the same, with a loop on the calling thread for a progress display.
void ParallelForWithPoll(unsigned threads, std::uint64_t count, const std::function<void(std::uint64_t)>& work,
                         std::atomic<std::uint64_t>& done, const std::atomic<bool>& stop, unsigned milliseconds,
                         const std::function<void()>& poll);

}  // namespace cli

#endif
