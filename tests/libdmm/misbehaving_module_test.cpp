// The DMM against a module that misbehaves on the wire: a reply that stalls inside its frames, one that comes
// after its receive gave up, one sent twice, one that ends before its value, and a request too large for a frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "dmm_fixture.h"
#include "libquor/stack/stack_status.h"
#include "measurement_fixture.h"
#include "property_access.h"
#include "support/own_time.h"

namespace {

using namespace std::chrono_literals;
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
    const OwnTime time;
    EXPECT_EQ(ThrownCode([&] { InitializeLiveSlot(); }), kStackTimeout);
    EXPECT_LT(time.Own(), 2 * kBudgetTime);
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
    OwnTime time;
    EXPECT_EQ(ThrownCode([&] { dmm_.get_Range(&value); }), kStackTimeout);
    EXPECT_LT(time.Own(), 2 * kBudgetTime);

    time = OwnTime();
    EXPECT_EQ(ThrownCode([&] { dmm_.get_Range(&value); }), kStackOutOfStep);
    EXPECT_EQ(ThrownCode([&] { dmm_.put_Range(10.0); }), kStackOutOfStep);
    EXPECT_EQ(dmm_.Close(), 0);
    EXPECT_LT(time.Own(), kBudgetTime);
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

// A reply that comes after its getter gave up, sent twice, once the retry went out behind the resynchronising
// query: neither copy answers the retry, which gets the value the module holds now.
TEST_F(MisbehavingModuleTest, ALateReplySentTwiceNeverAnswersTheRetry) {
    const uint32_t range = SettingRow(DmmSetting::kRange).get;
    InitializeLive();
    chassis_.answer_once(kDmmChannel, range,
                         {.values = {Value::real(4321.0)}, .fault = {.twice = true, .held_for_requests = 2}});
    chassis_.answer(kDmmChannel, range, {.values = {Value::real(5000.0)}});
    ShortenTimeout(StackTimeout{0, 1});
    double value = -1.0;
    EXPECT_EQ(ThrownCode([&] { dmm_.get_Range(&value); }), kStackTimeout);
    ShortenTimeout(StackTimeout{5, 0});
    ASSERT_EQ(ThrownCode([&] { dmm_.get_Range(&value); }), 0);
    EXPECT_EQ(value, 5000.0);
    // The query and the retry are what released the late reply.
    EXPECT_THAT(Opcodes(), ElementsAre(range, kStackResyncQueries[0], range));
}

// ---- Replies sent twice ---------------------------------------------------------------------------------------

// The module sends one reply twice in one go, before its next. The copy had arrived when the next request went
// out, so it answers nothing; every exchange after the one that met it gets its own answer.
class TwiceSentReplyTest : public MeasurementTest {
protected:
    // The reading of a Fetch or a Read, which must succeed.
    double Single(int32_t (LibDmmMeasurement::*operation)(int32_t, double*)) {
        double reading = -1.0;
        EXPECT_EQ(ThrownCode([&] { (dmm_.Measurement->*operation)(DmmFifo::kNoLimit, &reading); }), 0);
        return reading;
    }

    // Requests answered so far by a handler of the test; the emulator calls a copy of the handler each time.
    std::atomic<int> answered_{0};
};

TEST_F(TwiceSentReplyTest, EveryLaterGetterCallGetsTheValueTheModuleGaveIt) {
    constexpr int kCalls = 20;
    constexpr double kFirst = 5000.0;
    chassis_.handle(kDmmChannel, SettingRow(DmmSetting::kRange).get, [this](const emulator::Request&) {
        const int call = answered_++;
        return Reply{.values = {Value::real(kFirst + call)}, .fault = {.twice = call == 0}};
    });
    for (int call = 0; call < kCalls; ++call) {
        double value = -1.0;
        ASSERT_EQ(ThrownCode([&] { dmm_.get_Range(&value); }), 0);
        EXPECT_EQ(value, kFirst + call);
    }
}

// The reply to a Fetch comes twice in one go: the copy has arrived before the next Fetch's batch request goes out,
// so it answers nothing. That Fetch passes it by before its first batch's reply, which brings nothing yet, and gets
// the module's next reading from its second batch.
TEST_F(TwiceSentReplyTest, ACopyThatCameBetweenTwoFetchesFailsNeither) {
    chassis_.handle(kDmmChannel, kOpDmmFetchReadings.opcode, [this](const emulator::Request& request) {
        const int batch = answered_++;
        Reply reply = fifo_.fetch(request);
        reply.fault.twice = batch == 0;
        if (batch == 1) {
            const double next[] = {1.5};
            fifo_.push(next);
        }
        return reply;
    });
    const double waiting[] = {0.5};
    fifo_.push(waiting);
    EXPECT_EQ(Single(&LibDmmMeasurement::Fetch), 0.5);
    EXPECT_EQ(Single(&LibDmmMeasurement::Fetch), 1.5);
    EXPECT_EQ(answered_, 3);
}

TEST_F(TwiceSentReplyTest, ASetRefusedAfterItReportsTheRefusal) {
    constexpr int32_t kRefused = static_cast<int32_t>(0x80028016);
    const uint32_t set = SettingRow(DmmSetting::kRange).set;
    chassis_.answer(kDmmChannel, set, {});
    chassis_.answer_once(kDmmChannel, set, {.fault = {.twice = true}});
    chassis_.answer_once(kDmmChannel, set, {.status = kRefused});
    EXPECT_EQ(ThrownCode([&] { dmm_.put_Range(10.0); }), 0);
    EXPECT_EQ(ThrownCode([&] { dmm_.put_Range(100.0); }), kRefused);
    EXPECT_EQ(ThrownCode([&] { dmm_.put_Range(1.0); }), 0);
    EXPECT_EQ(state().range, 1.0);
}

// A module that takes two readings for each batch request and answers the first batch twice. The fetch of six
// readings finds the copy in its second batch: whatever the batches took, the fetch fails rather than hand out
// readings that may be out of place. The next fetch is whole.
TEST_F(TwiceSentReplyTest, AFetchThatFindsACopyFailsAndTheNextIsWhole) {
    constexpr int32_t kReadings = 6;
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kMultiPointCount).get, {.values = {Value::int32(1)}});
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kSampleCount).get, {.values = {Value::int32(kReadings)}});
    chassis_.handle(kDmmChannel, kOpDmmFetchReadings.opcode, [this](const emulator::Request& request) {
        const int batch = answered_++;
        const double pair[] = {2 * batch + 0.5, 2 * batch + 1.5};
        fifo_.push(pair);
        Reply reply = fifo_.fetch(request);
        reply.fault.twice = batch == 0;
        return reply;
    });
    std::vector<double> readings;
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->ReadMultiPoint(DmmFifo::kNoLimit, readings); }),
              kStackResponseMismatch);
    // Two batches taken before the fetch failed: the next fetch starts at the module's fifth reading.
    ASSERT_EQ(ThrownCode([&] { dmm_.Measurement->ReadMultiPoint(DmmFifo::kNoLimit, readings); }), 0);
    EXPECT_THAT(readings, ElementsAre(4.5, 5.5, 6.5, 7.5, 8.5, 9.5));
}

// The first batch's reply, of two readings, comes again once the second batch request has come, which asked for
// one: the second batch takes the copy, and the fetch fails. Its own reply, which the copy displaced, comes only
// once the next request has come: it must not answer the next fetch.
TEST_F(TwiceSentReplyTest, AReplyACopyDisplacedNeverAnswersTheNextFetch) {
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kMultiPointCount).get, {.values = {Value::int32(1)}});
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kSampleCount).get, {.values = {Value::int32(3)}});
    chassis_.handle(kDmmChannel, kOpDmmFetchReadings.opcode, [this](const emulator::Request& request) {
        const int batch = answered_++;
        const std::vector<double> waiting = batch == 0 ? std::vector{0.5, 1.5} : std::vector{batch + 1.5};
        fifo_.push(waiting);
        Reply reply = fifo_.fetch(request);
        reply.fault.copied_after_next_request = batch == 0;
        reply.fault.held_for_requests = batch == 1 ? 1 : 0;
        return reply;
    });
    std::vector<double> readings;
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->ReadMultiPoint(DmmFifo::kNoLimit, readings); }),
              kStackResponseMismatch);
    double reading = -1.0;
    ASSERT_EQ(ThrownCode([&] { dmm_.Measurement->Fetch(DmmFifo::kNoLimit, &reading); }), 0);
    EXPECT_EQ(reading, 3.5);
}

struct CopiedBatchCase {
    const char* name;
    int32_t readings;  // waiting in the module's FIFO, in batches of at most 2000
    int batch;         // whose reply the module sends again once the next batch request has come
    bool read;         // the multipoint Read, which asks for them all and ends with the module's state query; else
                       // the multipoint Fetch, which takes all that wait and ends with its last batch
    int32_t result;    // of the fetch that meets the copy
};

void PrintTo(const CopiedBatchCase& c, std::ostream* out) {
    *out << c.name;
}

// The batch after the copied one takes the copy, a reply the module sent as any other. A Read meets the reply the copy
// displaced at its state query at the latest and fails; a Fetch that ends with the batch that took the copy hands out
// that batch's readings a second time, with success.
const CopiedBatchCase kCopiedBatches[] = {
    {"FirstOfThree", 5000, 0, true, kStackResponseMismatch},
    {"SecondOfThree", 5000, 1, true, kStackResponseMismatch},
    {"FirstOfTwo", 4000, 0, true, kStackResponseMismatch},
    {"FetchFirstOfTwo", 4000, 0, false, 0},
    {"FetchSecondOfThree", 6000, 1, false, 0},
};

class CopiedBatchTest : public TwiceSentReplyTest, public ::testing::WithParamInterface<CopiedBatchCase> {
protected:
    // Readings first, first + 1, ... wait in the module's FIFO.
    std::vector<double> Push(int32_t count, double first) {
        std::vector<double> readings;
        for (int32_t i = 0; i < count; ++i) readings.push_back(first + i);
        fifo_.push(readings);
        return readings;
    }

    int32_t Fetch(std::vector<double>& readings) {
        return ThrownCode([&] {
            if (GetParam().read) {
                dmm_.Measurement->ReadMultiPoint(DmmFifo::kNoLimit, readings);
            } else {
                dmm_.Measurement->FetchMultiPoint(DmmFifo::kNoLimit, readings);
            }
        });
    }
};

// The copy lands after the next batch request went out, so that batch takes it, and every later batch the reply
// before its own. Every batch request of the fetch goes out all the same, so the module hands out all it held, and
// the next fetch is whole: it gets the readings that wait next, in order.
TEST_P(CopiedBatchTest, TheNextFetchIsWhole) {
    const CopiedBatchCase& c = GetParam();
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kMultiPointCount).get, {.values = {Value::int32(1)}});
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kSampleCount).get, {.values = {Value::int32(c.readings)}});
    chassis_.handle(kDmmChannel, kOpDmmFetchReadings.opcode, [this, c](const emulator::Request& request) {
        Reply reply = fifo_.fetch(request);
        reply.fault.copied_after_next_request = answered_++ == c.batch;
        return reply;
    });
    Push(c.readings, 0.0);
    std::vector<double> readings;
    EXPECT_EQ(Fetch(readings), c.result);

    const std::vector<double> next = Push(c.readings, 100000.0);
    ASSERT_EQ(Fetch(readings), 0);
    EXPECT_EQ(readings, next);
}

// The reply to a fetch of one reading comes again once the next fetch's request has come, ahead of that fetch's own
// reply: that fetch takes the copy, as it would the module's next reading were it the same, and hands the reading out
// again. The reply the copy displaced answers nothing, and the Read after gets the module's next reading.
TEST_F(TwiceSentReplyTest, AFetchThatTakesACopyOfTheFetchBeforeHandsItsReadingOutAgain) {
    chassis_.handle(kDmmChannel, kOpDmmFetchReadings.opcode, [this](const emulator::Request& request) {
        Reply reply = fifo_.fetch(request);
        reply.fault.copied_after_next_request = answered_++ == 0;
        return reply;
    });
    const double waiting[] = {0.5, 1.5, 2.5};
    fifo_.push(waiting);
    EXPECT_EQ(Single(&LibDmmMeasurement::Fetch), 0.5);
    EXPECT_EQ(Single(&LibDmmMeasurement::Fetch), 0.5);
    EXPECT_EQ(Single(&LibDmmMeasurement::Read), 2.5);
}

INSTANTIATE_TEST_SUITE_P(Batches, CopiedBatchTest, ::testing::ValuesIn(kCopiedBatches),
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
    const OwnTime time;
    EXPECT_EQ(ThrownCode([&] { dmm_.Configuration->Load(name); }), kStackBadDataSize);
    EXPECT_EQ(ThrownCode([&] { dmm_.Configuration->Save(name); }), kStackBadDataSize);
    EXPECT_LT(time.Own(), kBudgetTime);
    // The next request is read as itself, not as the arguments of a lone header.
    chassis_.answer(kDmmChannel, kOpDmmLoadConfiguration.opcode, {});
    ASSERT_EQ(dmm_.Configuration->Load("Bench"), 0);
    const std::vector<emulator::Request> requests = chassis_.requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_TRUE(requests[0].decoded);
    EXPECT_EQ(requests[0].fields.at(0), Value::text("Bench"));
}

}  // namespace
