// The end of a child of fork, waited for within a bound: a child that waits for good (for a lock that its parent's
// threads held at the fork) fails its test instead of hanging it.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

// The child's exit status, or -1 when it has not ended within `bound` (it is then killed) or was killed.
inline int WaitForChild(pid_t child, std::chrono::milliseconds bound) {
    const int descriptor = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    if (descriptor >= 0) {
        pollfd ended{descriptor, POLLIN, 0};
        const int ready = poll(&ended, 1, static_cast<int>(bound.count()));
        close(descriptor);
        if (ready != 1) kill(child, SIGKILL);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
