// The lock of a file written through a handle belongs to the process that holds it: another process is refused the
// file while it is held, a child of the holder included, and gets it once it is closed; no descriptor of the file
// that the process closes ends the lock before the handle does. This program's own open stands in for the system's
// (support/open_stand_in.h), so that a test can open the file again while an opening of it is under way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "platform/fileio/file.h"
#include "platform/fileio/last_error.h"
#include "platform/registry/win32_error.h"
#include "support/child_exit.h"
#include "support/open_descriptors.h"
#include "support/open_stand_in.h"
#include "support/read_by_another_process.h"
#include "support/temp_folder.h"
#include "support/watchdog.h"

namespace {

// Run once inside the next open, after the system opened the file.
std::function<void()> gInsideNextOpen;

// While set, this program's getpid gives this pid: a child that gets its parent's pid, as one given its ancestor's
// pid back (a pid namespace, pids that wrapped around) does.
std::atomic<pid_t> gGivenPid{0};

}  // namespace

void FileOpened(const char* /*path*/) {
    if (gInsideNextOpen) std::exchange(gInsideNextOpen, nullptr)();
}

extern "C" pid_t getpid() noexcept {
    const pid_t given = gGivenPid.load();
    return given != 0 ? given : static_cast<pid_t>(syscall(SYS_getpid));
}

namespace {

HANDLE CreateForWriting(const std::string& path, DWORD shareMode = FILE_SHARE_READ) {
    return CreateFileA(path.c_str(), GENERIC_WRITE, shareMode, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

enum class Attempt : char { kTook = 't', kRefused = 'r', kFailed = 'f' };

// A child of this process that tries to create the file for writing whenever asked; it forgets nothing of its own
// between tries, and keeps what it took.
class ChildWriter {
public:
    explicit ChildWriter(const std::string& path) {
        if (pipe(asks_.data()) != 0 || pipe(answers_.data()) != 0) return;
        child_ = fork();
        if (child_ != 0) {
            close(asks_[0]);
            close(answers_[1]);
            return;
        }
        close(asks_[1]);
        close(answers_[0]);
        char ask = 0;
        while (read(asks_[0], &ask, 1) == 1) {
            const bool took = CreateForWriting(path) != INVALID_HANDLE_VALUE;
            const auto answer = static_cast<char>(took                                        ? Attempt::kTook
                                                  : GetLastError() == ERROR_SHARING_VIOLATION ? Attempt::kRefused
                                                                                              : Attempt::kFailed);
            if (write(answers_[1], &answer, 1) != 1) _exit(1);
        }
        _exit(0);
    }
    ~ChildWriter() {
        close(asks_[1]);
        EXPECT_EQ(WaitForChild(child_, std::chrono::seconds(20)), 0);
    }
    ChildWriter(const ChildWriter&) = delete;
    ChildWriter& operator=(const ChildWriter&) = delete;

    Attempt Try() {
        char answer = static_cast<char>(Attempt::kFailed);
        const char ask = 'w';
        if (write(asks_[1], &ask, 1) != 1 || read(answers_[0], &answer, 1) != 1) ADD_FAILURE() << "the child is gone";
        return static_cast<Attempt>(answer);
    }

private:
    std::array<int, 2> asks_{-1, -1};
    std::array<int, 2> answers_{-1, -1};
    pid_t child_ = -1;
};

void PrintTo(Attempt attempt, std::ostream* out) {
    *out << static_cast<char>(attempt);
}

class ProcessLockTest : public testing::Test {
protected:
    // A child that waits for the lock, where it should have been refused it, ends the test instead of hanging it.
    const Watchdog watchdog_;
    TempFolder folder_;
    const std::string path_ = folder_ / "a.xml";
};

// A child forked while the file is held is refused it, leaving what the holder wrote, and takes it once its parent
// closed it.
TEST_F(ProcessLockTest, AnotherProcessIsRefusedTheFileUntilItIsClosed) {
    const HANDLE file = CreateForWriting(path_);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(WriteFile(file, "held", 4, nullptr, nullptr));
    ChildWriter child(path_);
    EXPECT_EQ(child.Try(), Attempt::kRefused);
    EXPECT_EQ(ReadByAnotherProcess(path_), "held") << "the refused writer emptied the file";
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(child.Try(), Attempt::kTook);
}

// Files of one folder, and so of one file system, are each a lock of their own.
TEST_F(ProcessLockTest, TheProcessHoldsFilesOfOneFolderAtOnce) {
    const HANDLE first = CreateForWriting(path_);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    const HANDLE second = CreateForWriting(folder_ / "b.xml");
    EXPECT_NE(second, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    if (second != INVALID_HANDLE_VALUE) {
        EXPECT_TRUE(CloseHandle(second));
    }
    EXPECT_TRUE(CloseHandle(first));
}

// An opening that finds the file locked by another session of the process since its look (here, one made inside its
// own open) is refused, and its descriptor stays open, as closing it would end that session's lock, until the
// session closes the file.
TEST_F(ProcessLockTest, AnOpeningThatMeetsALockTakenMeanwhileLeavesThatLockInPlace) {
    HANDLE meanwhile = INVALID_HANDLE_VALUE;
    gInsideNextOpen = [&] { meanwhile = CreateForWriting(path_); };
    EXPECT_EQ(CreateForWriting(path_), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    ASSERT_NE(meanwhile, INVALID_HANDLE_VALUE);
    {
        ChildWriter child(path_);
        EXPECT_EQ(child.Try(), Attempt::kRefused) << "the refused opening ended the lock";
    }
    EXPECT_TRUE(CloseHandle(meanwhile));
    EXPECT_TRUE(OpenDescriptorsOf(path_).empty()) << "a descriptor of the file outlived its lock";
}

// A writer that shares the file, closed before the one that holds it: the lock stays until that one is closed.
TEST_F(ProcessLockTest, ClosingASharingWriterLeavesTheHoldersLockInPlace) {
    const HANDLE holder = CreateForWriting(path_);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const HANDLE sharing = CreateForWriting(path_, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(sharing, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(sharing));
    {
        ChildWriter child(path_);
        EXPECT_EQ(child.Try(), Attempt::kRefused) << "closing the sharing writer ended the lock";
    }
    EXPECT_TRUE(CloseHandle(holder));
    EXPECT_TRUE(OpenDescriptorsOf(path_).empty());
}

// A child that gets its parent's pid forgets its parent's files as any other child does: once the parent has closed
// the file, the child takes it. This program's getpid gives the child its parent's pid.
TEST_F(ProcessLockTest, AChildGivenItsParentsPidTakesTheFileItsParentClosed) {
    const HANDLE file = CreateForWriting(path_);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    gGivenPid = getpid();
    ChildWriter child(path_);
    gGivenPid = 0;
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(child.Try(), Attempt::kTook) << "the child keeps its parent's notes of the file";
}

constexpr auto kBound = std::chrono::seconds(20);
constexpr int kNoPidNamespace = 77;

// In the first process of a pid namespace of its own: its child takes the file, forks a child and ends; that child
// waits until its parent's pid is free, has the namespace give it out next and forks: the grandchild, given its
// grandparent's pid, takes the file. 0 when it did; kNoPidNamespace when the system did not give the pid out again.
int GrandchildGivenTheHoldersPid(const std::string& path) {
    const pid_t holder = fork();
    if (holder == 0) {
        const pid_t self = getpid();
        if (CreateForWriting(path) == INVALID_HANDLE_VALUE) _exit(1);
        const pid_t heir = fork();
        if (heir != 0) _exit(heir > 0 ? 0 : 1);
        while (kill(self, 0) == 0) sched_yield();  // until the holder is reaped and its pid free
        const std::string before = std::to_string(self - 1);
        const int next = open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
        if (next < 0 || write(next, before.data(), before.size()) != static_cast<ssize_t>(before.size())) {
            _exit(kNoPidNamespace);
        }
        close(next);
        const pid_t given = fork();
        if (given == 0) {
            if (getpid() != self) _exit(kNoPidNamespace);
            _exit(CreateForWriting(path) != INVALID_HANDLE_VALUE ? 0 : 1);
        }
        _exit(given > 0 ? WaitForChild(given, kBound) : 1);
    }
    int status = 0;
    if (holder < 0 || waitpid(holder, &status, 0) != holder || status != 0) return 1;
    if (wait(&status) < 0 || !WIFEXITED(status)) return 1;  // the heir, this process's child since the holder ended
    return WEXITSTATUS(status);
}

// The same where the system truly gives a descendant its ancestor's pid: in a pid namespace of the test's own (with a
// user namespace, so that it needs no privilege).
TEST_F(ProcessLockTest, ADescendantGivenAnAncestorsPidInAPidNamespaceTakesTheFileTheAncestorHeld) {
    const pid_t outer = fork();
    ASSERT_GE(outer, 0);
    if (outer == 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) _exit(kNoPidNamespace);
        const pid_t first = fork();
        if (first == 0) _exit(GrandchildGivenTheHoldersPid(path_));
        _exit(first > 0 ? WaitForChild(first, kBound) : 1);
    }
    const int status = WaitForChild(outer, kBound);
    if (status == kNoPidNamespace) GTEST_SKIP() << "no pid namespace of the test's own that gives out a pid again";
    EXPECT_EQ(status, 0) << "the descendant given its ancestor's pid was refused the file";
}

}  // namespace
