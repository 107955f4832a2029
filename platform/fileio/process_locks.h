// Exclusive locks of whole files that belong to the process that takes them, for the trace files, and files written
// beside them that never end such a lock, for the logs. The locks are POSIX record locks, which a child never shares
// however it was made (fork, with or without fork handlers, clone without CLONE_FILES, vfork) and whenever, so no such
// child ever holds a lock of its parent's. A record lock neither keeps out another session of its own process, nor
// another copy of this library loaded in it (a plug-in of its own, a copy of the file at another path, dlmopen), and
// the process's close of any descriptor of the file ends it. So:
// - the files this copy of the library locks and logs to are listed, and refused to its other sessions without
//   opening them;
// - before a file is taken, a look at its locks tells a record lock of this process, which another copy holds, from
//   one of another process's, and a brief open-file-description lock of the byte past the locked range, taken around
//   every such look in every copy and every process, keeps two of them from looking and acting at once;
// - no descriptor is closed while this process may hold the file's lock through another: one of a file this copy
//   holds is closed with the holder, one of a file another copy holds is kept, and opens the file the next time this
//   copy asks for it.
// A child forgets its parent's list: a child fork handler clears it, and a child made without fork handlers does so by
// its pid. Descriptors are opened close-on-exec.
#pragma once

#include <sys/types.h>

namespace detail {

// Opens `name` with `flags` (never truncating it) and takes the exclusive lock of the file, without waiting. -1, with
// errno set, when it cannot be opened or locked: EWOULDBLOCK when a session of this process (in any copy of the
// library) or of another holds it, or a log of this copy writes to it.
[[nodiscard]] int OpenLocked(const char* name, int flags, mode_t mode);
// Opens `name` with `flags` (never truncating it) to write beside other writers, and empties it when `truncate` is
// set. -1, with errno set, when it cannot be opened: EWOULDBLOCK when a session of this process or of another holds the
// file's lock, which is left as it was.
[[nodiscard]] int OpenShared(const char* name, int flags, mode_t mode, bool truncate);
// Closes `fd`, opened by either or not, and gives back the lock taken through it, if any. A descriptor of a file that
// this process holds locked through another one stays open until this copy of the library no longer needs it. close's
// result.
int CloseLockedOrNot(int fd);

}  // namespace detail
