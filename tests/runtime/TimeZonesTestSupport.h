// What the time-zone tests share: waiting for a change to be seen, and the threads that watch.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/syscall.h>
#include <thread>

namespace TimeZonesTestSupport {

// A change to a watched folder is seen once the watching thread has taken the kernel's event,
// microseconds after it was made but not at once: what it should bring about is waited for, up
// to a bound that no machine under load reaches. True when it came.
template <class TCame>
bool Await(TCame came, std::chrono::seconds bound = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!came()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// How many threads of this process watch a time-zone database, by the name they are given.
inline size_t WatchingThreads() {
    size_t count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        const std::string name{std::istreambuf_iterator<char>(comm), std::istreambuf_iterator<char>()};
        if (name == "qunlyx-tzwatch\n") ++count;
    }
    return count;
}

// Whether every watching thread waits in the kernel for its folders' events. A thread still
// starting may hold a lock of the sanitizers' allocator, which has no fork handler of its own: a
// child forked then finds that lock taken for good, and hangs as soon as it needs it.
inline bool WatchingThreadsWait() {
    bool waiting = true;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        const std::string name{std::istreambuf_iterator<char>(comm), std::istreambuf_iterator<char>()};
        if (name != "qunlyx-tzwatch\n") continue;
        std::ifstream syscall(task.path() / "syscall");
        long number = -1;
        syscall >> number;
#ifdef SYS_poll
        waiting = waiting && (number == SYS_poll || number == SYS_ppoll);
#else
        waiting = waiting && number == SYS_ppoll;
#endif
    }
    return waiting;
}

} // namespace TimeZonesTestSupport
