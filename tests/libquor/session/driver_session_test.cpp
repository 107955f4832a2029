/*
 * Exercises a DriverSession in three areas: the settings it starts with, the switch between live
 * and simulated operation, and the lookup of library files. The fixture parses an option string
 * into slot records and passes them to the connection manager, which gives the switch tests a
 * context 0 to inspect. Those tests must call InitializeSimulated first and then compare the
 * session's answer with the flag held by that context. The path test depends on the process-wide
 * QUORLibs variable and removes it when done.
 */
#include "libquor/session/driver_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "libquor/errors/library_codes.h"

namespace {

class DriverSessionTest : public ::testing::Test {
protected:
    // Reads the flag from the context itself, so a switch that changed only the session's settings
    // would be noticed.
    bool ContextSimulates() {
        return (get_stack_flags(session.GetConnectionManager().GetContext(0)) & STACK_SIMULATE) != 0;
    }

    // A session connected to one simulated slot, as Initialize leaves it.
    void InitializeSimulated(bool simulate) {
        std::vector<SlotRecord> slots;
        // The simulated text names no slot and relies on the default slot requested by the last
        // ParseOptions argument; the live text names slot 3.
        const std::string options = simulate ? "Simulate=True" : "Simulate=False, DriverSetup=slots=(3)";
        ASSERT_EQ(session.ParseOptions(kModuleTypeDmm, "TCPIP0::127.0.0.2::INSTR", options, &slots, true), 0);
        // No chassis is reached: the contexts of this test never connect.
        session.GetSettings().simulate = true;
        ASSERT_EQ(session.GetConnectionManager().Connect(slots, ConnectionManager::kSkipTypeCheck, 1), 0);
        // Puts the wanted value back after Connect, so the live case starts its switching from
        // false.
        session.GetSettings().simulate = simulate;
    }

    DriverSession session;
};

TEST_F(DriverSessionTest, SettingsStartAtTheirResetValues) {
    const DriverSettings& settings = session.GetSettings();
    EXPECT_TRUE(settings.cache);
    EXPECT_TRUE(settings.rangeCheck);
    EXPECT_FALSE(settings.interchangeCheck || settings.queryInstrStatus || settings.recordCoercions ||
                 settings.simulate || settings.reset || settings.idQuery || settings.individualRelayMode);
    EXPECT_EQ(settings.singleSlot, -1);
    EXPECT_EQ(settings.moduleType, -1);
    EXPECT_TRUE(settings.driverSetup.empty());
    EXPECT_FALSE(session.IsSimulating() || session.WasSimulatingAtInitialize() || session.IsDebugPrint());
}

TEST_F(DriverSessionTest, SessionInitializedInSimulationStaysThere) {
    InitializeSimulated(true);
    EXPECT_TRUE(ContextSimulates());
    // Turning simulation off is refused and changes neither session nor context, while asking for
    // the state already in force succeeds.
    EXPECT_EQ(session.SetSimulate(false), codes::kSimulationStateFixed);
    EXPECT_TRUE(session.IsSimulating());
    EXPECT_TRUE(ContextSimulates());
    EXPECT_EQ(session.SetSimulate(true), 0);
    // Closing resets the settings, which frees the switch again.
    session.GetSettings().Reset();
    EXPECT_EQ(session.SetSimulate(false), 0);
    EXPECT_FALSE(ContextSimulates());
}

TEST_F(DriverSessionTest, SessionInitializedLiveSwitchesBothWays) {
    InitializeSimulated(false);
    EXPECT_EQ(session.SetSimulate(true), 0);
    EXPECT_TRUE(session.IsSimulating());
    EXPECT_TRUE(ContextSimulates());
    EXPECT_EQ(session.SetSimulate(false), 0);
    EXPECT_FALSE(session.IsSimulating());
    EXPECT_FALSE(ContextSimulates());
}

TEST_F(DriverSessionTest, LibraryFilePathJoinsTheLibraryFolder) {
    // The preset text shows that a failed lookup leaves the output string alone.
    std::string path = "unchanged";
    ::unsetenv("QUORLibs");
    EXPECT_EQ(session.LibraryFilePath("a.dcf", &path), codes::kLibraryPathNotSet);
    EXPECT_EQ(path, "unchanged");
    ::setenv("QUORLibs", "C:\\lib\\", 1);
    ASSERT_EQ(session.LibraryFilePath("a.dcf", &path), 0);
    EXPECT_EQ(path, "C:\\lib\\a.dcf");
    ::setenv("QUORLibs", "C:\\lib", 1);
    ASSERT_EQ(session.LibraryFilePath("a.dcf", &path), 0);
    EXPECT_EQ(path, "C:\\lib/a.dcf");
    ::unsetenv("QUORLibs");
}

}  // namespace
