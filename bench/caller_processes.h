// Processes of one thread each, each with a simulated C session of its own, that make the same calls as the
// threads benchmark's threads: the baseline of what sessions cost when they share nothing, not even a process.
// Made before the program starts any other thread, so that each is the single-threaded program a user would run
// (the run-time libraries count and lock atomically for good once a second thread has started).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "bench/session_calls.h"

namespace bench {

class CallerProcesses {
public:
    explicit CallerProcesses(int count);
    // Closes the processes' pipes, which ends them, and waits for them.
    ~CallerProcesses();
    CallerProcesses(const CallerProcesses&) = delete;
    CallerProcesses& operator=(const CallerProcesses&) = delete;

    // Every process makes `calls` calls of `kind` on its session, all at once; the CPU time their calling threads
    // spent on them together, in nanoseconds, or nothing when a process failed a call or is not there.
    std::optional<int64_t> Run(CallKind kind, int calls) const;

private:
    struct Child {
        pid_t pid = -1;
        int request = -1;  // the parent writes the call kind and count here
        int reply = -1;    // and reads the CPU time back here, negative for a failure
    };

    std::vector<Child> children_;
};

}  // namespace bench
