#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/registry/registry_fixture.h"

namespace {

// The CLSID of the driver's class, as its registration writes it.
constexpr const char* kClassKey = "Software\\Classes\\CLSID\\{3AA8B6D9-7ACC-4401-8775-35456A688D56}\\InprocServer32";

int RunTool(const std::string& arguments) {
    const std::string command = std::string("'") + QUOR_REGISTER_TOOL + "' " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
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

}  // namespace
