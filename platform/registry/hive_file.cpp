#include "platform/registry/hive_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/json/json_reader.h"
#include "platform/sync/blocking_section.h"
#include "platform/system_root/system_root.h"

namespace detail::registry {

namespace {

constexpr const char* kRegistryFolder = "registry";
constexpr const char* kLockFileName = "registry.lock";
constexpr const char* kTemporarySuffix = ".tmp";
constexpr mode_t kFileMode = 0644;
constexpr int kJsonIndent = 2;
constexpr std::size_t kReadChunk = 65536;

constexpr std::array<const char*, 2> kHiveFileNames{
    "HKEY_LOCAL_MACHINE.json",
    "HKEY_CURRENT_USER.json",
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    int get() const { return fd_; }
    void Reset(int fd) {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }
    // Closes now, reporting the failure that a deferred close would swallow.
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

private:
    int fd_;
};

LSTATUS ErrorFromErrno(int error, LSTATUS otherwise) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return otherwise;
    }
}

LSTATUS RegistryFolder(std::filesystem::path& folder) {
    std::filesystem::path root = SystemRoot();
    if (root.empty()) return ERROR_PATH_NOT_FOUND;
    folder = root / kRegistryFolder;
    return ERROR_SUCCESS;
}

std::filesystem::path HivePath(const std::filesystem::path& folder, Hive hive) {
    return folder / kHiveFileNames[static_cast<std::size_t>(hive)];
}

// `error` is the errno of a failure, which closing the file may overwrite before the caller could read it; ENOENT,
// with ERROR_SUCCESS and no text, for a missing file.
LSTATUS ReadWholeFile(const std::filesystem::path& path, std::string& text, int& error) {
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    error = file.get() < 0 ? errno : 0;
    if (file.get() < 0) return error == ENOENT ? ERROR_SUCCESS : ErrorFromErrno(error, ERROR_READ_FAULT);
    std::array<char, kReadChunk> chunk;
    for (;;) {
        ssize_t count = read(file.get(), chunk.data(), chunk.size());
        if (count == 0) return ERROR_SUCCESS;
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            error = errno;
            return ErrorFromErrno(error, ERROR_READ_FAULT);
        }
        text.append(chunk.data(), static_cast<std::size_t>(count));
    }
}

LSTATUS WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t count = write(fd, text.data(), text.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return ErrorFromErrno(errno, ERROR_WRITE_FAULT);
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return ERROR_SUCCESS;
}

// Temporary file, flushed to disk, renamed over the hive, and the folder flushed so the rename itself survives
// a power cut: readers and a crash see the old hive or the new one, never a part of it.
LSTATUS ReplaceFile(const std::filesystem::path& folder, const std::filesystem::path& path, std::string_view text) {
    std::filesystem::path temporary = path;
    temporary += kTemporarySuffix;
    FileDescriptor file(open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode));
    if (file.get() < 0) return ErrorFromErrno(errno, ERROR_WRITE_FAULT);
    LSTATUS status = WriteAll(file.get(), text);
    if (status == ERROR_SUCCESS && fsync(file.get()) != 0) status = ErrorFromErrno(errno, ERROR_WRITE_FAULT);
    if (!file.Close() && status == ERROR_SUCCESS) status = ErrorFromErrno(errno, ERROR_WRITE_FAULT);
    if (status == ERROR_SUCCESS && rename(temporary.c_str(), path.c_str()) != 0) {
        status = ErrorFromErrno(errno, ERROR_WRITE_FAULT);
    }
    if (status != ERROR_SUCCESS) {
        unlink(temporary.c_str());
        return status;
    }
    FileDescriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) fsync(directory.get());
    return ERROR_SUCCESS;
}

// Every writer, of any copy of this library in any process, holds the lock file's exclusive lock from reading the
// hive to renaming the new one into place, so no change is lost between two writers. The lock is one of the writer's
// own open file description, which conflicts with that of any other writer, another thread's or another copy's of the
// same process included, and which no other writer's close can end: each waits for its turn there, holding nothing
// that a fork waits for. A child made amid a write shares the description, so the lock is given back on it, which
// ends it for the child too, before the descriptor is closed.
class WritersLock {
public:
    WritersLock() = default;
    WritersLock(const WritersLock&) = delete;
    WritersLock& operator=(const WritersLock&) = delete;
    ~WritersLock() {
        if (lock_.get() < 0) return;
        struct flock whole = Whole(F_UNLCK);
        fcntl(lock_.get(), F_OFD_SETLK, &whole);
    }

    LSTATUS Take(const std::filesystem::path& folder) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) return ErrorFromErrno(error.value(), ERROR_PATH_NOT_FOUND);
        lock_.Reset(open((folder / kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kFileMode));
        if (lock_.get() < 0) return ErrorFromErrno(errno, ERROR_WRITE_FAULT);
        struct flock whole = Whole(F_WRLCK);
        while (fcntl(lock_.get(), F_OFD_SETLKW, &whole) != 0) {
            if (errno != EINTR) return ErrorFromErrno(errno, ERROR_WRITE_FAULT);
        }
        return ERROR_SUCCESS;
    }

private:
    static struct flock Whole(short type) {
        struct flock whole {};
        whole.l_type = type;
        whole.l_whence = SEEK_SET;
        return whole;
    }

    FileDescriptor lock_{-1};
};

LSTATUS ReadHiveFile(const std::filesystem::path& path, Json& document) {
    std::string text;
    int error = 0;
    LSTATUS status = ReadWholeFile(path, text, error);
    if (status != ERROR_SUCCESS) return status;
    if (error == ENOENT) {
        document = Json::object();
        return ERROR_SUCCESS;
    }
    return ParseHive(text, document);
}

// Why the hive at `path` cannot be written, found by taking a write's steps without changing the hive: the folder
// made, the lock file opened, the temporary file's place free, and a file of the hive's `text` written in the folder
// and flushed (an unnamed one, which nothing else sees and which is gone once closed), so that a full disk shows too.
// Empty when every step can be taken.
std::string WriteFault(const std::filesystem::path& folder, const std::filesystem::path& path, std::string_view text) {
    const auto because = [](const std::string& doing, int error) {
        return doing + ": " + std::system_category().message(error);
    };
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) return because("cannot make the folder " + folder.string(), made.value());
    const std::filesystem::path lockFile = folder / kLockFileName;
    if (FileDescriptor lock(open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kFileMode)); lock.get() < 0) {
        return because("cannot open " + lockFile.string(), errno);
    }
    std::filesystem::path temporary = path;
    temporary += kTemporarySuffix;
    if (std::filesystem::is_directory(temporary, made)) return because("cannot write " + temporary.string(), EISDIR);
    FileDescriptor file(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kFileMode));
    if (file.get() < 0 && errno != EOPNOTSUPP && errno != EISDIR) {
        return because("cannot make a file in " + folder.string(), errno);
    }
    // A system without unnamed files: the folder's permissions alone.
    if (file.get() < 0) {
        if (faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0) {
            return because("cannot make a file in " + folder.string(), errno);
        }
        return {};
    }
    if (WriteAll(file.get(), text) != ERROR_SUCCESS || fsync(file.get()) != 0) {
        return because("cannot write a file in " + folder.string(), errno);
    }
    return {};
}

}  // namespace

LSTATUS ParseHive(std::string_view text, Json& document) {
    document = json_reader::ParseWithin(text, kMaxDocumentDepth);
    if (!document.is_discarded() && IsValidHive(document)) return ERROR_SUCCESS;
    document = Json::object();
    return ERROR_BADDB;
}

std::string HiveFault(Hive hive) {
    std::filesystem::path folder;
    if (RegistryFolder(folder) != ERROR_SUCCESS) return {};
    const std::filesystem::path path = HivePath(folder, hive);
    std::string text;
    int error = 0;
    if (ReadWholeFile(path, text, error) != ERROR_SUCCESS) {
        return "unreadable registry hive " + path.string() + ": " + std::system_category().message(error);
    }
    if (error != ENOENT) {
        std::string reason = json_reader::WhyDiscarded(text, kMaxDocumentDepth);
        if (Json document; reason.empty() && ParseHive(text, document) != ERROR_SUCCESS) {
            reason = "not a hive: keys with \"keys\" and \"values\" tables, at most " + std::to_string(kMaxKeyDepth) +
                     " levels deep";
        }
        if (!reason.empty()) return "damaged registry hive " + path.string() + ": " + reason;
    }
    const std::string reason = WriteFault(folder, path, text);
    return reason.empty() ? reason : "unwritable registry hive " + path.string() + ": " + reason;
}

LSTATUS ReadHive(Hive hive, Json& document) {
    const BlockingSection blocking;
    std::filesystem::path folder;
    LSTATUS status = RegistryFolder(folder);
    return status == ERROR_SUCCESS ? ReadHiveFile(HivePath(folder, hive), document) : status;
}

LSTATUS UpdateHive(Hive hive, const std::function<LSTATUS(Json&)>& change) {
    const BlockingSection blocking;
    std::filesystem::path folder;
    LSTATUS status = RegistryFolder(folder);
    if (status != ERROR_SUCCESS) return status;
    WritersLock lock;
    status = lock.Take(folder);
    if (status != ERROR_SUCCESS) return status;
    std::filesystem::path path = HivePath(folder, hive);
    Json document;
    status = ReadHiveFile(path, document);
    if (status != ERROR_SUCCESS) return status;
    Json before = document;
    status = change(document);
    if (status != ERROR_SUCCESS || document == before) return status;
    // Text that is not UTF-8 is stored as U+FFFD rather than refused.
    std::string text = document.dump(kJsonIndent, ' ', false, Json::error_handler_t::replace) + "\n";
    return ReplaceFile(folder, path, text);
}

}  // namespace detail::registry
