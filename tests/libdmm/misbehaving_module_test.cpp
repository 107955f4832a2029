// The DMM against a module that misbehaves on the wire: a reply that stalls inside its frames, one that comes
// after its receive gave up, one that ends before its value, and a request too large for a frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "dmm_fixture.h"
#include "libquor/stack/stack_status.h"
#include "property_access.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using emulator::Fault;
using emulator::Reply;
using emulator::Value;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Two idle slices of the transport.
constexpr StackTimeout kBudget{0, 500'000'000};
constexpr auto kBudgetTime = 500ms;
// A reply whose argument frame announces its first value and never sends it.
constexpr Fault kStalled{.payload_delta = -4, .withheld = 4};
// A reply whose header frame announces an argument frame that never comes.
constexpr Fault kCutAfterItsHeader{.header_only = true};

const uint32_t kFunctionGet = SettingRow(DmmSetting::kFunction).get;

class MisbehavingModuleTest : public DmmTest {
protected:
    void ShortenTimeout(StackTimeout timeout = kBudget) {
        ASSERT_EQ(session().GetConnectionManager().SetTimeout(timeout.seconds, timeout.nanoseconds), 0);
    }
};

// ---- Replies that stop partway ------------------------------------------------------------------------------

struct StallCase {
    const char* name;
    Fault fault;
};

void PrintTo(const StallCase& c, std::ostream* out) {
    *out << c.name;
}

struct InitializeStallCase {
    const char* name;
    uint32_t opcode;  // the request whose reply stops
    Fault fault;
    std::vector<uint32_t> sent;  // every request that reaches the module
};

void PrintTo(const InitializeStallCase& c, std::ostream* out) {
    *out << c.name;
}

const InitializeStallCase kInitializeStalls[] = {
    {"SlotOpenInsideItsArguments",
     kOpSlotOpen.opcode,
     kStalled,
     {kOpSlotOpen.opcode, kOpSlotClose.opcode, kOpSlotClose.opcode}},
    {"FirstReadBackAfterItsHeaderFrame",
     kFunctionGet,
     kCutAfterItsHeader,
     {kOpSlotOpen.opcode, kFunctionGet, kOpScanClear.opcode, kOpSlotClose.opcode, kOpSlotClose.opcode}},
};

class InitializeStallTest : public MisbehavingModuleTest, public ::testing::WithParamInterface<InitializeStallCase> {};

// An Initialize whose reply stalls waits one budget. No reply is read on that connection any more, but the
// rollback still sends the scan-list clear and the slot closes, so that a live module frees its slot; the next
// Initialize makes a new connection and works.
TEST_P(InitializeStallTest, TakesOneBudgetAndTheRollbackStillClosesTheSlots) {
    const InitializeStallCase& c = GetParam();
    AnswerOpen();
    chassis_.answer_once(kDmmChannel, c.opcode, {.fault = c.fault});
    session().GetConnectionManager().SetConnectTimeout(kBudget);
    const auto start = Clock::now();
    EXPECT_EQ(ThrownCode([&] { InitializeLiveSlot(); }), kStackTimeout);
    EXPECT_LT(Clock::now() - start, 2 * kBudgetTime);
    ASSERT_TRUE(chassis_.wait_for_requests(c.sent.size(), kRequestsArrive));
    EXPECT_THAT(Opcodes(), ElementsAreArray(c.sent));

    ASSERT_EQ(InitializeLiveSlot(), 0);
    EXPECT_EQ(dmm_.Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(Replies, InitializeStallTest, ::testing::ValuesIn(kInitializeStalls),
                         [](const auto& info) { return std::string(info.param.name); });

const StallCase kGetterStalls[] = {
    {"InsideItsArguments", kStalled},
    {"AfterItsHeaderFrame", kCutAfterItsHeader},
};

class GetterStallTest : public MisbehavingModuleTest, public ::testing::WithParamInterface<StallCase> {};

// After a stalled reply every operation fails at once; Close returns at once too, yet its scan-list clear and
// slot closes still reach the module.
TEST_P(GetterStallTest, EveryOperationAndCloseReturnAtOnceAndTheCloseStillReachesTheModule) {
    const uint32_t range = SettingRow(DmmSetting::kRange).get;
    InitializeLive();
    ShortenTimeout();
    chassis_.answer(kDmmChannel, range, {.values = {Value::real(2.5)}, .fault = GetParam().fault});
    double value = 0.0;
    auto start = Clock::now();
    EXPECT_EQ(ThrownCode([&] { dmm_.get_Range(&value); }), kStackTimeout);
    EXPECT_LT(Clock::now() - start, 2 * kBudgetTime);

    start = Clock::now();
    EXPECT_EQ(ThrownCode([&] { dmm_.get_Range(&value); }), kStackOutOfStep);
    EXPECT_EQ(ThrownCode([&] { dmm_.put_Range(10.0); }), kStackOutOfStep);
    EXPECT_EQ(dmm_.Close(), 0);
    EXPECT_LT(Clock::now() - start, kBudgetTime);
    ASSERT_TRUE(chassis_.wait_for_requests(4, kRequestsArrive));
    EXPECT_THAT(Opcodes(), ElementsAre(range, kOpScanClear.opcode, kOpSlotClose.opcode, kOpSlotClose.opcode));
    EXPECT_THAT(Opcodes([](const emulator::Request& request) { return request.channel == 0; }),
                ElementsAre(kOpSlotClose.opcode));
}

INSTANTIATE_TEST_SUITE_P(Replies, GetterStallTest, ::testing::ValuesIn(kGetterStalls),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Late replies -------------------------------------------------------------------------------------------

struct LateCase {
    const char* name;
    uint32_t opcode;
    Value stale;  // in the reply that comes too late
    Value fresh;  // in the reply to the retry
    std::function<int32_t(ImpDmm&, double*)> get;
};

void PrintTo(const LateCase& c, std::ostream* out) {
    *out << c.name;
}

const LateCase kLate[] = {
    {"Range", SettingRow(DmmSetting::kRange).get, Value::real(1.0), Value::real(2.0),
     [](ImpDmm& d, double* out) { return GetAsDouble(d.Range, out); }},
    {"FifoCount", SettingRow(DmmSetting::kFifoCount).get, Value::int32(1), Value::int32(2),
     [](ImpDmm& d, double* out) {
         return GetAsDouble(static_cast<ImpDmmMeasurement&>(*d.Measurement).FIFOCount, out);
     }},
    {"State", SettingRow(DmmSetting::kState).get, Value::int32(1001), Value::int32(1000),
     [](ImpDmm& d, double* out) { return GetAsDouble(d.GetPlatform().State, out); }},
};

class LateReplyTest : public MisbehavingModuleTest, public ::testing::WithParamInterface<LateCase> {};

// The retried getter must answer the retry, not the request its first receive gave up on.
TEST_P(LateReplyTest, IsDiscardedAndTheRetryGetsItsOwnAnswer) {
    const LateCase& c = GetParam();
    InitializeLive();
    // Held back well past the one idle slice the first receive waits.
    chassis_.answer_once(kDmmChannel, c.opcode, {.values = {c.stale}, .fault = {.delay = 750ms}});
    chassis_.answer(kDmmChannel, c.opcode, {.values = {c.fresh}});
    ShortenTimeout(StackTimeout{0, 1});
    double value = -1.0;
    EXPECT_EQ(ThrownCode([&] { c.get(dmm_, &value); }), kStackTimeout);
    ShortenTimeout(StackTimeout{5, 0});
    ASSERT_EQ(ThrownCode([&] { c.get(dmm_, &value); }), 0);
    EXPECT_EQ(value, c.fresh.shape().size == 8 ? c.fresh.as_real() : c.fresh.as_int32());
}

INSTANTIATE_TEST_SUITE_P(Getters, LateReplyTest, ::testing::ValuesIn(kLate),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Replies cut before their value ----------------------------------------------------------------------

struct CutCase {
    const char* name;
    DmmSetting setting;
    Value value;
    std::function<int32_t(ImpDmm&, double*)> get;
};

void PrintTo(const CutCase& c, std::ostream* out) {
    *out << c.name;
}

const CutCase kCut[] = {
    {"Int32", DmmSetting::kFunction, Value::int32(5),
     [](ImpDmm& d, double* out) { return GetAsDouble(d.Function, out); }},
    {"Double", DmmSetting::kRange, Value::real(2.5), [](ImpDmm& d, double* out) { return GetAsDouble(d.Range, out); }},
    {"Bool", DmmSetting::kTriggerBuffered, Value::boolean(true),
     [](ImpDmm& d, double* out) { return GetAsDouble(d.GetTrigger().Buffered, out); }},
};

class CutReplyTest : public MisbehavingModuleTest, public ::testing::WithParamInterface<CutCase> {};

// The status alone is no answer to a getter: refused as a reply of the wrong shape, and the cache keeps the value
// the module sent last.
TEST_P(CutReplyTest, IsRefusedAndTheCacheKeepsItsValue) {
    const CutCase& c = GetParam();
    InitializeLive();
    const uint32_t get = SettingRow(c.setting).get;
    const int cut = -static_cast<int>(c.value.shape().size);
    chassis_.answer_once(kDmmChannel, get, {.values = {c.value}});
    chassis_.answer_once(kDmmChannel, get, {.values = {c.value}, .fault = {.payload_delta = cut}});
    chassis_.answer(kDmmChannel, get, {.bare = true});
    double value = -1.0;
    ASSERT_EQ(c.get(dmm_, &value), 0);
    const double sent = value;
    EXPECT_EQ(ThrownCode([&] { c.get(dmm_, &value); }), kStackArgumentMismatch);
    // A reply without an argument frame answers the cache.
    value = -1.0;
    ASSERT_EQ(c.get(dmm_, &value), 0);
    EXPECT_EQ(value, sent);
}

// A module that refuses a getter may answer with its status alone: the refusal is the result, not a reply of the
// wrong shape, and the cache keeps its value.
TEST_P(CutReplyTest, StatusAloneThatIsAnErrorIsTheResult) {
    const CutCase& c = GetParam();
    InitializeLive();
    const uint32_t get = SettingRow(c.setting).get;
    const int cut = -static_cast<int>(c.value.shape().size);
    chassis_.answer_once(kDmmChannel, get, {.values = {c.value}});
    chassis_.answer(kDmmChannel, get,
                    {.status = kStackNotSupported, .values = {c.value}, .fault = {.payload_delta = cut}});
    double value = -1.0;
    ASSERT_EQ(c.get(dmm_, &value), 0);
    const double sent = value;
    EXPECT_EQ(ThrownCode([&] { c.get(dmm_, &value); }), kStackNotSupported);
    chassis_.answer(kDmmChannel, get, {.bare = true});
    value = -1.0;
    ASSERT_EQ(c.get(dmm_, &value), 0);
    EXPECT_EQ(value, sent);
}

// The same refusal during the read-back fails Initialize with the module's code.
TEST_F(MisbehavingModuleTest, AReadBackRefusedByTheStatusAloneFailsInitializeWithIt) {
    AnswerOpen();
    const SettingCommands& row = SettingRow(DmmSetting::kTriggerSource);
    Reply refused = emulator::full_reply(row.reply, kStackNotSupported);
    refused.fault.payload_delta = -4;
    chassis_.answer(kDmmChannel, row.get, refused);
    EXPECT_EQ(ThrownCode([&] { InitializeLiveSlot(); }), kStackNotSupported);
}

INSTANTIATE_TEST_SUITE_P(Getters, CutReplyTest, ::testing::ValuesIn(kCut),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A request no frame can hold -------------------------------------------------------------------------

TEST_F(MisbehavingModuleTest, AConfigurationNameTooLongForAFrameIsRefusedWithNothingSent) {
    InitializeLive();
    ShortenTimeout();
    const std::string name(40'000, 'n');
    const auto start = Clock::now();
    EXPECT_EQ(ThrownCode([&] { dmm_.Configuration->Load(name); }), kStackBadDataSize);
    EXPECT_EQ(ThrownCode([&] { dmm_.Configuration->Save(name); }), kStackBadDataSize);
    EXPECT_LT(Clock::now() - start, kBudgetTime);
    // The next request is read as itself, not as the arguments of a lone header.
    chassis_.answer(kDmmChannel, kOpDmmLoadConfiguration.opcode, {});
    ASSERT_EQ(dmm_.Configuration->Load("Bench"), 0);
    const std::vector<emulator::Request> requests = chassis_.requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_TRUE(requests[0].decoded);
    EXPECT_EQ(requests[0].fields.at(0), Value::text("Bench"));
}

}  // namespace
