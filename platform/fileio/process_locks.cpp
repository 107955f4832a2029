#include "platform/fileio/process_locks.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/sync/fork_safe_mutex.h"
#include "platform/sync/made_at_load.h"

namespace {

// The record lock covers the file up to this byte; the byte itself is the window's (Look).
constexpr off_t kWindowByte = std::numeric_limits<off_t>::max();

struct flock Range(short type, off_t start, off_t length) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    return range;
}

// What this copy of the library has open of one file.
struct FileNote {
    dev_t device;
    ino_t inode;
    int lockFd = -1;        // the descriptor this copy's lock of the file was taken through
    std::vector<int> logs;  // the descriptors of this copy's logs on the file
    std::vector<int> kept;  // closed with lockFd; without it, kept while another copy may hold the file's lock
    bool InUse() const { return lockFd >= 0 || !logs.empty(); }
};

// The files this copy of the library has open. Each step on them (a look and what follows, noting a descriptor or
// forgetting and closing it) is one under the mutex.
struct OpenFiles {
    ForkSafeMutex mutex;
    pid_t owner = 0;  // the process `files` belong to
    std::vector<FileNote> files;

    // The files of the calling process. A child made without fork handlers forgets its parent's here, by a pid
    // of its own; their descriptors stay open, as the parent's objects in the child still name them.
    std::vector<FileNote>& Own() {
        const pid_t self = getpid();
        if (owner != self) {
            files.clear();
            owner = self;
        }
        return files;
    }

    FileNote* Find(const struct stat& status) {
        std::vector<FileNote>& own = Own();
        const auto file = std::ranges::find_if(
            own, [&](const FileNote& note) { return note.device == status.st_dev && note.inode == status.st_ino; });
        return file != own.end() ? &*file : nullptr;
    }

    // The note of the file, made when there is none. Throws std::bad_alloc.
    FileNote& Note(const struct stat& status) {
        FileNote* note = Find(status);
        return note != nullptr ? *note : files.emplace_back(FileNote{status.st_dev, status.st_ino, -1, {}, {}});
    }

    void ForgetUnused() {
        std::erase_if(files, [](const FileNote& note) { return !note.InUse() && note.kept.empty(); });
    }
};

OpenFiles& Opened();

// In a child: its parent's files are not its own, whatever pid it has (one of its ancestors' again, in a pid namespace
// or once the pids wrapped around). Runs after the fork handler that gives back every fork-safe mutex.
void ForgetTheParents() {
    OpenFiles& opened = Opened();
    opened.files.clear();
    opened.owner = getpid();
}

// Never destroyed, as a call from the process's last moments may still close a file; the child fork handler is
// registered while the library loads, before any the program registers later.
OpenFiles& Opened() {
    static OpenFiles& opened = *[] {
        auto* made = new OpenFiles();
        static_cast<void>(pthread_atfork(nullptr, nullptr, &ForgetTheParents));
        return made;
    }();
    return opened;
}
const MadeAtLoad kOpenedMade(Opened);

int Refuse(int error) {
    errno = error;
    return -1;
}

// Keeps `fd` open until it may be closed, noted with its file: with no memory left to note it, for good.
void Keep(OpenFiles& opened, const struct stat& status, int fd) noexcept {
    try {
        opened.Note(status).kept.push_back(fd);
    } catch (const std::bad_alloc&) {
    }
}

enum class Holder {
    kNone,
    // This process: through another copy of the library, or the program's own lock. Also while another look at the
    // file is under way, which may be this process's.
    kThisProcess,
    kAnotherProcess,
};

struct Found {
    Holder holder;
    int error;  // of `whenFree`
};

// Who holds the lock of the byte or range described, as a description of its own sees it: every record lock of this
// process is then another's, and a look under way in any process holds the window.
Holder HolderOf(int fd, struct flock range) {
    if (fcntl(fd, F_OFD_GETLK, &range) != 0 || range.l_type == F_UNLCK) return Holder::kNone;
    // An open-file-description lock has no pid: a look under way, in this process or another.
    return range.l_pid == getpid() || range.l_pid < 0 ? Holder::kThisProcess : Holder::kAnotherProcess;
}

// The window: an open-file-description lock of kWindowByte, which conflicts with every other description's, those of
// this process included, and with no record lock of the range. It is given back on the description as it ends, so
// that a child made meanwhile keeps nothing of it. A system without such locks (before Linux 3.15) has no window.
class Window {
public:
    explicit Window(int fd) : fd_(fd) {}
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() {
        if (!taken_) return;
        lock_.l_type = F_UNLCK;
        fcntl(fd_, F_OFD_SETLK, &lock_);
    }
    // Another description holds it: another look, or another process's record lock of the whole file (an older
    // build's).
    bool Busy() const { return busy_; }

private:
    int fd_;
    struct flock lock_ = Range(F_WRLCK, kWindowByte, 1);
    bool taken_ = fcntl(fd_, F_OFD_SETLK, &lock_) == 0;
    bool busy_ = !taken_ && (errno == EAGAIN || errno == EACCES);
};

// Looks at who holds a lock of the file's locked range and, when nobody does, runs `whenFree` (0 or an errno), all
// within the window, where the look shows nothing on a system without one.
template <typename WhenFree>
Found Look(int fd, WhenFree whenFree) {
    const Window window(fd);
    if (window.Busy()) {
        const Holder holder = HolderOf(fd, Range(F_WRLCK, kWindowByte, 1));
        return {holder == Holder::kNone ? Holder::kThisProcess : holder, 0};
    }
    Found found{HolderOf(fd, Range(F_WRLCK, 0, kWindowByte)), 0};
    if (found.holder == Holder::kNone) found.error = whenFree();
    return found;
}

// Takes the record lock of the file's range, without waiting: 0, EWOULDBLOCK when another process holds it, or errno.
int TakeRecordLock(int fd) {
    struct flock range = Range(F_WRLCK, 0, kWindowByte);
    if (fcntl(fd, F_SETLK, &range) == 0) return 0;
    return errno == EACCES || errno == EAGAIN ? EWOULDBLOCK : errno;
}

// Closes a descriptor of a file that this copy holds no lock of, unless this process may hold one: then it is kept.
// When nobody holds the file, its record lock is taken for the instant of the close, which gives back that lock alone,
// so that a copy that looks meanwhile finds the file held.
int CloseUnlocked(OpenFiles& opened, const struct stat& status, int fd) {
    const Found found = Look(fd, [fd] { return TakeRecordLock(fd); });
    if (found.holder == Holder::kThisProcess) {
        Keep(opened, status, fd);
        return 0;
    }
    return close(fd);
}

// Closes `fd`, through which this copy holds the file's lock, and `others` of the file. Closing the first of them
// ends the lock: within the window, it is taken again through `fd` once the others are closed, so that no copy that
// looks meanwhile finds the file free.
int CloseHolder(int fd, const std::vector<int>& others) {
    if (!others.empty()) {
        const Window window(fd);
        for (const int other : others) close(other);
        static_cast<void>(TakeRecordLock(fd));
    }
    return close(fd);
}

// A descriptor of the file `name`: one this copy kept of it, else a new one. Under the mutex.
int KeptOrNew(OpenFiles& opened, const char* name, bool refuseLogs, int& fd) {
    struct stat status {};
    if (stat(name, &status) != 0) return 0;
    FileNote* note = opened.Find(status);
    if (note == nullptr) return 0;
    if (note->lockFd >= 0 || (refuseLogs && !note->logs.empty())) return EWOULDBLOCK;
    if (!note->kept.empty()) {
        fd = note->kept.back();
        note->kept.pop_back();
    }
    return 0;
}

// Opens `name` unless this copy has it open as `refuseLogs` says, and under the mutex, with its note made, runs
// `use` (which gives the descriptor, or -1 and errno), unless this copy took the file meanwhile.
template <typename Use>
int Open(const char* name, int flags, mode_t mode, bool refuseLogs, Use use) {
    OpenFiles& opened = Opened();
    int fd = -1;
    {
        const std::lock_guard lock(opened.mutex);
        if (const int error = KeptOrNew(opened, name, refuseLogs, fd); error != 0) return Refuse(error);
    }
    if (fd >= 0) {
        // As if opened anew: a kept descriptor may have been a log's.
        const int append = flags & O_APPEND;
        fcntl(fd, F_SETFL, (fcntl(fd, F_GETFL) & ~O_APPEND) | append);
    } else {
        fd = open(name, flags | O_CLOEXEC, mode);
        if (fd < 0) return -1;
    }
    const std::lock_guard lock(opened.mutex);
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        const int error = errno;
        close(fd);
        return Refuse(error);
    }
    const FileNote* taken = opened.Find(status);
    if (taken != nullptr && (taken->lockFd >= 0 || (refuseLogs && !taken->logs.empty()))) {
        Keep(opened, status, fd);  // this copy took the file meanwhile
        return Refuse(EWOULDBLOCK);
    }
    FileNote* note = nullptr;
    try {
        note = &opened.Note(status);
    } catch (const std::bad_alloc&) {
        // Not even room to keep it: open for good, as closing it could end another copy's lock.
        return Refuse(ENOMEM);
    }
    const int result = use(opened, status, *note, fd);
    if (result < 0) {
        const int error = errno;
        opened.ForgetUnused();
        errno = error;
    }
    return result;
}

// A descriptor that the look did not let this copy use: kept while this process may hold the file, else closed. -1,
// with errno EWOULDBLOCK when somebody holds the file, else that of what failed.
int Refused(OpenFiles& opened, const struct stat& status, int fd, const Found& found) {
    if (found.holder == Holder::kThisProcess) {
        Keep(opened, status, fd);
    } else if (found.holder == Holder::kAnotherProcess) {
        close(fd);
    } else {
        CloseUnlocked(opened, status, fd);
    }
    return Refuse(found.holder == Holder::kNone ? found.error : EWOULDBLOCK);
}

// Takes the file's lock through `fd`, for the note.
int TakeLock(OpenFiles& opened, const struct stat& status, FileNote& note, int fd) {
    const Found found = Look(fd, [fd] { return TakeRecordLock(fd); });
    if (found.holder != Holder::kNone || found.error != 0) return Refused(opened, status, fd, found);
    note.lockFd = fd;
    return fd;
}

// Notes `fd` as a log's, unless a lock covers the file; empties the file first when `truncate` is set.
int StartLog(OpenFiles& opened, const struct stat& status, FileNote& note, int fd, bool truncate) {
    try {
        note.logs.reserve(note.logs.size() + 1);  // so that noting the log cannot fail once it is started
    } catch (const std::bad_alloc&) {
        Keep(opened, status, fd);
        return Refuse(ENOMEM);
    }
    const Found found = Look(fd, [fd, truncate] { return !truncate || ftruncate(fd, 0) == 0 ? 0 : errno; });
    if (found.holder != Holder::kNone || found.error != 0) return Refused(opened, status, fd, found);
    note.logs.push_back(fd);
    return fd;
}

}  // namespace

namespace detail {

int OpenLocked(const char* name, int flags, mode_t mode) {
    return Open(name, flags, mode, true, TakeLock);
}

int OpenShared(const char* name, int flags, mode_t mode, bool truncate) {
    return Open(name, flags, mode, false,
                [truncate](OpenFiles& opened, const struct stat& status, FileNote& note, int fd) {
                    return StartLog(opened, status, note, fd, truncate);
                });
}

int CloseLockedOrNot(int fd) {
    OpenFiles& opened = Opened();
    const std::lock_guard lock(opened.mutex);
    std::vector<FileNote>& files = opened.Own();
    if (const auto holder = std::ranges::find(files, fd, &FileNote::lockFd); holder != files.end()) {
        const std::vector<int> others = std::move(holder->kept);
        files.erase(holder);
        return CloseHolder(fd, others);
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) return close(fd);
    if (FileNote* note = opened.Find(status)) {
        if (note->lockFd >= 0) {
            Keep(opened, status, fd);
            return 0;
        }
        std::erase(note->logs, fd);
    }
    const int result = CloseUnlocked(opened, status, fd);
    opened.ForgetUnused();
    return result;
}

}  // namespace detail
