/*
 * Tests how the registry lies on disk: one JSON file for each hive, beside a lock file, in a
 * folder of the fixture's temporary system root. Tests either write through the registry calls and
 * look at the file, or put a file in place by hand and look at what the calls return. Nothing is
 * loaded or flushed explicitly, so the tests rely on each call seeing the file as it is at that
 * moment. A hive that cannot be read whole must fail every call with ERROR_BADDB and keep its
 * bytes, while the other hive goes on working.
 */
#include "platform/registry/hive_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/registry/key_tree.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_fixture.h"

namespace {

std::filesystem::path HiveFile(const TempSystemRoot& root, const char* name) {
    return root.path() / "registry" / name;
}

// A file that cannot be opened gives an empty text, just as an empty file does, so a comparison
// with it must expect some content to mean anything.
std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folder is made first because a fresh root may have had no registry write yet. The stream is
// a temporary, closed at the end of its statement, so the text is complete on disk before the next
// registry call.
void Put(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

using HiveFileTest = RegistryTest;

TEST_F(HiveFileTest, LivesUnderTheSystemRootAndReadsBackAfterAFreshStart) {
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "SOFTWARE\\IVI", "IviStandardRootDir", "/opt/ivi"), ERROR_SUCCESS);
    std::filesystem::path file = HiveFile(root_, "HKEY_LOCAL_MACHINE.json");
    nlohmann::json hive = nlohmann::json::parse(Contents(file));
    EXPECT_EQ(hive["keys"]["SOFTWARE"]["keys"]["IVI"]["values"]["IviStandardRootDir"]["type"], "REG_SZ");
    EXPECT_FALSE(std::filesystem::exists(HiveFile(root_, "HKEY_CURRENT_USER.json")));
    // A leftover such as HKEY_LOCAL_MACHINE.json.tmp has the extension ".tmp" and so fails here.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        EXPECT_EQ(entry.path().extension(), entry.path().filename() == "registry.lock" ? ".lock" : ".json")
            << "no temporary file is left behind: " << entry.path();
    }
}

TEST_F(HiveFileTest, StaleTemporaryFileOfACrashedWriterDoesNoHarm) {
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "K", "v", "before"), ERROR_SUCCESS);
    // The name has to be the one the registry itself uses for its temporary file, or the last
    // check would not show that a write replaces and then removes it.
    std::filesystem::path temporary = HiveFile(root_, "HKEY_LOCAL_MACHINE.json.tmp");
    Put(temporary, "{\"keys\": {\"half");
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "K", "v"), "before");
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "K", "v", "after"), ERROR_SUCCESS);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "K", "v"), "after");
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

TEST_F(HiveFileTest, TextThatIsNotUtf8IsStoredAsReplacementCharacters) {
    // The literal is split because "\xFFb" would be read as one hexadecimal escape, b being a
    // hexadecimal digit.
    ASSERT_EQ(Write(HKEY_CURRENT_USER, "K", "v",
                    "a\xFF"
                    "b"),
              ERROR_SUCCESS);
    // The single byte FF becomes the three bytes of U+FFFD, so three bytes written are read back
    // as five.
    EXPECT_EQ(Text(HKEY_CURRENT_USER, "K", "v"),
              "a\xEF\xBF\xBD"
              "b");
}

// Two processes each add their own values to one key at the same time; the writer lock must keep every one.
TEST_F(HiveFileTest, TwoWriterProcessesLoseNoChange) {
    constexpr int kWriters = 2;
    constexpr int kValuesEach = 40;
    // The key exists before the fork, so both children change the same stored key from their first
    // write on.
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "Shared", "seed", "0"), ERROR_SUCCESS);
    pid_t children[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        children[w] = fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            // Failures are counted and passed on in the exit status, since an expectation that
            // fails in the child is not recorded in the parent. The child leaves by _exit so that
            // it does not run the remaining tests.
            int failures = 0;
            for (int i = 0; i < kValuesEach; ++i) {
                std::string name = "w" + std::to_string(w) + "_" + std::to_string(i);
                failures += Write(HKEY_LOCAL_MACHINE, "Shared", name.c_str(), name) != ERROR_SUCCESS;
            }
            _exit(failures == 0 ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Each value holds its own name, so all 80 are checked for being present and for not being
    // mixed up.
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kValuesEach; ++i) {
            std::string name = "w" + std::to_string(w) + "_" + std::to_string(i);
            EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "Shared", name.c_str()), name);
        }
    }
}

// A hive whose keys are nested `depth` levels below the root, each named "k", with a value in the deepest.
std::string NestedKeys(std::size_t depth) {
    // Each level opens two braces and closes two. Depth 1 gives {"keys": {"k": {"values": ...}}},
    // which puts the value in the key "k".
    std::string text;
    for (std::size_t level = 0; level < depth; ++level) text += "{\"keys\": {\"k\": ";
    text += "{\"values\": {\"v\": {\"type\": \"REG_SZ\", \"data\": \"deep\"}}}";
    for (std::size_t level = 0; level < depth; ++level) text += "}}";
    return text;
}

// The path of the deepest key of NestedKeys.
std::string NestedPath(std::size_t depth) {
    // The first name is there before the loop, which therefore starts at 1: depth 3 gives k\k\k.
    // The depth must be at least 1.
    std::string path = "k";
    for (std::size_t level = 1; level < depth; ++level) path += "\\k";
    return path;
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct CorruptCase {
    const char* name;
    std::string contents;
};

// Some texts are not JSON, others are JSON of the wrong shape. "Empty" is a file of no bytes,
// which counts as corrupt, unlike a hive that has no file yet. "BadDeepDown" has its fault at A\B,
// yet calls that touch only the root must fail too, so the hive is checked whole.
const CorruptCase kCorruptCases[] = {
    {"KeysBelowTheDepthLimit", NestedKeys(detail::registry::kMaxKeyDepth + 1)},
    {"KeysTenThousandDeep", NestedKeys(10000)},
    {"ArraysTenThousandDeepInAnUnknownMember",
     "{\"extra\": " + std::string(10000, '[') + std::string(10000, ']') + "}"},
    {"NotJson", "registry"},
    {"Truncated", "{\"keys\": {\"SOFTWARE\": {"},
    {"Empty", ""},
    {"NotAnObject", "[]"},
    {"SubkeysNotAnObject", "{\"keys\": []}"},
    {"UnknownValueType", "{\"values\": {\"v\": {\"type\": \"REG_BINARY\", \"data\": \"\"}}}"},
    {"ValueWithoutData", "{\"values\": {\"v\": {\"type\": \"REG_SZ\"}}}"},
    {"NamesDifferingOnlyInCase", "{\"keys\": {\"A\": {}, \"a\": {}}}"},
    {"BadDeepDown", "{\"keys\": {\"A\": {\"keys\": {\"B\": 1}}}}"},
};

class CorruptHiveTest : public RegistryTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptHiveTest, EveryCallGivesBadDbAndTheFileIsNeverOverwritten) {
    std::filesystem::path file = HiveFile(root_, "HKEY_LOCAL_MACHINE.json");
    Put(file, GetParam().contents);
    HKEY key = nullptr;
    const BYTE data[] = "x";

    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "A", 0, KEY_READ, &key), ERROR_BADDB);
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "A", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_BADDB);
    EXPECT_EQ(RegSetValueEx(HKEY_LOCAL_MACHINE, "v", 0, REG_SZ, data, sizeof data), ERROR_BADDB);
    EXPECT_EQ(RegQueryValueEx(HKEY_LOCAL_MACHINE, "v", nullptr, nullptr, nullptr, nullptr), ERROR_BADDB);
    EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, nullptr), ERROR_BADDB);
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "A"), ERROR_BADDB);
    // Writes to the classes view go to Software\Classes in the machine's hive, so they meet the
    // same corrupt file.
    EXPECT_EQ(Write(HKEY_CLASSES_ROOT, "CLSID", nullptr, "x"), ERROR_BADDB) << "the machine's classes";
    EXPECT_EQ(Contents(file), GetParam().contents);

    EXPECT_EQ(Write(HKEY_CURRENT_USER, "Other", "v", "fine"), ERROR_SUCCESS) << "the other hive is unharmed";
}

INSTANTIATE_TEST_SUITE_P(Contents, CorruptHiveTest, testing::ValuesIn(kCorruptCases),
                         [](const testing::TestParamInfo<CorruptCase>& info) { return info.param.name; });

TEST_F(HiveFileTest, KeysDownToTheDepthLimitReadAndNoKeyIsCreatedBelowIt) {
    constexpr std::size_t kDepth = detail::registry::kMaxKeyDepth;
    std::filesystem::path file = HiveFile(root_, "HKEY_LOCAL_MACHINE.json");
    Put(file, NestedKeys(kDepth));
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, NestedPath(kDepth).c_str(), "v"), "deep");

    const std::string before = Contents(file);
    HKEY key = nullptr;
    // One level more than the file holds. The refusal must come before anything is stored, which
    // the unchanged bytes below confirm.
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, NestedPath(kDepth + 1).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                             &key, nullptr),
              ERROR_BAD_PATHNAME);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(Contents(file), before);
    // The path has one level less than the limit, but Software\Classes adds two: the key would lie
    // at kDepth + 1.
    EXPECT_EQ(Write(HKEY_CLASSES_ROOT, NestedPath(kDepth - 1).c_str(), "v", "x"), ERROR_BAD_PATHNAME)
        << "the classes view lies two levels down in its hive";
}

// Loading compares every name of a level with the others: that must not cost the square of the names.
TEST_F(HiveFileTest, ThirtyThousandKeysAtOneLevelLoad) {
    // Comparing each pair of names would take about 450 million comparisons. No time limit is
    // asserted, so a slow load shows only in how long the test runs.
    constexpr int kKeys = 30000;
    std::string text = "{\"keys\": {";
    for (int i = 0; i < kKeys; ++i) text += (i > 0 ? ",\"k" : "\"k") + std::to_string(i) + "\": {}";
    text += "}}";
    Put(HiveFile(root_, "HKEY_LOCAL_MACHINE.json"), text);
    // The capital K must find the existing k29999 among all the names; the write also stores the
    // large hive again.
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "K29999", "v", "last"), ERROR_SUCCESS);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "k29999", "v"), "last");
}

TEST_F(HiveFileTest, CorruptUserHiveIsReportedNotSkippedByTheClassesView) {
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "Software\\Classes\\P", nullptr, "machine"), ERROR_SUCCESS);
    // The view looks at the user's classes first. Falling back to the machine's "P" here would
    // hide the damage behind a plausible answer.
    Put(HiveFile(root_, "HKEY_CURRENT_USER.json"), "{");
    std::string bytes;
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, "P", nullptr, bytes), ERROR_BADDB);
}

}  // namespace
