// Sessions on the driver's own class, simulated.
#include <gtest/gtest.h>

#include <string>

#include "driver/errors/error_slot_test.h"
#include "driver/interfaces/guids.h"
#include "driver/interfaces/interfaces.h"
#include "driver/module/exports.h"
#include "driver/module/module.h"
#include "ivic/QUORDmm.h"
#include "ivic/session_bridge.h"
#include "ivic/status_table.h"
#include "platform/com/activation.h"
#include "platform/com/testing.h"
#include "resource_name.h"
#include "session_error.h"
#include "support/temp_folder.h"
#include "traced_session.h"

namespace {

// SetUp creates one driver object and drops it again when its ComRef leaves scope, so each test
// body starts after an activation has already succeeded and with no reference held by the fixture.
class SimulatedSessionTest : public ErrorSlotTest {
protected:
    void SetUp() override {
        ErrorSlotTest::SetUp();
        ASSERT_TRUE(QUORDmmModule().IsInitialized());
        ComRef<IIviDriver> driver;
        ASSERT_EQ(CoCreateInstance(CLSID_QUORDmm, nullptr, CLSCTX_ALL, IID_IIviDriver, driver.putVoid()), S_OK);
    }
};

TEST_F(SimulatedSessionTest, InitAndCloseLeaveNothingBehind) {
    // The live counts are taken before the init and compared after the close, so strings and
    // arrays that were already alive do not count against the session.
    const long bstrs = com_testing::LiveBstrCount();
    const long arrays = com_testing::LiveArrayCount();
    // Without this precondition the later S_FALSE could come from some other live object and would
    // prove nothing about the session.
    ASSERT_EQ(DllCanUnloadNow(), S_OK);
    ViSession vi = VI_NULL;
    ASSERT_EQ(
        QUORDmm_InitWithOptions(ResourceName("TCPIP0::127.0.0.1::INSTR"), VI_TRUE, VI_FALSE, "Simulate=True", &vi),
        VI_SUCCESS);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    EXPECT_EQ(com_testing::LiveBstrCount(), bstrs);
    EXPECT_EQ(com_testing::LiveArrayCount(), arrays);
}

TEST_F(SimulatedSessionTest, ARefusedInitSaysWhyUnderNoSession) {
    // The handle starts as 1 so that the VI_NULL check below shows the refused init wrote it,
    // rather than left it as it was.
    ViSession vi = 1;
    EXPECT_EQ(QUORDmm_InitWithOptions(ResourceName("TCPIP0::127.0.0.1::INSTR"), VI_FALSE, VI_FALSE,
                                      "Simulate=True,Cache=yes", &vi),
              IVI_ERROR_BAD_OPTION_VALUE);
    EXPECT_EQ(vi, VI_NULL);
    // A refused init yields no handle, so its error is read under VI_NULL.
    EXPECT_EQ(TakeSessionError(VI_NULL),
              (SessionError{IVI_ERROR_BAD_OPTION_VALUE, "QUORDmm: The 'yes' value in the option string is unknown."}));
    // Option names the driver does not know are kept, not refused.
    ASSERT_EQ(QUORDmm_InitWithOptions(ResourceName("TCPIP0::127.0.0.1::INSTR"), VI_FALSE, VI_FALSE,
                                      "Simulate=True,Foo=bar", &vi),
              VI_SUCCESS);
    EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
    EXPECT_EQ(QUORDmm_init(nullptr, VI_FALSE, VI_FALSE, &vi), IVI_ERROR_INVALID_VALUE);
    EXPECT_EQ(TakeSessionError(VI_NULL).code, IVI_ERROR_INVALID_VALUE);
    // Two inits were refused and one session was closed by now; a reference leaked on either
    // refusal path would give S_FALSE here.
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

// A session whose trace file another session writes is refused with the file and the reason in its text.
TEST_F(SimulatedSessionTest, ATraceFileInUseIsNamedWithTheReasonInTheRefusal) {
    const TempFolder folder;
    ViSession first = VI_NULL;
    // The first session must stay open across the second init: both use the base name "session",
    // hence the same session.xml, and it is the open writer that causes the refusal.
    ASSERT_EQ(InitTraced(folder / "session", &first), VI_SUCCESS);
    ViSession second = 1;
    EXPECT_EQ(InitTraced(folder / "session", &second), kUnmappedStatus);
    EXPECT_EQ(second, VI_NULL);
    EXPECT_EQ(TakeSessionError(VI_NULL),
              (SessionError{kUnmappedStatus, "QUORDmm: Cannot open the trace file '" + folder / "session.xml" +
                                                 "': another driver session writes to it."}));
    EXPECT_EQ(QUORDmm_close(first), VI_SUCCESS);
}

TEST_F(SimulatedSessionTest, IdentityWithoutASessionComesFromATemporaryObject) {
    ComRef<IIviDriverIdentity> identity;
    ASSERT_EQ(GetIdentityInterface(VI_NULL, identity), VI_SUCCESS);
    BSTR prefix = nullptr;
    ASSERT_EQ(identity->get_Identifier(&prefix), S_OK);
    EXPECT_EQ(BstrView(prefix), u"QUORDmm");
    // The caller owns the string that get_Identifier returns, and has to free it.
    SysFreeString(prefix);
    // The reference has to go before the unload check, since the object behind it would keep the
    // module in use.
    identity = ComRef<IIviDriverIdentity>();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

}  // namespace
