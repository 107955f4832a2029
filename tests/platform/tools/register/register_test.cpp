/*
 * Runs the registration tool as a separate process through a shell and checks its exit status,
 * what it prints and what the registry holds afterwards. RunTool builds the command line, with one
 * of the two output streams going to the test and the other discarded. The plain tests register
 * and unregister the driver's library for the machine or for the user and read both hives. The
 * fault tests first spoil the registry's folder under the fixture's root, then check that the tool
 * fails with a line that names the file and that it left the hive alone.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/registry/registry_fixture.h"

namespace {

// The CLSID of the driver's class, as its registration writes it.
constexpr const char* kClassKey = "Software\\Classes\\CLSID\\{3AA8B6D9-7ACC-4401-8775-35456A688D56}\\InprocServer32";

enum class Stream { kOutput, kErrors };

// Runs the tool without the privilege to override file permissions, as a user but the system's administrator runs it:
// a folder without write permission stops it even when the test runs as root.
constexpr const char* kWithoutOverride = "setpriv --bounding-set=-dac_override,-dac_read_search -- ";

// The tool's exit status; what it prints on standard output (or on standard error) goes into `output` when one is
// given.
int RunTool(const std::string& arguments, std::string* output = nullptr, Stream stream = Stream::kOutput) {
    // The order in " 2>&1 >/dev/null" matters: standard error is first pointed at the pipe, and
    // only then is standard output sent away. The other way round, both would go to /dev/null and
    // the test would read nothing.
    const char* redirection = stream == Stream::kOutput ? " 2>/dev/null" : " 2>&1 >/dev/null";
    // The tool's path is quoted here, but `arguments` goes to the shell as it is, so that one
    // string can hold several arguments; a caller quotes the paths in it. The setpriv prefix is
    // for root alone, since other users lack the privilege to change the bounding set and have no
    // override to drop.
    const std::string command =
        std::string(geteuid() == 0 ? kWithoutOverride : "") + "'" + QUOR_REGISTER_TOOL + "' " + arguments + redirection;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    std::array<char, 256> chunk;
    // The pipe is read to its end even when no output is wanted: closing it early could end the
    // tool by a signal while it still prints, and its exit status would be lost.
    for (size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) {
        if (output != nullptr) {
            output->append(chunk.data(), got);
        }
    }
    // pclose gives a wait status, not an exit status. An end by a signal becomes -1, as does a
    // pipe that did not open, and no exit status is negative, so neither can pass for one.
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In single quotes for the shell, ready to be joined into the arguments of RunTool.
std::string Library() {
    return std::string("'") + QUOR_DRIVER_LIBRARY + "'";
}

class RegisterToolTest : public RegistryTest {};

// The registered path is the canonical one, whatever form the build gave the library's path in.
// The user's hive is read too, since an entry there would mean that the tool registered in the
// wrong scope. "<error 2>" is what the reading gives for a key that is not there.
TEST_F(RegisterToolTest, RegistersAndUnregistersMachineWide) {
    ASSERT_EQ(RunTool(Library()), 0);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kClassKey, nullptr), std::filesystem::canonical(QUOR_DRIVER_LIBRARY).string());
    EXPECT_EQ(Text(HKEY_CURRENT_USER, kClassKey, nullptr), "<error 2>");
    ASSERT_EQ(RunTool("-u " + Library()), 0);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kClassKey, nullptr), "<error 2>");
}

// The mirror of the machine-wide test. Unregistering needs -i:user again beside -u, as it is the
// option that picks the hive.
TEST_F(RegisterToolTest, RegistersAndUnregistersForTheUser) {
    ASSERT_EQ(RunTool("-i:user " + Library()), 0);
    EXPECT_EQ(Text(HKEY_CURRENT_USER, kClassKey, nullptr), std::filesystem::canonical(QUOR_DRIVER_LIBRARY).string());
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kClassKey, nullptr), "<error 2>");
    ASSERT_EQ(RunTool("-u -i:user " + Library()), 0);
    EXPECT_EQ(Text(HKEY_CURRENT_USER, kClassKey, nullptr), "<error 2>");
}

// Status 1 is for a command line that cannot be followed, be it without a module or with an
// unknown option; status 2 is for a module that cannot be loaded.
TEST_F(RegisterToolTest, RefusesWhatItCannotLoadOrUnderstand) {
    EXPECT_EQ(RunTool(""), 1);
    EXPECT_EQ(RunTool("-x " + Library()), 1);
    EXPECT_EQ(RunTool("'" + (root_.path() / "missing.so").string() + "'"), 2);
}

// A request for help wins over the rest of the command line: "-h" with a library would otherwise
// register it, and "-u" without a module would otherwise be refused with status 1. The read of the
// machine's hive at the end covers the row that names a library.
TEST_F(RegisterToolTest, PrintsItsUsageWhenAskedAndRegistersNothing) {
    const std::string commandLines[] = {"-h", "--help", "-h " + Library(), "-u --help"};
    for (const std::string& arguments : commandLines) {
        SCOPED_TRACE(arguments);
        std::string output;
        EXPECT_EQ(RunTool(arguments, &output), 0);
        EXPECT_TRUE(output.starts_with("usage: ")) << output;
        EXPECT_NE(output.find("[-u] [-i:<command line>] <module>"), std::string::npos) << output;
    }
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kClassKey, nullptr), "<error 2>");
}

// What a person must mend: the machine hive's text, a folder in the place of a file of the registry's folder, or the
// registry's folder read-only.
struct HiveFaultCase {
    // Also the test's name in GoogleTest, so it may hold only letters, digits and underscores and
    // must differ from row to row.
    const char* name;
    std::optional<std::string> text = std::nullopt;
    const char* folderInPlaceOf = nullptr;  // a file of the registry's folder: the hive, its lock or temporary file
    const char* emptyFile = nullptr;        // a file of the registry's folder made empty beforehand
    bool readOnly = false;
    const char* fault = "";   // as the line names it before the path
    const char* doing = "";   // what cannot be done to which file of the registry's folder, before the reason
    const char* file = "";    // that file; empty for the folder itself
    const char* reason = "";  // the start of the reason
    // As printed, in hexadecimal. A Win32 error code sits in the low 16 bits under 0x8007:
    // 0x80070005 carries 5, access denied.
    const char* hresult = "";
};

// GoogleTest would otherwise print a row as its raw bytes.
void PrintTo(const HiveFaultCase& c, std::ostream* os) {
    *os << c.name;
}

// The row comes in through WithParamInterface because RegistryTest is a test fixture already;
// TestWithParam would bring in a second testing::Test.
class HiveFaultTest : public RegistryTest, public testing::WithParamInterface<HiveFaultCase> {};

// A failure that a person must mend names the file and the reason in one line, and the hive stays as it was.
TEST_P(HiveFaultTest, FailsNamingTheFileAndTheReason) {
    const HiveFaultCase& c = GetParam();
    const std::filesystem::path folder = root_.path() / "registry";
    const std::filesystem::path hive = folder / "HKEY_LOCAL_MACHINE.json";
    // The folder is made before anything goes into it, and the write permission is taken away
    // last, since no file could be made in it afterwards.
    std::filesystem::create_directories(folder);
    if (c.text) std::ofstream(hive) << *c.text;
    if (c.folderInPlaceOf != nullptr) std::filesystem::create_directories(folder / c.folderInPlaceOf);
    if (c.emptyFile != nullptr) std::ofstream(folder / c.emptyFile);
    using std::filesystem::perm_options;
    if (c.readOnly) std::filesystem::permissions(folder, std::filesystem::perms::owner_write, perm_options::remove);
    std::string errors;
    EXPECT_EQ(RunTool(Library(), &errors, Stream::kErrors), 3);
    // Given back before the remaining checks, as nothing can be removed from a folder without it.
    // The status above is checked with EXPECT, not ASSERT, so that a wrong status does not skip
    // this line.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write, perm_options::add);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    // For the row AReadOnlyFolder the pieces join to "unwritable registry hive
    // <folder>/HKEY_LOCAL_MACHINE.json: cannot open <folder>/registry.lock: Permission denied". A
    // row without `doing` has its reason right after the hive's path.
    const std::filesystem::path file = *c.file != '\0' ? folder / c.file : folder;
    const std::string doing = *c.doing != '\0' ? std::string(c.doing) + " " + file.string() + ": " : "";
    EXPECT_NE(errors.find(std::string(c.fault) + " registry hive " + hive.string() + ": " + doing + c.reason),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find(std::string("HRESULT ") + c.hresult), std::string::npos) << errors;
    // A hive with text must come back byte for byte. Without text, the hive's path may be a folder
    // only in the row that put one there.
    if (c.text) {
        std::ifstream kept(hive);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), *c.text);
    } else {
        EXPECT_EQ(std::filesystem::is_directory(hive),
                  c.folderInPlaceOf != nullptr && hive.filename() == c.folderInPlaceOf);
    }
}

// CutShort's text has 10 characters, so the parser stops at column 11, just past the end.
// NestedTooDeep opens 1100 brackets against a limit of 1027. The two read-only rows differ by the
// lock file: without it, the tool already fails at opening the lock; with it in place, that step
// succeeds and the failure moves on to making a new file, which is why the second row names the
// folder and no file.
INSTANTIATE_TEST_SUITE_P(Hives, HiveFaultTest,
                         testing::Values(HiveFaultCase{.name = "CutShort",
                                                       .text = "{\"keys\": {",
                                                       .fault = "damaged",
                                                       .reason = "parse error at line 1, column 11: ",
                                                       .hresult = "0x800703F1"},
                                         HiveFaultCase{.name = "NestedTooDeep",
                                                       .text = std::string(1100, '[') + std::string(1100, ']'),
                                                       .fault = "damaged",
                                                       .reason = "nested more than 1027 levels deep",
                                                       .hresult = "0x800703F1"},
                                         HiveFaultCase{.name = "NotAHive",
                                                       .text = "{\"keys\": []}",
                                                       .fault = "damaged",
                                                       .reason = "not a hive: ",
                                                       .hresult = "0x800703F1"},
                                         HiveFaultCase{.name = "AFolder",
                                                       .folderInPlaceOf = "HKEY_LOCAL_MACHINE.json",
                                                       .fault = "unreadable",
                                                       .reason = "Is a directory",
                                                       .hresult = "0x8007001E"},
                                         HiveFaultCase{.name = "AReadOnlyFolder",
                                                       .readOnly = true,
                                                       .fault = "unwritable",
                                                       .doing = "cannot open",
                                                       .file = "registry.lock",
                                                       .reason = "Permission denied",
                                                       .hresult = "0x80070005"},
                                         HiveFaultCase{.name = "AReadOnlyFolderWithItsLockFile",
                                                       .text = "{}",
                                                       .emptyFile = "registry.lock",
                                                       .readOnly = true,
                                                       .fault = "unwritable",
                                                       .doing = "cannot make a file in",
                                                       .reason = "Permission denied",
                                                       .hresult = "0x80070005"},
                                         HiveFaultCase{.name = "AFolderForTheLockFile",
                                                       .folderInPlaceOf = "registry.lock",
                                                       .fault = "unwritable",
                                                       .doing = "cannot open",
                                                       .file = "registry.lock",
                                                       .reason = "Is a directory",
                                                       .hresult = "0x8007001D"},
                                         HiveFaultCase{.name = "AFolderForTheTemporaryFile",
                                                       .folderInPlaceOf = "HKEY_LOCAL_MACHINE.json.tmp",
                                                       .fault = "unwritable",
                                                       .doing = "cannot write",
                                                       .file = "HKEY_LOCAL_MACHINE.json.tmp",
                                                       .reason = "Is a directory",
                                                       .hresult = "0x8007001D"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
