/*
 * Sets the environment variables that SystemRoot() answers to, row by row, and compares the path
 * it returns with the row's. A row gives a value or null for each variable and the path expected
 * of that mix. The fixture keeps the values found before a test and puts them back afterwards, as
 * the environment belongs to the whole process and a row's settings would otherwise reach later
 * tests.
 */
#include "platform/system_root/system_root.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <optional>
#include <string>

namespace {

struct RootCase {
    const char* name;
    const char* systemRoot;  // null: unset
    const char* stateHome;
    const char* home;
    const char* expected;
};

const RootCase kRootCases[] = {
    {"ExplicitRootWins", "/srv/quor", "/state", "/home/u", "/srv/quor"},
    {"StateHomeNext", nullptr, "/state", "/home/u", "/state/quordmm"},
    {"EmptyRootCountsAsUnset", "", "/state", "/home/u", "/state/quordmm"},
    {"HomeLast", nullptr, nullptr, "/home/u", "/home/u/.local/state/quordmm"},
    {"RelativeStateHomeIgnored", nullptr, "state", "/home/u", "/home/u/.local/state/quordmm"},
};

class SystemRootTest : public testing::TestWithParam<RootCase> {
protected:
    static constexpr std::array<const char*, 3> kVariables{kSystemRootVariable, "XDG_STATE_HOME", "HOME"};

    // A variable that was unset leaves its entry without a value, which TearDown passes on as
    // null, so it ends unset again and not empty.
    void SetUp() override {
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            const char* value = getenv(kVariables[i]);
            if (value != nullptr) saved_[i] = value;
        }
    }
    void TearDown() override {
        for (std::size_t i = 0; i < kVariables.size(); ++i)
            Put(kVariables[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    static void Put(const char* name, const char* value) {
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            // Null must remove the variable: setting it to an empty string would turn the unset
            // rows into EmptyRootCountsAsUnset.
            unsetenv(name);
        }
    }

private:
    std::array<std::optional<std::string>, 3> saved_;
};

TEST_P(SystemRootTest, FollowsTheEnvironmentInOrder) {
    const RootCase& c = GetParam();
    Put(kSystemRootVariable, c.systemRoot);
    Put("XDG_STATE_HOME", c.stateHome);
    Put("HOME", c.home);
    EXPECT_EQ(SystemRoot(), std::filesystem::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Environment, SystemRootTest, testing::ValuesIn(kRootCases),
                         [](const testing::TestParamInfo<RootCase>& info) { return info.param.name; });

}  // namespace
