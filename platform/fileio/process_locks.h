// Exclusive locks of whole files that belong to the process that takes them: POSIX record locks, which a child never
// shares, however it was made (fork, with or without fork handlers, clone, vfork) and whenever, so no child ever holds
// a lock of its parent's. Such a lock neither keeps out another session of its own process nor outlives the close of
// any descriptor of the file by the process, not only the one it was taken through: the locked files are listed, so
// that the process's own sessions are refused too, and a descriptor of a listed file that the process opened meanwhile
// (an open racing another session's) is closed only with the one that holds the lock. Descriptors are opened
// close-on-exec.
#pragma once

#include <sys/types.h>

namespace detail {

// Opens `name` with `flags` (never truncating it) and takes the exclusive lock of the file, without waiting. -1, with
// errno set, when it cannot be opened or locked: EWOULDBLOCK when a session of this process or another holds it.
[[nodiscard]] int OpenLocked(const char* name, int flags, mode_t mode);
// Closes `fd`, and gives back the lock taken through it, if any. A descriptor of a file that the process holds
// locked through another one stays open until that one is closed. close's result.
int CloseLockedOrNot(int fd);

}  // namespace detail
