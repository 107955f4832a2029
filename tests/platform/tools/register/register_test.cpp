#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/registry/registry_fixture.h"

namespace {

// The CLSID of the driver's class, as its registration writes it.
constexpr const char* kClassKey = "Software\\Classes\\CLSID\\{3AA8B6D9-7ACC-4401-8775-35456A688D56}\\InprocServer32";

// The tool's exit status; what it prints on standard output goes into `output` when one is given.
int RunTool(const std::string& arguments, std::string* output = nullptr) {
    const std::string command = std::string("'") + QUOR_REGISTER_TOOL + "' " + arguments + " 2>/dev/null";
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

}  // namespace
