// Whether every other thread of the process sleeps in a system call that waits for input, a timer, a child or another
// thread. A thread asleep there holds none of the run-time's locks (those of the memory allocator, say), which a child
// forked at that moment would otherwise find held for good; one that runs, or is inside any other call (mapping memory
// for the allocator), may hold one. A test that forks beside a peer's threads (a module emulator that has just
// answered) waits for this first.
#pragma once

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline bool OtherThreadsAsleep() {
    constexpr long kWaits[] = {SYS_poll,       SYS_ppoll,           SYS_select, SYS_pselect6,
                               SYS_epoll_wait, SYS_epoll_pwait,     SYS_accept, SYS_accept4,
                               SYS_recvfrom,   SYS_recvmsg,         SYS_read,   SYS_futex,
                               SYS_nanosleep,  SYS_clock_nanosleep, SYS_wait4,  SYS_waitid};
    const std::string self = std::to_string(gettid());
    for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task")) {
        if (thread.path().filename() == self) continue;
        std::ifstream call(thread.path() / "syscall");
        std::string first;
        // "running", or -1 outside a system call: not asleep; a thread that ended meanwhile is not there at all.
        if (!(call >> first)) continue;
        if (first == "running") return false;
        const long number = std::atol(first.c_str());
        bool waits = false;
        for (const long wait : kWaits) waits = waits || number == wait;
        if (!waits) return false;
    }
    return true;
}
