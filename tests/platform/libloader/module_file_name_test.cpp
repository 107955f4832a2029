/*
 * Checks that GetModuleFileName turns an address into the path of the module containing it, cuts
 * that path to the buffer, and returns 0 for an address in no module.
 */
#include "platform/libloader/module_file_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

namespace {

void InThisProgram() {}

// What the running program was loaded from.
std::string ProgramPath() {
    std::array<char, 4096> buffer{};
    // readlink adds no terminator, so the returned length sets the string's end; a failure gives
    // an empty string.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length)) : std::string();
}

TEST(ModuleFileNameTest, AnAddressInTheProgramNamesItsFile) {
    std::array<char, 4096> buffer{};
    const DWORD length =
        GetModuleFileName(reinterpret_cast<HMODULE>(&InThisProgram), buffer.data(), static_cast<DWORD>(buffer.size()));
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::filesystem::canonical(std::string(buffer.data(), length)),
              std::filesystem::canonical(ProgramPath()));
}

TEST(ModuleFileNameTest, ALongPathIsCutToTheBuffer) {
    std::array<char, 4> buffer{};
    // A result equal to the buffer size marks a cut path: three characters and the terminator.
    EXPECT_EQ(GetModuleFileName(reinterpret_cast<HMODULE>(&InThisProgram), buffer.data(), 4), 4u);
    EXPECT_EQ(std::string(buffer.data()).size(), 3u);
}

TEST(ModuleFileNameTest, AnAddressInNoModuleHasNoFile) {
    int onTheStack = 0;
    std::array<char, 64> buffer{};
    EXPECT_EQ(GetModuleFileName(&onTheStack, buffer.data(), static_cast<DWORD>(buffer.size())), 0u);
}

}  // namespace
