/*
 * Maps Win32-style file calls onto POSIX descriptors. CreateFileA turns a descriptor into a
 * handle; the other calls turn it back and refuse null and INVALID_HANDLE_VALUE before they touch
 * a file. An exclusive open and every close go through the process's lock notes, while writing,
 * flushing and sizing use the descriptor directly. A failure stores its error for the calling
 * thread, and a success leaves the earlier number in place.
 */
#include "platform/fileio/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fileio/last_error.h"
#include "platform/fileio/process_locks.h"
#include "platform/registry/win32_error.h"
#include "platform/sync/blocking_section.h"

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

// A handle is the descriptor, offset by one so that no valid handle is null.
HANDLE HandleOf(int fd) {
    // Descriptor 0 becomes handle 1, and 5 becomes 6.
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + 1);
}

int DescriptorOf(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return -1;
    return static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1);
}

BOOL InvalidHandle() {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

}  // namespace

HANDLE CreateFileA(const char* name, DWORD access, DWORD shareMode, void*, DWORD disposition, DWORD, HANDLE) {
    if (name == nullptr || (access & GENERIC_WRITE) == 0 || disposition != CREATE_ALWAYS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const BlockingSection blocking;
    // No O_TRUNC: the file is emptied only after the lock shows that no other writer has it.
    constexpr int kFlags = O_WRONLY | O_CREAT | O_CLOEXEC;
    // FILE_SHARE_READ alone (1) lacks the write bit, so the lock is taken; with FILE_SHARE_WRITE
    // added (3) the file is opened without one.
    const bool exclusive = (shareMode & FILE_SHARE_WRITE) == 0;
    const int fd = exclusive ? detail::OpenLocked(name, kFlags, kNewFileMode) : open(name, kFlags, kNewFileMode);
    if (fd < 0) {
        detail::FailWithErrno();
        return INVALID_HANDLE_VALUE;
    }
    if (ftruncate(fd, 0) != 0) {
        // The error is stored first, because the close may overwrite `errno`.
        detail::FailWithErrno();
        detail::CloseLockedOrNot(fd);
        return INVALID_HANDLE_VALUE;
    }
    return HandleOf(fd);
}

BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void* overlapped) {
    if (written != nullptr) *written = 0;
    const int fd = DescriptorOf(file);
    if (fd < 0) return InvalidHandle();
    if ((data == nullptr && size != 0) || overlapped != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const auto* bytes = static_cast<const char*>(data);
    const BlockingSection blocking;
    DWORD done = 0;
    while (done < size) {
        // write may take fewer bytes than asked: if 60 of 100 go first, the next turn asks for the
        // other 40 from offset 60.
        const ssize_t count = write(fd, bytes + done, size - done);
        if (count < 0) {
            if (errno == EINTR) continue;
            return detail::FailWithErrno();
        }
        done += static_cast<DWORD>(count);
        if (written != nullptr) *written = done;
    }
    return 1;
}

BOOL FlushFileBuffers(HANDLE file) {
    const int fd = DescriptorOf(file);
    if (fd < 0) return InvalidHandle();
    const BlockingSection blocking;
    return fsync(fd) == 0 ? 1 : detail::FailWithErrno();
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
    const int fd = DescriptorOf(file);
    if (fd < 0) return InvalidHandle();
    if (size == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) return detail::FailWithErrno();
    size->QuadPart = status.st_size;
    return 1;
}

BOOL CloseHandle(HANDLE handle) {
    const int fd = DescriptorOf(handle);
    if (fd < 0) return InvalidHandle();
    const BlockingSection blocking;
    // A plain close could end a record lock that this process holds on the same file through
    // another descriptor, so the lock notes decide whether this one is closed now or kept.
    return detail::CloseLockedOrNot(fd) == 0 ? 1 : detail::FailWithErrno();
}
