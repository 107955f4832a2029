// Whether another process finds a file locked, as F_GETLK shows it: a process never sees its own record locks that
// way. The child that looks is made by the system call itself, which runs no fork handler, so it may be made amid a
// write of the library's, and it makes system calls alone, whatever the test's other threads hold at the moment.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

#include "support/child_exit.h"

// In the looking process: 1 when another process holds a lock of `path`, 0 when none does, 2 when it cannot tell.
inline int LockOfAnotherProcess(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fd < 0 || fcntl(fd, F_GETLK, &whole) != 0) return 2;
    return whole.l_type != F_UNLCK ? 1 : 0;
}

// 1 locked, 0 free, -1 no answer.
inline int LockedForAnotherProcess(const char* path) {
    const auto child = static_cast<pid_t>(syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0));
    if (child == 0) _exit(LockOfAnotherProcess(path));
    const int status = child > 0 ? WaitForChild(child, std::chrono::seconds(20)) : -1;
    return status == 0 || status == 1 ? status : -1;
}
