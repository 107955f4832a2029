/*
 * Drives the message-based layer of the driver against a mocked I/O channel: opening,
 * identification, status polling, error query, self-test and reset. The fixture puts the mock into
 * an already initialized driver, and each test states the exact exchange it expects before it
 * calls the driver. Because the mock is strict, a call with no expectation fails the test, so
 * leaving one out is how a test asserts that there is no traffic. Error texts are read back
 * through the published error object.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/errors/error_object_reader.h"
#include "driver/errors/error_slot_test.h"
#include "mock_formatted_io.h"
#include "platform/atl/creator.h"
#include "test_driver.h"
#include "test_driver_fixture.h"

namespace {

using testing::_;
using testing::DoAll;
using testing::Invoke;
using testing::Return;
using testing::SetArgPointee;
using testing::StrictMock;

using detail::Hr;
// A failure for which InitIO has no translation, so it must come back unchanged.
constexpr HRESULT kOtherFailure = Hr(0x80070005);

// The text of an out BSTR, which is freed and nulled as its next use expects.
std::string TakeText(BSTR& text) {
    // The copy has to be made before the free, since the view points into the BSTR.
    std::string narrow = Utf8FromUtf16(BstrView(text));
    SysFreeString(text);
    text = nullptr;
    return narrow;
}

class MessageBasedTest : public TestDriverTest {
protected:
    void SetUp() override {
        // The base SetUp has to come first, because the lines below already use driver_. Setting
        // initialized_ by hand skips the real Initialize, which would need expectations of its
        // own.
        TestDriverTest::SetUp();
        driver_->io = &io_;
        driver_->initialized_ = true;
    }

    StrictMock<MockFormattedIo> io_;
};

struct IdentificationCase {
    const char* name;
    const char* reply;
    const char* manufacturer;
    const char* model;
    const char* serial;
    const char* firmware;
};

// Fields are assigned by position after empty ones are dropped. In "Maker,,SN12,1.2" the pieces
// are Maker, SN12 and 1.2, so SN12 lands in the model, 1.2 in the serial number, and the firmware
// stays empty.
const IdentificationCase kIdentifications[] = {
    {"FourFields", "Maker,Model 7,SN12,1.2", "Maker", "Model 7", "SN12", "1.2"},
    {"TwoFields", "Maker,Model", "Maker", "Model", "", ""},
    {"WhiteSpaceAroundFields", " Maker , Model\t,SN , 1.2\r\n", "Maker", "Model", "SN", "1.2"},
    {"AdjacentCommasGiveNoEmptyField", "Maker,,SN12,1.2", "Maker", "SN12", "1.2", ""},
    {"LeadingCommaIsSkipped", ",Maker,Model", "Maker", "Model", "", ""},
    {"FieldsAfterTheFourthAreDropped", "A,B,C,D,E", "A", "B", "C", "D"},
};

class IdentificationTest : public MessageBasedTest, public testing::WithParamInterface<IdentificationCase> {};

TEST_P(IdentificationTest, TheReplySplitsIntoTheFourIdentityTexts) {
    const IdentificationCase& row = GetParam();
    // The wildcard stands for the output string; SetArgPointee<1> writes the reply through that
    // second argument before S_OK is returned.
    EXPECT_CALL(io_, QueryString("*IDN?", _, kDefaultIoTimeout))
        .WillOnce(DoAll(SetArgPointee<1>(std::string(row.reply)), Return(S_OK)));
    EXPECT_EQ(driver_->ReadIdentification(), S_OK);
    // The whole reply is kept as received, with its white space and line end; just the split
    // fields are trimmed.
    EXPECT_EQ(driver_->identificationText_, row.reply);
    EXPECT_EQ(driver_->instrumentManufacturer_, row.manufacturer);
    EXPECT_EQ(driver_->instrumentModel_, row.model);
    EXPECT_EQ(driver_->serialNumber_, row.serial);
    EXPECT_EQ(driver_->instrumentFirmwareRevision_, row.firmware);
}

// The generator turns the row name into part of the test name, so row names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Replies, IdentificationTest, testing::ValuesIn(kIdentifications),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageBasedTest, AFailedIdentityQueryKeepsTheTexts) {
    // Filled beforehand, so that clearing the fields ahead of the query would be noticed.
    driver_->instrumentModel_ = "before";
    EXPECT_CALL(io_, QueryString("*IDN?", _, kDefaultIoTimeout)).WillOnce(Return(E_FAIL));
    EXPECT_EQ(driver_->ReadIdentification(), E_FAIL);
    EXPECT_EQ(driver_->instrumentModel_, "before");
}

TEST_F(MessageBasedTest, WhileSimulatingNothingReachesTheInstrument) {
    // No expectation is set in this test, so a single call to the strict mock would fail it. Each
    // operation must still report success and fill its outputs.
    driver_->simulate_ = true;
    EXPECT_EQ(driver_->InitIO(), S_OK);
    EXPECT_EQ(driver_->ReadIdentification(), S_OK);
    EXPECT_EQ(driver_->ClearStatus(), S_OK);
    EXPECT_EQ(utility_->Disable(), S_OK);
    EXPECT_EQ(utility_->Reset(), S_OK);
    // Starts at a value other than 0, so the check below proves that SelfTest wrote the result.
    LONG result = 5;
    BSTR message = nullptr;
    EXPECT_EQ(utility_->SelfTest(&result, &message), S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(TakeText(message), "Selftest passed");
    EXPECT_EQ(utility_->ErrorQuery(&result, &message), S_OK);
    EXPECT_EQ(TakeText(message), "No error.");
    EXPECT_EQ(driver_->CloseIO(), S_OK);
}

TEST_F(MessageBasedTest, OpeningAnUnknownResourceNamesIt) {
    driver_->ioResourceDescriptor_ = "TCPIP::10.1.1.9::INSTR";
    // This one code is returned as it is but also gets a published text, which ends with the
    // descriptor that was tried.
    EXPECT_CALL(io_, Open("TCPIP::10.1.1.9::INSTR", _, _, _)).WillOnce(Return(Hr(0x80047060)));
    EXPECT_EQ(driver_->InitIO(), Hr(0x80047060));
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: Unknown resource.\r\nResource descriptor = TCPIP::10.1.1.9::INSTR.");

    // gMock tries the newest expectation first, so this looser one takes the second Open although
    // the first is already used up.
    EXPECT_CALL(io_, Open(_, _, _, _)).WillOnce(Return(kOtherFailure));
    EXPECT_EQ(driver_->InitIO(), kOtherFailure);
}

struct StatusCase {
    const char* name;
    const char* response;
    HRESULT expected;
};

// Only some bits of the number count as errors: 32 (bit 5) and 4 (bit 2) do, while 1 (bit 0) and
// 128 (bit 7) do not. A sign and white space around the digits are accepted, and a reply without
// digits is taken as no error.
const StatusCase kStatuses[] = {
    {"CommandError", "32", Hr(0x80047001)},
    {"QueryErrorWithWhiteSpace", " +4\n", Hr(0x80047001)},
    {"OperationCompleteOnly", "1", S_OK},
    {"Nothing", "0", S_OK},
    {"PowerOn", "128", S_OK},
    {"NoDigits", "x", S_OK},
};

class StatusPollTest : public MessageBasedTest, public testing::WithParamInterface<StatusCase> {};

TEST_P(StatusPollTest, ErrorBitsOfTheEventStatusAreAnInstrumentError) {
    driver_->queryInstrumentStatus_ = true;
    // The poll writes the query and reads the reply in two separate steps, so either step can be
    // made to fail alone.
    EXPECT_CALL(io_, WriteQueryString("*ESR?", true, kDefaultIoTimeout)).WillOnce(Return(S_OK));
    EXPECT_CALL(io_, ReadString(_, kDefaultIoTimeout))
        .WillOnce(DoAll(SetArgPointee<0>(std::string(GetParam().response)), Return(S_OK)));
    EXPECT_EQ(driver_->PollInstrumentStatus(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Statuses, StatusPollTest, testing::ValuesIn(kStatuses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageBasedTest, AFailedStatusExchangeClearsTheChannelAndIsAnInstrumentError) {
    EXPECT_EQ(driver_->PollInstrumentStatus(), S_OK);  // QueryInstrumentStatus off: no traffic
    driver_->queryInstrumentStatus_ = true;
    // After the failed write no ReadString is expected, so the driver must not try to read. It
    // clears the channel instead and returns the instrument error in place of E_FAIL.
    EXPECT_CALL(io_, WriteQueryString("*ESR?", true, kDefaultIoTimeout)).WillOnce(Return(E_FAIL));
    EXPECT_CALL(io_, Clear()).WillOnce(Return(S_OK));
    EXPECT_EQ(driver_->PollInstrumentStatus(), Hr(0x80047001));
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: Instrument error detected.  Use ErrorQuery() to determine error(s).");
}

TEST_F(MessageBasedTest, ErrorQueryGivesTheCodeAndTheUnquotedTextWithTheStatusPollOff) {
    driver_->queryInstrumentStatus_ = true;
    EXPECT_CALL(io_, QueryFormatted(":SYST:ERR?", "%d,%$Ct", _))
        .WillOnce(Invoke([this](auto, auto, IoArguments values) {
            // Runs in the middle of the exchange, the one moment when the switched-off flag can be
            // seen. The text set below has a leading space, quotes and a line end, all of which
            // ErrorQuery strips.
            EXPECT_FALSE(driver_->IsQueryInstrStatusEnabled());
            *values[0].plVal = -113;
            *values[1].pbstrVal = SysAllocString(u" \"Undefined header\"\n");
            return S_OK;
        }));
    LONG code = 0;
    BSTR message = SysAllocString(u"stale");
    EXPECT_EQ(utility_->ErrorQuery(&code, &message), S_OK);
    EXPECT_EQ(code, -113);
    EXPECT_EQ(TakeText(message), "Undefined header");
    EXPECT_TRUE(driver_->IsQueryInstrStatusEnabled());

    // A failed exchange gets its own error code, and the status flag must be switched back on
    // along this path too.
    EXPECT_CALL(io_, QueryFormatted(_, _, _)).WillOnce(Return(E_FAIL));
    EXPECT_EQ(utility_->ErrorQuery(&code, &message), Hr(0x80047059));
    EXPECT_EQ(message, nullptr);
    EXPECT_TRUE(driver_->IsQueryInstrStatusEnabled());
}

TEST_F(MessageBasedTest, SelfTestReadsTheResultWithItsTimeout) {
    // The timeout is the self-test one of the identity block, not the default I/O timeout. A
    // result other than 0, here 3, is passed on unchanged and selects the failure text.
    EXPECT_CALL(io_, QueryInt32("*TST?", _, true, 30000)).WillOnce(DoAll(SetArgPointee<1>(LONG{3}), Return(S_OK)));
    LONG result = 0;
    BSTR message = nullptr;
    EXPECT_EQ(utility_->SelfTest(&result, &message), S_OK);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(TakeText(message), "Selftest failed");
}

// Each call passes a single null pointer. The mock has no expectations, so the refusal must come
// before any query is sent.
TEST_F(MessageBasedTest, NullPointersAreNamedMessageFirst) {
    LONG value = 0;
    BSTR message = nullptr;
    EXPECT_EQ(utility_->SelfTest(&value, nullptr), Hr(0x80047058));
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: Null pointer passed for method 'SelfTest', parameter 'TestMessage'.");
    EXPECT_EQ(utility_->SelfTest(nullptr, &message), Hr(0x80047058));
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: Null pointer passed for method 'SelfTest', parameter 'TestResult'.");
    EXPECT_EQ(utility_->ErrorQuery(nullptr, &message), Hr(0x80047058));
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: Null pointer passed for method 'ErrorQuery', parameter 'ErrorCode'.");
}

TEST_F(MessageBasedTest, ResetResetsTheTreeAndItsCachesEvenWhenTheInstrumentFails) {
    // Makes the driver its own parent and so the root of the tree, as an initialized session has
    // it; the reset clears caches through that link.
    driver_->SetParent(driver_);
    // The cast is unchecked, so the name must belong to an entry that holds a BSTR. The reference
    // is used again after Reset: the entry stays in place and just its value goes.
    auto& entry = static_cast<CCacheEntry<BSTR>&>(driver_->GetCacheEntry("IQUORDmmPlatform.SerialNumber"));
    // A stored null is enough to make the entry valid and leaves no text to free.
    entry.SetValue(nullptr);
    EXPECT_CALL(io_, QueryInt32("*RST;*OPC?", _, true, 30000)).WillOnce(Return(E_FAIL));
    EXPECT_EQ(utility_->Reset(), E_FAIL);
    EXPECT_FALSE(entry.IsValid());

    // ResetWithDefaults stops at the failed reset: nothing is reapplied.
    EXPECT_CALL(io_, QueryInt32("*RST;*OPC?", _, true, 30000)).WillOnce(Return(E_FAIL));
    driver_->calls.clear();
    EXPECT_EQ(utility_->ResetWithDefaults(), E_FAIL);
    // Reapplying would have recorded the put_ calls after this name.
    EXPECT_EQ(driver_->calls, std::vector<std::string>{"ResetWithDefaults"});
    // Undoes the self-link from the start of the test, since no Close runs here to drop it.
    driver_->SetParent(nullptr);
}

}  // namespace
