// Exclusive file locks that belong to the process that took them. A lock taken with flock belongs to the open file,
// which a child of fork shares through its copy of the descriptor, so a child that lives on (whether or not it ever
// calls the driver) would keep it, refusing its parent's next writer and every later one until it ends. Each child
// gives back its copies of the descriptors its parent held such a lock through (on exec as well: they are opened
// close-on-exec); a child's own locks stay with it.
#pragma once

namespace detail {

// Takes the exclusive lock of the open file behind `fd`, without waiting. False, with errno set, when another open
// file holds it or it cannot be kept.
[[nodiscard]] bool LockForThisProcess(int fd);
// Closes `fd`, giving back the lock it holds, if any, with it; close's result.
int CloseLockedOrNot(int fd);

}  // namespace detail
