#include "platform/fileio/process_locks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <new>
#include <vector>

#include "platform/sync/fork_safe_mutex.h"
#include "platform/sync/made_at_load.h"

namespace {

struct LockedFile {
    dev_t device;
    ino_t inode;
    int fd;                   // the descriptor the lock was taken through
    std::vector<int> others;  // descriptors of the file opened meanwhile, closed with `fd`
};

// The files the process holds locked. Locking a file and noting it, and forgetting it and closing its descriptors,
// are each one step under the mutex.
struct LockedFiles {
    ForkSafeMutex mutex;
    pid_t owner = 0;  // the process `files` belong to
    std::vector<LockedFile> files;

    // The files of the calling process. A child forgets its parent's, of which it holds no lock; their descriptors
    // stay open, as the parent's objects in the child still name them.
    std::vector<LockedFile>& Own() {
        const pid_t self = getpid();
        if (owner != self) {
            files.clear();
            owner = self;
        }
        return files;
    }

    // The process's note of the file `status` describes, null when it holds no lock of it.
    LockedFile* Find(const struct stat& status) {
        std::vector<LockedFile>& own = Own();
        const auto file = std::ranges::find_if(own, [&](const LockedFile& locked) {
            return locked.device == status.st_dev && locked.inode == status.st_ino;
        });
        return file != own.end() ? &*file : nullptr;
    }
};

// Never destroyed, as a call from the process's last moments may still close a file.
LockedFiles& Locked() {
    static LockedFiles& locked = *new LockedFiles();
    return locked;
}
const MadeAtLoad kLockedMade(Locked);

int Refuse(int error) {
    errno = error;
    return -1;
}

// Keeps `fd` open until the lock of `file` is given back; with no memory left to note it, for good.
void KeepOpen(LockedFile& file, int fd) noexcept {
    try {
        file.others.push_back(fd);
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace

namespace detail {

int OpenLocked(const char* name, int flags, mode_t mode) {
    LockedFiles& locked = Locked();
    {
        // A file the process holds is refused without opening it: the descriptor could only be kept open.
        const std::lock_guard lock(locked.mutex);
        struct stat status {};
        if (stat(name, &status) == 0 && locked.Find(status) != nullptr) return Refuse(EWOULDBLOCK);
    }
    const int fd = open(name, flags | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    const std::lock_guard lock(locked.mutex);
    std::vector<LockedFile>& files = locked.Own();
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        const int error = errno;
        close(fd);
        return Refuse(error);
    }
    if (LockedFile* held = locked.Find(status)) {
        KeepOpen(*held, fd);  // another session of the process locked the file meanwhile
        return Refuse(EWOULDBLOCK);
    }
    // Room for the note first, so that nothing can fail between the lock and its note. The process holds no lock of
    // the file, which closing `fd` could end.
    try {
        files.reserve(files.size() + 1);
    } catch (const std::bad_alloc&) {
        close(fd);
        return Refuse(ENOMEM);
    }
    struct flock whole {};  // from offset 0 to whatever end the file comes to have
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(fd, F_SETLK, &whole) != 0) {
        const int error = errno == EACCES || errno == EAGAIN ? EWOULDBLOCK : errno;
        close(fd);
        return Refuse(error);
    }
    files.push_back({status.st_dev, status.st_ino, fd, {}});
    return fd;
}

int CloseLockedOrNot(int fd) {
    LockedFiles& locked = Locked();
    const std::lock_guard lock(locked.mutex);
    std::vector<LockedFile>& files = locked.Own();
    if (const auto held = std::ranges::find(files, fd, &LockedFile::fd); held != files.end()) {
        for (const int other : held->others) close(other);
        files.erase(held);
        return close(fd);
    }
    struct stat status {};
    if (fstat(fd, &status) == 0) {
        if (LockedFile* file = locked.Find(status)) {
            KeepOpen(*file, fd);
            return 0;
        }
    }
    return close(fd);
}

}  // namespace detail
