/*
 * Checks how a driver object comes into being, what its settings become when they are handed to
 * the library's Initialize, and how library failures return as an HRESULT with a published error
 * text. The main fixture creates the driver over a recording library whose answers and recorded
 * calls live in the fixture's script; a test changes the script, calls the driver and inspects
 * both. The switches that choose the library are static members read during creation, so they are
 * set before an object is made and put back afterwards. Creation failures have a fixture of their
 * own, because the main one needs a creation that succeeds.
 */
#include <gtest/gtest.h>

#include "driver/errors/error_object_reader.h"
#include "driver/errors/error_slot_test.h"
#include "driver/initialize/init_driver.h"
#include "platform/atl/creator.h"
#include "platform/atl/module.h"
#include "test_quordmm.h"

namespace {

using detail::Hr;

// A driver object of the test class; every test leaves the creation switches as it found them.
class QUORDmmTest : public ErrorSlotTest {
protected:
    void SetUp() override {
        ErrorSlotTest::SetUp();
        // Must come before Create: the recording library is built during creation from a reference
        // to this script.
        TestQUORDmm::script = &script_;
        ASSERT_EQ(Create(&unknown_), S_OK);
        // Goes back through ISupportErrorInfo, the interface that was requested, and takes no
        // reference of its own.
        driver_ = static_cast<TestQUORDmm*>(static_cast<ISupportErrorInfo*>(unknown_));
    }
    void TearDown() override {
        // TearDown also runs when the assertion on Create has ended SetUp early, and then there is
        // no object to release.
        if (unknown_ != nullptr) unknown_->Release();
        TestQUORDmm::nextLibrary = TestQUORDmm::Library::kRecording;
        TestQUORDmm::script = nullptr;
        ErrorSlotTest::TearDown();
    }

    static HRESULT Create(IUnknown** unknown) {
        return CComCreator<TestQUORDmm>::CreateInstance(nullptr, IID_ISupportErrorInfo,
                                                        reinterpret_cast<void**>(unknown));
    }

    // The library object keeps references into this script, so a text changed between two driver
    // calls is seen by the next read.
    RecordingDmm::Script script_;
    IUnknown* unknown_ = nullptr;
    TestQUORDmm* driver_ = nullptr;
};

TEST_F(QUORDmmTest, CreationFillsTheIdentityAndMakesTheLibrary) {
    EXPECT_NE(driver_->library_, nullptr);
    const DriverIdentityBlock& identity = driver_->identity_;
    EXPECT_EQ(identity.softwareModuleName, "QUORDmm");
    EXPECT_EQ(identity.vendor, "Trelvik Instruments Corporation");
    EXPECT_EQ(identity.revision, "3.13.0.0");
    EXPECT_EQ(identity.defaultModel, "kz7700-dmm");
    EXPECT_FALSE(identity.interchangeCheckSupported);
    EXPECT_EQ(identity.selfTestTimeout, 30000);
    EXPECT_EQ(identity.disableTimeout, 30000);
    EXPECT_EQ(identity.resetTimeout, 30000);
    EXPECT_EQ(driver_->GetCoercionQueue().Capacity(), 1000);
    EXPECT_EQ(driver_->GetDriverPrefix(), "QUORDmm");
    EXPECT_TRUE(driver_->IsModelSupported());
    EXPECT_TRUE(driver_->GetCollectionTable().empty());
    EXPECT_EQ(driver_->ClearStatus(), S_OK);
}

// One row: the settings placed in the driver, then in options the exact text the library must
// receive.
struct OptionCase {
    const char* name;
    bool simulate;
    bool queryStatus;
    const char* driverSetup;
    const char* options;
};

// The driver's own keys (Trace, TraceName, Model) are dropped and the remaining pieces are joined
// by commas, each with its leading blank. So "Trace=true, debugprint=true" leaves "
// debugprint=true", which gives two blanks after "DriverSetup =". When nothing remains, the
// DriverSetup part is left out altogether.
const OptionCase kOptions[] = {
    {"SimulatingWithoutSetup", true, false, "", "Simulate=True,QueryInstrStatus=False"},
    {"StatusQueriedWithSetup", false, true, "debugprint=true",
     "Simulate=False,QueryInstrStatus=True, DriverSetup = debugprint=true"},
    {"TraceKeysStayWithTheDriver", true, false, "Trace=true, debugprint=true",
     "Simulate=True,QueryInstrStatus=False, DriverSetup =  debugprint=true"},
    {"OnlyDriverKeysGiveNoSetup", false, false, "Model=kz7700-dmm,TraceName=t.xml",
     "Simulate=False,QueryInstrStatus=False"},
    {"SlotListsKeepTheirCommas", true, true, "slots=(1-3=m,105)",
     "Simulate=True,QueryInstrStatus=True, DriverSetup = slots=(1-3=m,105)"},
    // Only a slot list groups: a parenthesis in another value is text and swallows nothing after it.
    {"AParenthesisInATraceNameKeepsTheSlots", false, false, "TraceName=run(1, Slots=(5)",
     "Simulate=False,QueryInstrStatus=False, DriverSetup =  Slots=(5)"},
    {"AParenthesisInALogFileKeepsTheTraceKey", false, false, "LogFile=a(1.log, Trace=false",
     "Simulate=False,QueryInstrStatus=False, DriverSetup = LogFile=a(1.log"},
    {"BlanksAroundTheSlotsKeyStillGroup", false, false, "logfile=a).log,Model=x, Slots = (1,2)",
     "Simulate=False,QueryInstrStatus=False, DriverSetup = logfile=a).log, Slots = (1,2)"},
    {"AnUnclosedSlotListRunsToTheEnd", false, false, "slots=(1,2, Trace=true",
     "Simulate=False,QueryInstrStatus=False, DriverSetup = slots=(1,2, Trace=true"},
};

class OptionTextTest : public QUORDmmTest, public testing::WithParamInterface<OptionCase> {};

TEST_P(OptionTextTest, TheLibraryReceivesTheSettingsAndItsDriverSetup) {
    // The fields are written directly, so this test covers how the option text is composed and not
    // how a client's option string is parsed.
    driver_->simulate_ = GetParam().simulate;
    driver_->queryInstrumentStatus_ = GetParam().queryStatus;
    driver_->driverSetup_ = GetParam().driverSetup;
    driver_->ioResourceDescriptor_ = "TCPIP::10.0.0.5::INSTR";
    driver_->idQuery_ = true;
    ASSERT_EQ(driver_->InitIO(), S_OK);
    // An assertion, because the lines below index the first call.
    ASSERT_EQ(script_.calls.size(), 1u);
    EXPECT_EQ(script_.calls[0].options, GetParam().options);
    EXPECT_EQ(script_.calls[0].resource, "TCPIP::10.0.0.5::INSTR");
    EXPECT_TRUE(script_.calls[0].idQuery);
    EXPECT_FALSE(script_.calls[0].reset);
}

INSTANTIATE_TEST_SUITE_P(Settings, OptionTextTest, testing::ValuesIn(kOptions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QUORDmmTest, LibraryFailuresOfOpenAndCloseAreMapped) {
    QUORException thrown(Hr(0x80047010), "Invalid value.");
    // The first three values fill the quoted places of the published message in this order: value,
    // method, parameter.
    thrown.inserts.values = {"cache=maybe", "Initialize", "optionsString", "", ""};
    script_.initializeError = thrown;
    EXPECT_EQ(driver_->InitIO(), Hr(0x80047010));
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: Invalid value 'cache=maybe' for method 'Initialize', parameter 'optionsString'.");

    // Cleared because the recording library throws a set error before it gets to return the
    // status.
    script_.initializeError.reset();
    // A returned warning carries the library's message as a thrown error does.
    script_.initializeStatus = Hr(0x7FFF4001);
    // 0x7FFF4001 has its top bit clear and would pass as a success, yet the driver answers with a
    // failure code and keeps the number in the message.
    EXPECT_EQ(driver_->InitIO(), Hr(0x80044002));
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: Driver error code 0x7fff4001 : IO layer error on close.");

    EXPECT_EQ(driver_->CloseIO(), S_OK);
    // Just the explicit close is counted: neither of the two failed opens called the library's
    // Close.
    EXPECT_EQ(script_.closes, 1);
}

TEST_F(QUORDmmTest, MemoryExhaustedAfterTheOpenClosesTheLibraryAndTheNextInitializeWorks) {
    const BstrArgument resource("TCPIP0::127.0.0.2::INSTR");
    const BstrArgument options("Simulate=1");
    auto initialize = [&] {
        return CallTraced(*driver_, InitializeContext(), [&] {
            return driver_->IIviDriver_Initialize(resource.get(), VARIANT_TRUE, VARIANT_FALSE, options.get());
        });
    };
    // The library's Initialize succeeds and reading the model then throws bad_alloc, so the
    // failure comes when the library is already open.
    script_.texts.modelOutOfMemory = true;
    EXPECT_EQ(initialize(), Hr(0x80047056));
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: Could not allocate necessary memory.");
    // The driver has to undo the open itself, as the caller sees a failed Initialize and has
    // nothing to close.
    EXPECT_EQ(script_.closes, 1);
    EXPECT_FALSE(driver_->IsInitialized());

    script_.texts.modelOutOfMemory = false;
    EXPECT_EQ(initialize(), S_OK);
    // One library call for each attempt: the failed one did not block the second.
    EXPECT_EQ(script_.calls.size(), 2u);
    EXPECT_TRUE(driver_->IsInitialized());
}

TEST_F(QUORDmmTest, IdentificationIsComposedInItsOwnOrder) {
    ASSERT_EQ(driver_->ReadIdentification(), S_OK);
    // The order is manufacturer, serial number, firmware revision, model.
    EXPECT_EQ(driver_->identificationText_, "M;123;F;X");
    EXPECT_EQ(driver_->instrumentManufacturer_, "M");
    EXPECT_EQ(driver_->instrumentModel_, "X");
    EXPECT_EQ(driver_->instrumentFirmwareRevision_, "F");
    EXPECT_EQ(driver_->serialNumber_, "123");
}

TEST_F(QUORDmmTest, AFailedReadKeepsTheEarlierIdentification) {
    ASSERT_EQ(driver_->ReadIdentification(), S_OK);
    // The model's error is set while the other texts are new. The new manufacturer "N" and serial
    // "456" must not show up afterwards: an identification is replaced whole or not at all.
    script_.texts = {"N", "Y", "G", "456", QUORException(Hr(0x8004701D), "Not connected.")};
    EXPECT_EQ(driver_->ReadIdentification(), Hr(0x8004701D));
    EXPECT_EQ(driver_->identificationText_, "M;123;F;X");
    EXPECT_EQ(driver_->instrumentManufacturer_, "M");
    EXPECT_EQ(driver_->serialNumber_, "123");
}

TEST_F(QUORDmmTest, ThereIsNoFormattedIo) {
    IFormattedIo* io = nullptr;
    EXPECT_EQ(driver_->GetIo(&io), Hr(0x80047000));
    EXPECT_EQ(io, nullptr);
    // The general failure text comes first, and the particular reason follows on a second line.
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: Unrecoverable failure.\r\nIO not available.");
    // The framework's message-based paths end in the same refusal.
    EXPECT_EQ(driver_->IoClear(), Hr(0x80047000));
    // Polling succeeds although there is no IO object to read from.
    EXPECT_EQ(driver_->PollInstrumentStatus(), S_OK);
}

TEST_F(QUORDmmTest, WhileSimulatingTheRealLibraryIdentifiesItselfAndIsKeptAcrossClose) {
    // SetUp made an object over the recording library. It is released first, since Create
    // overwrites the pointer.
    unknown_->Release();
    TestQUORDmm::nextLibrary = TestQUORDmm::Library::kReal;
    ASSERT_EQ(Create(&unknown_), S_OK);
    driver_ = static_cast<TestQUORDmm*>(static_cast<ISupportErrorInfo*>(unknown_));
    driver_->simulate_ = true;
    driver_->ioResourceDescriptor_ = "TCPIP::127.0.0.40::INSTR";
    // Kept for comparison only; the driver owns the library.
    const LibDmm* library = driver_->library_.get();
    // The second round shows that the same library object can be opened again after a close.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(driver_->InitIO(), S_OK) << TakePublishedError().description;
        ASSERT_EQ(driver_->ReadIdentification(), S_OK);
        EXPECT_EQ(driver_->identificationText_,
                  "Trelvik Instruments Corporation;0;Not available while simulating;Not available while simulating");
        EXPECT_EQ(driver_->CloseIO(), S_OK);
        EXPECT_EQ(driver_->library_.get(), library);
    }
}

// One failing creation. The error is thrown only in the kThrow rows; with kNone the factory
// returns null.
struct CreationCase {
    const char* name;
    TestQUORDmm::Library library;
    QUORException error;
    HRESULT expected;
    const char* description;
};

// An out-of-memory code from the library passes through unchanged, and a null library gives the
// same answer. The unrelated code 0xBAAD0001 becomes 0x80044002, with the library's message kept
// behind the driver's prefix.
const CreationCase kCreations[] = {
    {"NoLibrary", TestQUORDmm::Library::kNone, {}, Hr(0x80047056), "QUORDmm: Could not allocate necessary memory."},
    {"LibraryOutOfMemory", TestQUORDmm::Library::kThrow,
     QUORException(Hr(0x80047056), "Could not allocate necessary memory."), Hr(0x80047056),
     "QUORDmm: Could not allocate necessary memory."},
    {"SocketsUnavailable", TestQUORDmm::Library::kThrow, QUORException(Hr(0xBAAD0001), "Sockets unavailable"),
     Hr(0x80044002), "QUORDmm: Sockets unavailable"},
};

class CreationFailureTest : public ErrorSlotTest, public testing::WithParamInterface<CreationCase> {
protected:
    void TearDown() override {
        TestQUORDmm::nextLibrary = TestQUORDmm::Library::kRecording;
        ErrorSlotTest::TearDown();
    }
};

TEST_P(CreationFailureTest, FailsWithTheMappedErrorAndLeavesNothingBehind) {
    // Read before the attempt, so that the comparison below shows a failed creation keeps no lock
    // on the module.
    const LONG locks = AtlModule().GetLockCount();
    TestQUORDmm::nextLibrary = GetParam().library;
    TestQUORDmm::creationError = GetParam().error;
    IUnknown* unknown = nullptr;
    EXPECT_EQ(CComCreator<TestQUORDmm>::CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&unknown)),
              GetParam().expected);
    EXPECT_EQ(unknown, nullptr);
    EXPECT_EQ(AtlModule().GetLockCount(), locks);
    EXPECT_EQ(TakePublishedError().description, GetParam().description);
}

INSTANTIATE_TEST_SUITE_P(Libraries, CreationFailureTest, testing::ValuesIn(kCreations),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
