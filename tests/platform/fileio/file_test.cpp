/*
 * Runs the Win32-style file calls on real files in a temporary folder and checks both the contents
 * and the error each refusal leaves. Contents are read back by path, in places while the writing
 * handle is still open, so the tests see what another reader would. The last error is process
 * state that a later call may replace, so it is read right after the call it belongs to. The tests
 * at the end take the two mappings alone, from errno to a Win32 number and from there to an
 * HRESULT.
 */
#include "platform/fileio/file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/fileio/last_error.h"
#include "platform/registry/win32_error.h"
#include "support/open_descriptors.h"
#include "support/temp_folder.h"

namespace {

// A failure HRESULT of the Win32 facility, 7, with the Win32 error in its low 16 bits: 0x20 is 32,
// the sharing violation.
constexpr HRESULT kSharingViolation = static_cast<HRESULT>(0x80070020);

// Shares the file for reading but not for writing, so a second call for the same path conflicts
// with a handle still open.
HANDLE CreateForWriting(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// A short write counts as a failure too, even when WriteFile itself reports success.
BOOL WriteText(HANDLE file, const std::string& text) {
    DWORD written = 0;
    return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
}

class FileTest : public testing::Test {
protected:
    TempFolder folder_;
};

TEST_F(FileTest, WritesFlushesAndReportsTheSize) {
    const std::string path = folder_ / "a.xml";
    const HANDLE file = CreateForWriting(path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(WriteText(file, "hello "));
    ASSERT_TRUE(WriteText(file, "world"));
    EXPECT_EQ(ReadWholeFile(path), "hello world") << "readers see each write at once";
    EXPECT_TRUE(FlushFileBuffers(file));
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    // Six bytes of the first write and five of the second.
    EXPECT_EQ(size.QuadPart, 11);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FileTest, AnExistingFileIsCreatedAnew) {
    const std::string path = folder_ / "a.xml";
    HANDLE file = CreateForWriting(path);
    ASSERT_TRUE(WriteText(file, "old and long"));
    CloseHandle(file);
    file = CreateForWriting(path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(WriteText(file, "new"));
    CloseHandle(file);
    EXPECT_EQ(ReadWholeFile(path), "new");
}

TEST_F(FileTest, SecondWriterIsRefusedAndLeavesTheFirstWritersFile) {
    const std::string path = folder_ / "a.xml";
    const HANDLE first = CreateForWriting(path);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(WriteText(first, "first"));

    // CREATE_ALWAYS empties an existing file, so the conflict has to be found before anything is
    // truncated.
    EXPECT_EQ(CreateForWriting(path), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(HResultFromLastError(), kSharingViolation);
    EXPECT_EQ(ReadWholeFile(path), "first") << "the refused writer must not truncate";
    EXPECT_EQ(OpenDescriptorsOf(path).size(), 1u) << "the refused writer keeps a descriptor of the file";

    CloseHandle(first);
    const HANDLE second = CreateForWriting(path);
    EXPECT_NE(second, INVALID_HANDLE_VALUE) << "the lock goes with the handle";
    CloseHandle(second);
}

TEST_F(FileTest, FailuresLeaveTheirWin32Error) {
    EXPECT_EQ(CreateForWriting(folder_ / "missing/a.xml"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(HResultFromLastError(), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(CreateForWriting(folder_.path().string()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(HResultFromLastError(), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    EXPECT_EQ(CreateFileA((folder_ / "a").c_str(), GENERIC_WRITE, 0, nullptr, 1, 0, nullptr), INVALID_HANDLE_VALUE)
        << "only CREATE_ALWAYS is offered";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    LARGE_INTEGER size{};
    // A null handle is refused like INVALID_HANDLE_VALUE. The error compared below is the one
    // standing after CloseHandle.
    EXPECT_FALSE(WriteFile(INVALID_HANDLE_VALUE, "x", 1, nullptr, nullptr));
    EXPECT_FALSE(FlushFileBuffers(nullptr));
    EXPECT_FALSE(GetFileSizeEx(INVALID_HANDLE_VALUE, &size));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

struct ErrnoCase {
    int error;
    LSTATUS win32;
};

class ErrnoMappingTest : public testing::TestWithParam<ErrnoCase> {};

// Several errno values share one Win32 number. EIO maps to 0, which stands for no matching number.
TEST_P(ErrnoMappingTest, GivesTheMatchingWin32Error) {
    EXPECT_EQ(detail::Win32ErrorFromErrno(GetParam().error), static_cast<DWORD>(GetParam().win32));
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ErrnoMappingTest,
    testing::Values(ErrnoCase{ENOENT, ERROR_PATH_NOT_FOUND}, ErrnoCase{ENOTDIR, ERROR_PATH_NOT_FOUND},
                    ErrnoCase{EACCES, ERROR_ACCESS_DENIED}, ErrnoCase{EROFS, ERROR_ACCESS_DENIED},
                    ErrnoCase{EISDIR, ERROR_ACCESS_DENIED}, ErrnoCase{EWOULDBLOCK, ERROR_SHARING_VIOLATION},
                    ErrnoCase{ENOSPC, ERROR_DISK_FULL}, ErrnoCase{EDQUOT, ERROR_DISK_FULL}, ErrnoCase{EIO, 0}));

TEST(LastErrorTest, AFailureWithoutWin32NumberIsStillAFailure) {
    // Win32 error 0 means success and would turn into S_OK, so a caller reporting a failure gets
    // E_FAIL instead.
    SetLastError(0);
    EXPECT_EQ(HResultFromLastError(), E_FAIL);
    SetLastError(ERROR_DISK_FULL);
    EXPECT_EQ(HResultFromLastError(), static_cast<HRESULT>(0x80070070));
}

}  // namespace
