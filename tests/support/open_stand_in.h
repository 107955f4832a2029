// A stand-in for the system's open in a test program: it opens as the system does, then tells the program which file
// it opened, through a function the program defines, `void FileOpened(const char* path)`, so that a test can act
// between a file's opening and what its opener does next (fork, or open the file again). Included by one source file
// of the program.
#pragma once

#include <fcntl.h>
#include <stdarg.h>
#include <sys/syscall.h>
#include <unistd.h>

void FileOpened(const char* path);

extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    const int fd = static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
    if (fd >= 0) FileOpened(path);
    return fd;
}
