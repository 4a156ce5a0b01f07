/*
 * Spreads the runs over threads while a poll callback draws the progress bar and watches for
 * Ctrl-C. The SIGINT handler only sets gInterrupted. The poll sees the flag, clears the bar,
 * reports and ends the process without joining the workers. Progress draws only on a terminal and
 * only after the first second.
 */
#include "RunProgress.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(_WIN32)
#include <io.h>
#define VANDMOD_ISATTY _isatty
#define VANDMOD_FILENO _fileno
#else
#include <unistd.h>
#define VANDMOD_ISATTY isatty
#define VANDMOD_FILENO fileno
#endif

#include "Parallel.h"

namespace cli {
namespace {

// Shared by the signal handler and the poll. It is atomic because it is written from a signal
// handler.
std::atomic<bool> gInterrupted{false};

// Does nothing but the atomic store, which is all a handler can rely on.
extern "C" void OnInterrupt(int) { gInterrupted.store(true); }

// Says that the runs were interrupted.
void SayInterrupted(const char* command, std::uint64_t done, std::uint64_t runs) {
    std::fprintf(stderr, "%s: interrupted after %llu of %llu runs; nothing printed\n", command,
                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(runs));
}

// A bar on standard error: runs done of all, and the time so far.
class Progress {
public:
    explicit Progress(std::uint64_t total)
        : total_(total), start_(std::chrono::steady_clock::now()),
          terminal_(VANDMOD_ISATTY(VANDMOD_FILENO(stderr)) != 0) {}

    void Show(std::uint64_t done) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        // When standard error is redirected, or the runs take under a second, nothing is drawn, so
        // Clear has nothing to erase.
        if (!terminal_ || seconds < 1.0) return;
        const int width = 40;
        // Example: 250 of 1000 runs done fills 10 of the 40 cells.
        const int filled = static_cast<int>(width * static_cast<double>(done) / static_cast<double>(total_));
        std::fprintf(stderr, "\r[%s%s] %llu/%llu runs, %.0f s", std::string(filled, '#').c_str(),
                     std::string(width - filled, '.').c_str(), static_cast<unsigned long long>(done),
                     static_cast<unsigned long long>(total_), seconds);
        std::fflush(stderr);
        shown_ = true;
    }
    void Clear() {
        // The carriage return, 79 spaces and another carriage return blank the bar's line, so the
        // next message starts at column 0.
        if (shown_) std::fprintf(stderr, "\r%s\r", std::string(79, ' ').c_str());
    }

private:
    std::uint64_t total_;
    std::chrono::steady_clock::time_point start_;
    bool terminal_;
    bool shown_ = false;
};

}  // namespace

bool RunInterruptibly(const char* command, unsigned threads, std::uint64_t count, const std::function<void()>& prepare,
                      const std::function<void(std::uint64_t)>& work) {
    // Reset so that an interrupt from an earlier call does not count here.
    gInterrupted.store(false);
    const auto previous = std::signal(SIGINT, OnInterrupt);
    if (prepare) prepare();
    std::atomic<std::uint64_t> done{0};
    Progress progress(count);
    ParallelForWithPoll(threads, count, work, done, gInterrupted, 100, [&progress, &done, command, count] {
        if (gInterrupted.load()) {
            progress.Clear();
            SayInterrupted(command, done.load(), count);
            // _Exit ends the process without waiting for the runs under way and without running
            // destructors.
            std::_Exit(kInterrupted);
        }
        progress.Show(done.load());
    });
    // If installing the handler failed, the default action is put back instead.
    std::signal(SIGINT, previous == SIG_ERR ? SIG_DFL : previous);
    progress.Clear();
    // An interrupt after the last poll still gives false and the message.
    if (!gInterrupted.load()) return true;
    SayInterrupted(command, done.load(), count);
    return false;
}

}  // namespace cli
