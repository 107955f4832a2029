#include <gtest/gtest.h>
#include <sys/wait.h>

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

// The tool's exit status; what it prints on standard output (or on standard error) goes into `output` when one is
// given.
int RunTool(const std::string& arguments, std::string* output = nullptr, Stream stream = Stream::kOutput) {
    const char* redirection = stream == Stream::kOutput ? " 2>/dev/null" : " 2>&1 >/dev/null";
    const std::string command = std::string("'") + QUOR_REGISTER_TOOL + "' " + arguments + redirection;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    std::array<char, 256> chunk;
    for (size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) {
        if (output != nullptr) {
            output->append(chunk.data(), got);
        }
    }
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Library() {
    return std::string("'") + QUOR_DRIVER_LIBRARY + "'";
}

class RegisterToolTest : public RegistryTest {};

TEST_F(RegisterToolTest, RegistersAndUnregistersMachineWide) {
    ASSERT_EQ(RunTool(Library()), 0);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kClassKey, nullptr), std::filesystem::canonical(QUOR_DRIVER_LIBRARY).string());
    EXPECT_EQ(Text(HKEY_CURRENT_USER, kClassKey, nullptr), "<error 2>");
    ASSERT_EQ(RunTool("-u " + Library()), 0);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kClassKey, nullptr), "<error 2>");
}

TEST_F(RegisterToolTest, RegistersAndUnregistersForTheUser) {
    ASSERT_EQ(RunTool("-i:user " + Library()), 0);
    EXPECT_EQ(Text(HKEY_CURRENT_USER, kClassKey, nullptr), std::filesystem::canonical(QUOR_DRIVER_LIBRARY).string());
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kClassKey, nullptr), "<error 2>");
    ASSERT_EQ(RunTool("-u -i:user " + Library()), 0);
    EXPECT_EQ(Text(HKEY_CURRENT_USER, kClassKey, nullptr), "<error 2>");
}

TEST_F(RegisterToolTest, RefusesWhatItCannotLoadOrUnderstand) {
    EXPECT_EQ(RunTool(""), 1);
    EXPECT_EQ(RunTool("-x " + Library()), 1);
    EXPECT_EQ(RunTool("'" + (root_.path() / "missing.so").string() + "'"), 2);
}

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

// A hive file that a person must mend: its text, or none for a folder in its place.
struct HiveFaultCase {
    const char* name;
    std::optional<std::string> text;
    const char* fault;  // as the line names it before the path
    const char* reason;
    const char* hresult;
};

void PrintTo(const HiveFaultCase& c, std::ostream* os) {
    *os << c.name;
}

class HiveFaultTest : public RegistryTest, public testing::WithParamInterface<HiveFaultCase> {};

// A failure that a person must mend names the file and the reason in one line, and the file stays as it was.
TEST_P(HiveFaultTest, FailsNamingTheFileAndTheReason) {
    const HiveFaultCase& c = GetParam();
    const std::filesystem::path hive = root_.path() / "registry" / "HKEY_LOCAL_MACHINE.json";
    std::filesystem::create_directories(c.text ? hive.parent_path() : hive);
    if (c.text) std::ofstream(hive) << *c.text;
    std::string errors;
    EXPECT_EQ(RunTool(Library(), &errors, Stream::kErrors), 3);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find(std::string(c.fault) + " registry hive " + hive.string() + ": " + c.reason),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find(std::string("HRESULT ") + c.hresult), std::string::npos) << errors;
    if (c.text) {
        std::ifstream kept(hive);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), *c.text);
    } else {
        EXPECT_TRUE(std::filesystem::is_directory(hive));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hives, HiveFaultTest,
    testing::Values(HiveFaultCase{"CutShort", "{\"keys\": {", "damaged",
                                  "parse error at line 1, column 11: ", "0x800703F1"},
                    HiveFaultCase{"NestedTooDeep", std::string(1100, '[') + std::string(1100, ']'), "damaged",
                                  "nested more than 1027 levels deep", "0x800703F1"},
                    HiveFaultCase{"NotAHive", "{\"keys\": []}", "damaged", "not a hive: ", "0x800703F1"},
                    HiveFaultCase{"AFolder", std::nullopt, "unreadable", "Is a directory", "0x8007001E"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
