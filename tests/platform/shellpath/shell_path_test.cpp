/*
 * Checks the shell-style path functions and the current-directory call against paths with forward
 * slashes. Joining and extension handling run as tables of cases, where each row carries its
 * inputs and the expected text, and a null expectation in the join table means refusal. The
 * remaining tests cover what a table row can't show: a destination that is also an input, a buffer
 * too full to extend, and results that depend on the file system or the working directory.
 */
#include "platform/shellpath/shell_path.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/shellpath/current_directory.h"
#include "support/temp_folder.h"

namespace {

struct CombineCase {
    const char* directory;
    const char* file;
    const char* joined;  // null: refused
};

// Found by GoogleTest through its argument's namespace to name a failing case. Streaming a null
// char pointer is undefined, so null inputs are spelled out.
void PrintTo(const CombineCase& c, std::ostream* os) {
    *os << (c.directory ? c.directory : "(null)") << " + " << (c.file ? c.file : "(null)");
}

class PathCombineTest : public testing::TestWithParam<CombineCase> {};

TEST_P(PathCombineTest, JoinsWithOneSeparator) {
    // Starts non-empty, so the check for an empty string after a refusal proves that the call
    // wrote the terminator.
    std::array<char, MAX_PATH> destination{'x'};
    const char* result = PathCombineA(destination.data(), GetParam().directory, GetParam().file);
    if (GetParam().joined == nullptr) {
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(destination[0], '\0');
    } else {
        ASSERT_EQ(result, destination.data());
        EXPECT_STREQ(result, GetParam().joined);
    }
}

// Fits a MAX_PATH buffer alone, but "/abc", a separator and this name make MAX_PATH + 1 characters
// before the terminator. The case stores only a pointer, so the string has to outlive the tests.
const std::string kLongName(MAX_PATH - 4, 'n');

INSTANTIATE_TEST_SUITE_P(Cases, PathCombineTest,
                         testing::Values(CombineCase{"/a/b", "c.xml", "/a/b/c.xml"},
                                         CombineCase{"/a/b/", "c.xml", "/a/b/c.xml"},
                                         CombineCase{"/a", "sub/c.xml", "/a/sub/c.xml"},
                                         CombineCase{"/a", "/rooted/c.xml", "/rooted/c.xml"},
                                         CombineCase{"", "c.xml", "c.xml"}, CombineCase{nullptr, "c.xml", "c.xml"},
                                         CombineCase{"/a", "", "/a"}, CombineCase{"/a", nullptr, "/a"},
                                         CombineCase{nullptr, nullptr, nullptr}, CombineCase{"", "", nullptr},
                                         CombineCase{"/abc", kLongName.c_str(), nullptr}));

TEST(PathCombineTest, DestinationMayBeAnInput) {
    std::array<char, MAX_PATH> path{"/a"};
    EXPECT_STREQ(PathCombineA(path.data(), path.data(), "b"), "/a/b");
}

struct ExtensionCase {
    const char* path;
    // Includes the dot; an empty string, not null, when there is none.
    const char* extension;  // what PathFindExtensionA finds
    const char* withXml;    // after PathAddExtensionA(".xml")
};

void PrintTo(const ExtensionCase& c, std::ostream* os) {
    *os << c.path;
}

class ExtensionTest : public testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionTest, FindsAndAddsTheExtensionOfTheFileName) {
    EXPECT_STREQ(PathFindExtensionA(GetParam().path), GetParam().extension);
    std::array<char, MAX_PATH> path{};
    std::snprintf(path.data(), path.size(), "%s", GetParam().path);
    // Adding succeeds only where no extension was found. A lone trailing dot counts as one, so
    // "dir/trace." is left alone.
    EXPECT_EQ(PathAddExtensionA(path.data(), ".xml"), *GetParam().extension == '\0');
    EXPECT_STREQ(path.data(), GetParam().withXml);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtensionTest,
    testing::Values(ExtensionCase{"trace", "", "trace.xml"}, ExtensionCase{"trace.log", ".log", "trace.log"},
                    ExtensionCase{"a.b.XML", ".XML", "a.b.XML"}, ExtensionCase{"/dir.d/trace", "", "/dir.d/trace.xml"},
                    ExtensionCase{"dir/trace.", ".", "dir/trace."}, ExtensionCase{"", "", ".xml"}));

TEST(ExtensionTest, AnExtensionThatDoesNotFitIsRefused) {
    std::array<char, MAX_PATH> path{};
    // Leaves three zero bytes: room for two characters and the terminator, while ".xml" needs four
    // and the terminator.
    std::fill(path.begin(), path.end() - 3, 'n');
    EXPECT_FALSE(PathAddExtensionA(path.data(), ".xml"));
    EXPECT_EQ(std::string(path.data()).size(), MAX_PATH - 3);
}

TEST(PathKindTest, RelativeAndBareNames) {
    EXPECT_TRUE(PathIsRelativeA("trace.xml"));
    EXPECT_TRUE(PathIsRelativeA("sub/trace.xml"));
    EXPECT_FALSE(PathIsRelativeA("/tmp/trace.xml"));
    EXPECT_TRUE(PathIsFileSpecA("trace.xml"));
    EXPECT_FALSE(PathIsFileSpecA("sub/trace.xml"));
    EXPECT_FALSE(PathIsFileSpecA("/trace.xml"));
}

TEST(PathKindTest, FileExists) {
    TempFolder folder;
    EXPECT_TRUE(PathFileExistsA(folder.path().c_str()));
    EXPECT_FALSE(PathFileExistsA((folder / "missing").c_str()));
    EXPECT_FALSE(PathFileExistsA(nullptr));
}

TEST(CurrentDirectoryTest, GivesTheDirectoryOrTheSizeNeeded) {
    const std::string current = std::filesystem::current_path().string();
    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), current.size() + 1);
    // One byte short: it holds the path but not its terminator. For "/tmp" the call reports 5 when
    // refused, and 4 once it succeeds, as the terminator is then not counted.
    std::string small(current.size(), 'x');
    EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(small.size()), small.data()), current.size() + 1);
    EXPECT_EQ(small, std::string(current.size(), 'x')) << "nothing written when too small";
    std::array<char, MAX_PATH * 4> buffer{};
    EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data()), current.size());
    EXPECT_EQ(buffer.data(), current);
}

}  // namespace
