// The lock of a file written through a handle belongs to the process that holds it: another process is refused the
// file while it is held, a child of the holder included, and gets it once it is closed; no descriptor of the file
// that the process closes ends the lock before the handle does. This program's own open stands in for the system's
// (support/open_stand_in.h), so that a test can open the file again while an opening of it is under way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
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
#include "support/temp_folder.h"
#include "support/watchdog.h"

namespace {

// Run once inside the next open, after the system opened the file.
std::function<void()> gInsideNextOpen;

}  // namespace

void FileOpened(const char* /*path*/) {
    if (gInsideNextOpen) std::exchange(gInsideNextOpen, nullptr)();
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

// A child forked while the file is held is refused it, and takes it once its parent closed it.
TEST_F(ProcessLockTest, AnotherProcessIsRefusedTheFileUntilItIsClosed) {
    const HANDLE file = CreateForWriting(path_);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ChildWriter child(path_);
    EXPECT_EQ(child.Try(), Attempt::kRefused);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(child.Try(), Attempt::kTook);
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

}  // namespace
