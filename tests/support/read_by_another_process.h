// A file's whole content as another process reads it. A process that opens a file and closes it again ends its own
// record locks of the file (platform/fileio/process_locks.h), so a test reads a locked file in a child of fork, which
// reads and writes with system calls alone and takes no memory, whatever the test's other threads hold at the fork.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>

#include "support/child_exit.h"

inline std::string ReadByAnotherProcess(const std::string& path) {
    std::array<int, 2> pipe_{};
    if (pipe(pipe_.data()) != 0) return "<no pipe>";
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_[0]);
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        char chunk[4096];
        ssize_t count = 0;
        while (fd >= 0 && (count = read(fd, chunk, sizeof chunk)) > 0) {
            if (write(pipe_[1], chunk, static_cast<size_t>(count)) != count) _exit(1);
        }
        _exit(fd >= 0 && count == 0 ? 0 : 1);
    }
    close(pipe_[1]);
    std::string content;
    char chunk[4096];
    ssize_t count = 0;
    while ((count = read(pipe_[0], chunk, sizeof chunk)) > 0) content.append(chunk, static_cast<size_t>(count));
    close(pipe_[0]);
    return child > 0 && WaitForChild(child, std::chrono::seconds(20)) == 0 ? content : "<unreadable>";
}
