#include "Parallel.h"

#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <time.h>
#include <unistd.h>

#include <thread>
#endif

namespace cli {
namespace {

struct Shared {
    std::uint64_t count;
    const std::function<void(std::uint64_t)>* work;
    std::atomic<std::uint64_t>* done;
    const std::atomic<bool>* stop;
    std::atomic<std::uint64_t> next{0};
};

void Worker(Shared& shared) {
    for (;;) {
        if (shared.stop->load()) return;
        const std::uint64_t i = shared.next.fetch_add(1);
        if (i >= shared.count) return;
        (*shared.work)(i);
        shared.done->fetch_add(1);
    }
}

#if defined(_WIN32)
DWORD WINAPI WorkerThread(void* shared) {
    Worker(*static_cast<Shared*>(shared));
    return 0;
}
#else
void SleepMilliseconds(unsigned milliseconds) {
    timespec pause{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}
#endif

}  // namespace

unsigned ProcessorCount() {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
#else
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
#endif
}

void ParallelForWithPoll(unsigned threads, std::uint64_t count, const std::function<void(std::uint64_t)>& work,
                         std::atomic<std::uint64_t>& done, const std::atomic<bool>& stop, unsigned milliseconds,
                         const std::function<void()>& poll) {
    Shared shared;
    shared.count = count;
    shared.work = &work;
    shared.done = &done;
    shared.stop = &stop;
    if (threads < 1) threads = 1;
#if defined(_WIN32)
    std::vector<HANDLE> handles;
    for (unsigned t = 0; t < threads; ++t) {
        const HANDLE h = CreateThread(nullptr, 0, WorkerThread, &shared, 0, nullptr);
        if (h) handles.push_back(h);
    }
    if (handles.empty()) {
        Worker(shared);  // no thread to be had: do the work here
    } else {
        while (WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), TRUE, milliseconds) ==
               WAIT_TIMEOUT) {
            if (poll) poll();
        }
        for (HANDLE h : handles) CloseHandle(h);
    }
#else
    std::vector<std::thread> workers;
    std::atomic<unsigned> running{threads};
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&shared, &running] {
            Worker(shared);
            running.fetch_sub(1);
        });
    }
    while (running.load() > 0) {
        SleepMilliseconds(milliseconds);
        if (poll && running.load() > 0) poll();
    }
    for (std::thread& w : workers) w.join();
#endif
}

void ParallelFor(unsigned threads, std::uint64_t count, const std::function<void(std::uint64_t)>& work,
                 std::atomic<std::uint64_t>& done, const std::atomic<bool>& stop) {
    ParallelForWithPoll(threads, count, work, done, stop, 50, nullptr);
}

}  // namespace cli
