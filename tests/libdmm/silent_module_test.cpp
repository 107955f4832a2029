// The DMM against a module that stops answering, or loses one reply: a call waits one budget at most, the
// tear-down never waits on a connection that went silent, and once the module answers again every call gets its
// own answer at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <ostream>
#include <string>
#include <vector>

#include "dmm_fixture.h"
#include "libquor/stack/stack_status.h"
#include "support/own_time.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;
using emulator::Fault;
using emulator::Reply;
using emulator::Value;
using ::testing::Contains;
using ::testing::Not;

// Two idle slices of the transport; a call that waited twice took at least twice this long.
constexpr StackTimeout kBudget{0, 500'000'000};
constexpr auto kBudgetTime = 500ms;
constexpr StackTimeout kDataBudget{5, 0};
constexpr auto kDataBudgetTime = 5s;
constexpr Fault kLost{.silent = true};

const uint32_t kRangeGet = SettingRow(DmmSetting::kRange).get;
const uint32_t kFunctionGet = SettingRow(DmmSetting::kFunction).get;

class SilentModuleTest : public DmmTest {
protected:
    void ShortenTimeout(StackTimeout timeout = kBudget) {
        ASSERT_EQ(session().GetConnectionManager().SetTimeout(timeout.seconds, timeout.nanoseconds), 0);
    }
};

// ---- A lost reply --------------------------------------------------------------------------------------------

// The reply to one getter never comes. That call waits its budget; the next call goes out behind a query that no
// reply owed could carry, and it and every call after it get their own answers at once.
TEST_F(SilentModuleTest, ALostReplyCostsItsOwnCallOnly) {
    InitializeLive();
    chassis_.answer_once(kDmmChannel, kRangeGet, {.values = {Value::real(1.0)}, .fault = kLost});
    chassis_.answer(kDmmChannel, kRangeGet, {.values = {Value::real(2.5)}});
    chassis_.answer(kDmmChannel, kFunctionGet, {.values = {Value::int32(3)}});
    ShortenTimeout();
    double range = 0.0;
    EXPECT_EQ(ThrownCode([&] { dmm_.get_Range(&range); }), kStackTimeout);

    // The later calls expect data: a budget of seconds, so a busy machine cannot fail them.
    ShortenTimeout(kDataBudget);
    const OwnTime time;
    for (int call = 0; call < 10; ++call) {
        range = 0.0;
        int32_t function = 0;
        ASSERT_EQ(dmm_.get_Range(&range), 0) << "call " << call;
        EXPECT_EQ(range, 2.5);
        ASSERT_EQ(dmm_.get_Function(&function), 0) << "call " << call;
        EXPECT_EQ(function, 3);
    }
    // Less than one budget for all of them: none waited its budget out.
    EXPECT_LT(time.Own(), kDataBudgetTime);
    EXPECT_EQ(RequestsFor(kStackResyncQueries[0]).size(), 1U);
    EXPECT_EQ(dmm_.Close(), 0);
}

// A reply that comes after its call gave up is the first reply the next call reads; it is not that call's answer,
// nor is any after it.
TEST_F(SilentModuleTest, ALateReplyNeverAnswersALaterCall) {
    InitializeLive();
    chassis_.answer_once(kDmmChannel, kRangeGet, {.values = {Value::real(1.0)}, .fault = {.delay = 750ms}});
    chassis_.answer(kDmmChannel, kRangeGet, {.values = {Value::real(2.5)}});
    ShortenTimeout(StackTimeout{0, 1});
    double range = 0.0;
    EXPECT_EQ(ThrownCode([&] { dmm_.get_Range(&range); }), kStackTimeout);
    ShortenTimeout(kDataBudget);
    for (int call = 0; call < 3; ++call) {
        range = 0.0;
        ASSERT_EQ(dmm_.get_Range(&range), 0) << "call " << call;
        EXPECT_EQ(range, 2.5);
    }
}

// A link that answers again is live once more: a close waits for its replies instead of taking it for silent.
TEST_F(SilentModuleTest, ACloseOnALinkThatAnsweredAgainWaitsForItsReplies) {
    constexpr auto kLate = 300ms;
    InitializeLive();
    chassis_.answer_once(kDmmChannel, kRangeGet, {.fault = kLost});
    ShortenTimeout();
    double range = 0.0;
    EXPECT_EQ(ThrownCode([&] { dmm_.get_Range(&range); }), kStackTimeout);
    ShortenTimeout(kDataBudget);
    ASSERT_EQ(dmm_.get_Range(&range), 0);
    chassis_.answer(kDmmChannel, kOpScanClear.opcode, {.fault = {.delay = kLate}});
    const OwnTime time;
    EXPECT_EQ(dmm_.Close(), 0);
    EXPECT_GE(time.Elapsed().wall, kLate);
}

// ---- A module that stops answering ---------------------------------------------------------------------------

struct SilenceCase {
    const char* name;
    uint32_t opcode;  // the request from which on the DMM's slot answers nothing
};

void PrintTo(const SilenceCase& c, std::ostream* out) {
    *out << c.name;
}

const SilenceCase kInitializeSilences[] = {
    {"AtSlotOpen", kOpSlotOpen.opcode},
    {"AtTheFirstReadBack", kFunctionGet},
    {"AtTheLastReadBack", SettingRow(DmmSetting::kInput).get},
};

class InitializeSilenceTest : public SilentModuleTest, public ::testing::WithParamInterface<SilenceCase> {};

// Initialize fails after one budget; its rollback still sends the scan-list clear and the slot closes, and waits
// for none of their replies. The bound starts as the module receives the request it leaves unanswered: the
// exchanges before it wait for the module's thread, which a busy machine may keep from answering for long.
TEST_P(InitializeSilenceTest, FailsAfterOneBudgetAndTheRollbackWaitsForNothing) {
    AnswerOpen();
    std::promise<OwnTime> silenceStarts;
    std::future<OwnTime> silence = silenceStarts.get_future();
    chassis_.handle(kDmmChannel, GetParam().opcode, [&, caller = gettid()](const emulator::Request&) {
        silenceStarts.set_value(OwnTime(caller));
        chassis_.stop_answering();
        return Reply{.fault = kLost};
    });
    session().GetConnectionManager().SetConnectTimeout(kBudget);
    EXPECT_EQ(ThrownCode([&] { InitializeLiveSlot(); }), kStackTimeout);
    ASSERT_TRUE(WaitUntil([&] { return silence.wait_for(0s) == std::future_status::ready; }));
    // Half a budget more than one: the rollback's sending, while a rollback that waited too takes two.
    EXPECT_LT(silence.get().Own(), kBudgetTime + kBudgetTime / 2);
    bool initialized = true;
    ASSERT_EQ(dmm_.get_Initialized(&initialized), 0);
    EXPECT_FALSE(initialized);
    EXPECT_TRUE(Received(kDmmChannel, kOpSlotClose.opcode));
}

INSTANTIATE_TEST_SUITE_P(Steps, InitializeSilenceTest, ::testing::ValuesIn(kInitializeSilences),
                         [](const auto& info) { return std::string(info.param.name); });

// Close right after a call that timed out: the connection has heard nothing since, so Close sends its requests
// and returns without waiting, with the result Close has whatever the replies.
TEST_F(SilentModuleTest, CloseAfterATimedOutCallDoesNotWait) {
    InitializeLive();
    chassis_.stop_answering_at(kDmmChannel, kOpDmmInitiate.opcode);
    ShortenTimeout(StackTimeout{2, 0});
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->Initiate(); }), kStackTimeout);
    const OwnTime time;
    EXPECT_EQ(dmm_.Close(), 0);
    EXPECT_LT(time.Own(), 1s);
    EXPECT_TRUE(Received(kDmmChannel, kOpSlotClose.opcode));
    EXPECT_TRUE(Received(0, kOpSlotClose.opcode));
}

// A module that stops answering at the close itself: the scan-list clear and both slot closes together wait one
// budget, not one each.
TEST_F(SilentModuleTest, CloseOfALiveConnectionWaitsOneBudgetForAllItsReplies) {
    InitializeLive();
    chassis_.stop_answering_at(kDmmChannel, kOpScanClear.opcode);
    ShortenTimeout();
    const OwnTime time;
    EXPECT_EQ(dmm_.Close(), 0);
    EXPECT_LT(time.Own(), 2 * kBudgetTime);
    EXPECT_TRUE(Received(kDmmChannel, kOpSlotClose.opcode));
}

// A live module whose close replies each come late, within the budget: the scan-list clear and the slot closes
// still share one budget, which closing the instrument and then disconnecting do not renew.
TEST_F(SilentModuleTest, CloseOfASlowLiveModuleTakesOneBudgetInAll) {
    constexpr StackTimeout kSlowBudget{1, 500'000'000};
    // Past five of the budget's six slices: the slot closes that go out then have one slice left.
    constexpr auto kLate = 1400ms;
    InitializeLive();
    chassis_.answer(kDmmChannel, kOpScanClear.opcode, {.fault = {.delay = kLate}});
    for (const uint8_t channel : {kDmmChannel, uint8_t{0}}) {
        chassis_.answer(channel, kOpSlotClose.opcode, {.fault = {.delay = kLate}});
    }
    ShortenTimeout(kSlowBudget);
    const OwnTime time;
    EXPECT_EQ(dmm_.Close(), 0);
    // One budget ends near 1.65 s; a budget per wait or a renewed one would wait for the slot closes till 2.8 s.
    EXPECT_LT(time.Own(), kLate + kLate / 2);
}

// Once a call gave up on the connection it asks nothing more there: a multipoint fetch whose FIFO count goes
// unanswered asks for no readings, which the module would hand out to a reply nobody reads.
TEST_F(SilentModuleTest, ACallThatGaveUpStartsNoFurtherExchange) {
    InitializeLive();
    chassis_.stop_answering_at(kDmmChannel, SettingRow(DmmSetting::kFifoCount).get);
    ShortenTimeout();
    std::vector<double> readings{1.0};
    const OwnTime time;
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->FetchMultiPoint(1000, readings); }), kStackTimeout);
    EXPECT_LT(time.Own(), 2 * kBudgetTime);
    EXPECT_THAT(Opcodes(), Not(Contains(kOpDmmFetchReadings.opcode)));
}

// A later call on a connection that is still silent waits its own budget once more, since only waiting can tell
// that the module answers again.
TEST_F(SilentModuleTest, EachLaterCallWaitsOneBudget) {
    InitializeLive();
    chassis_.stop_answering_at(kDmmChannel, kRangeGet);
    ShortenTimeout();
    double range = 0.0;
    for (int call = 0; call < 3; ++call) {
        const OwnTime time;
        EXPECT_EQ(ThrownCode([&] { dmm_.get_Range(&range); }), kStackTimeout) << "call " << call;
        const OwnTime::Figures took = time.Elapsed();
        EXPECT_GE(took.wall, kBudgetTime / 2) << "call " << call;
        EXPECT_LT(took.own, 2 * kBudgetTime) << "call " << call;
    }
}

}  // namespace
