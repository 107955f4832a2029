// Reading the module's FIFO: batches, time budgets, time stamps, over-range readings and replies that do
// not hold together.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "libquor/errors/library_codes.h"
#include "libquor/stack/stack_status.h"
#include "measurement_fixture.h"

namespace {

using emulator::Reply;
using emulator::Value;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The literal is too large for int32_t and needs the cast. Its top bit makes the code negative:
// negative codes reach the tests as exceptions, while a positive one such as kOverRange is
// returned by the call.
constexpr int32_t kMaxTimeExceeded = static_cast<int32_t>(0x80020001);
constexpr int32_t kOverRange = 0x00020001;
constexpr int32_t kNoLimit = -1;
// The longest wait that a single batch request asks for; a longer budget is spread over several
// requests.
constexpr double kPerCallSeconds = 60.0;

TEST_F(MeasurementTest, AllWaitingReadingsComeInBatchesOfAtMost2000WithTheirTimeStamps) {
    // Reading i has the value i + 0.5 and a stamp i milliseconds after zero, so values and stamps
    // can be worked out from the index.
    const std::vector<double> waiting = Waiting(5000);
    ReadingArrays out;
    ASSERT_EQ(dmm_.Measurement->FetchMultiPointTimeStamped(kNoLimit, out.readings, out.seconds, out.fractions), 0);

    // 5000 waiting readings split into two full batches and the remaining 1000.
    EXPECT_THAT(BatchCounts(), ElementsAre(2000, 2000, 1000));
    EXPECT_THAT(BatchWaits(), Each(kPerCallSeconds));
    EXPECT_EQ(out.readings, waiting);
    ASSERT_EQ(out.seconds.size(), waiting.size());
    ASSERT_EQ(out.fractions.size(), waiting.size());
    // Steps of 999 visit 0, 999, 1998, 2997, 3996 and 4995, which touches all three batches and
    // gives a different second each time. Index 1998, for example, is 1 s and 0.998 s.
    for (size_t i = 0; i < waiting.size(); i += 999) {
        EXPECT_EQ(out.seconds[i], static_cast<double>(i / 1000)) << i;
        EXPECT_EQ(out.fractions[i], static_cast<double>((i % 1000) * 1000000) / 1e9) << i;
    }
}

TEST_F(MeasurementTest, MultipointFetchWithoutTimeStampsLeavesNothingElseBehind) {
    const std::vector<double> waiting = Waiting(3);
    // The old element must be gone afterwards: a fetch replaces the content of the vector and does
    // not append to it.
    std::vector<double> readings{99.0};
    ASSERT_EQ(dmm_.Measurement->FetchMultiPoint(kNoLimit, readings), 0);
    EXPECT_EQ(readings, waiting);
    // A FIFO count that fails leaves the fetch to take whatever the first batch brings.
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kFifoCount).get,
                    {.status = kModuleRefuses, .values = {Value::int32(0)}});
    Waiting(2);
    // Without this the batch counts below would still include the first fetch.
    chassis_.clear_requests();
    ASSERT_EQ(dmm_.Measurement->FetchMultiPoint(kNoLimit, readings), 0);
    // With the FIFO count refused there is no number to ask for, so a single request with -1 takes
    // what is waiting.
    EXPECT_THAT(BatchCounts(), ElementsAre(-1));
    EXPECT_EQ(readings.size(), 2U);
}

TEST_F(MeasurementTest, TimeStampedFetchGivesTheFirstReadingAndItsStamp) {
    Waiting(1002);
    std::vector<double> skipped;
    // The count is understated once, 1001 instead of 1002, so the first fetch leaves exactly the
    // last reading behind. That one has index 1001: value 1001.5, stamped 1 s and 0.001 s.
    chassis_.answer_once(kDmmChannel, SettingRow(DmmSetting::kFifoCount).get, {.values = {Value::int32(1001)}});
    ASSERT_EQ(dmm_.Measurement->FetchMultiPoint(kNoLimit, skipped), 0);
    double reading = 0.0;
    double seconds = -1.0;
    double fraction = -1.0;
    ASSERT_EQ(dmm_.Measurement->FetchTimeStamped(kNoLimit, &reading, &seconds, &fraction), 0);
    EXPECT_EQ(reading, 1001.5);
    EXPECT_EQ(seconds, 1.0);
    EXPECT_EQ(fraction, 0.001);
}

// ---- Time budgets -----------------------------------------------------------------------------------------

struct BudgetCase {
    const char* name;
    // Milliseconds, whereas the waits in the batch requests are seconds.
    int32_t budget;
    std::vector<double> waits;  // seconds of each batch of an empty FIFO
};

void PrintTo(const BudgetCase& c, std::ostream* out) {
    *out << c.name;
}

// Each empty batch uses up its wait: 150000 ms gives 60 s, 60 s and then the 30 s that are left. A
// budget of 0 still sends one request, with no wait.
const BudgetCase kBudgets[] = {
    {"Immediate", 0, {0.0}},
    {"QuarterSecond", 250, {0.25}},
    {"TwoAndAHalfPerCallWaits", 150000, {60.0, 60.0, 30.0}},
};

class BudgetTest : public MeasurementTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(BudgetTest, AnEmptyFifoSpendsTheBudgetThenGivesTheMaxTimeCode) {
    double reading = -1.0;
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->Fetch(GetParam().budget, &reading); }), kMaxTimeExceeded);
    // When the time runs out the caller's variable keeps its old value.
    EXPECT_EQ(reading, -1.0);
    EXPECT_EQ(BatchWaits(), GetParam().waits);
}

INSTANTIATE_TEST_SUITE_P(Cases, BudgetTest, ::testing::ValuesIn(kBudgets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeasurementTest, ReadingsThatArrivedBeforeTheBudgetRanOutAreDelivered) {
    Waiting(3);
    // The count promises five readings but three are there. The first batch asks for 5 and gets 3,
    // the second asks for the missing 2 and gets none, and then the budget ends the fetch.
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kFifoCount).get, {.values = {Value::int32(5)}});
    std::vector<double> readings;
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->FetchMultiPoint(250, readings); }), kMaxTimeExceeded);
    // The readings are in the vector even though the call threw, so a caller that catches the code
    // can still use them.
    EXPECT_THAT(readings, ElementsAre(0.5, 1.5, 2.5));
    EXPECT_THAT(BatchCounts(), ElementsAre(5, 2));
}

TEST_F(MeasurementTest, TheSessionTimeoutIsBackAfterTheFetch) {
    ConnectionManager& connections = session().GetConnectionManager();
    StackTimeout before{};
    ASSERT_EQ(connections.GetTimeout(&before.seconds, &before.nanoseconds), 0);
    double reading = 0.0;
    // A budget of 0 on an empty FIFO makes the fetch fail, so the timeout has to be restored on
    // the error path too.
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->Fetch(0, &reading); }), kMaxTimeExceeded);
    StackTimeout after{};
    ASSERT_EQ(connections.GetTimeout(&after.seconds, &after.nanoseconds), 0);
    EXPECT_EQ(after.seconds, before.seconds);
    EXPECT_EQ(after.nanoseconds, before.nanoseconds);
}

// ---- Over range -------------------------------------------------------------------------------------------

TEST_F(MeasurementTest, AnOverRangeReadingIsDeliveredAsNaNWithAWarning) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> waiting{1.0, 2.0, nan, 4.0};
    fifo_.push(waiting);
    std::vector<double> readings;
    // Over range is a warning: it comes back as the result instead of being thrown, and the
    // reading after the NaN is delivered as well.
    EXPECT_EQ(dmm_.Measurement->FetchMultiPoint(kNoLimit, readings), kOverRange);
    ASSERT_EQ(readings.size(), 4U);
    // NaN compares unequal to itself, so this position needs isnan and the vectors cannot simply
    // be compared.
    EXPECT_TRUE(std::isnan(readings[2]));
    EXPECT_EQ(readings[3], 4.0);
    EXPECT_TRUE(dmm_.Measurement->IsOverRange(readings[2]));
    EXPECT_FALSE(dmm_.Measurement->IsOverRange(readings[3]));
}

// ---- Replies that do not hold together -------------------------------------------------------------------

std::vector<double> Reals(size_t count) {
    return std::vector<double>(count, 1.0);
}
std::vector<int32_t> Words(size_t count) {
    return std::vector<int32_t>(count, 0);
}

// Builds a batch reply from three independent array lengths, so a case can make them disagree. All
// readings are 1.0 and all stamps zero.
Reply Batch(size_t readings, size_t seconds, size_t nanoseconds) {
    return Reply{.values = {Value::real(0.0), Value::reals(Reals(readings)), Value::int32s(Words(seconds)),
                            Value::int32s(Words(nanoseconds))}};
}

struct MalformedCase {
    const char* name;
    // A function rather than a finished Reply, so that a case can adjust the reply, as the first
    // one does with its fault.
    std::function<Reply()> reply;  // the answer to the first batch request
    int32_t code;
};

void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << c.name;
}

const MalformedCase kMalformed[] = {
    {"LastArrayCutShort",
     [] {
         Reply reply = Batch(1, 1, 1);
         // Two bytes off the end cut through the single int32 of the last array, while the fields
         // before it stay whole.
         reply.fault.payload_delta = -2;
         return reply;
     },
     kStackDecodeFailed},
    {"CountBeyondThePayload",
     [] {
         // The integer stands where the length of the readings array belongs: it announces a
         // million readings and one follows.
         return Reply{.values = {Value::real(0.0), Value::int32(1'000'000), Value::real(1.0)}};
     },
     kStackDecodeFailed},
    {"NegativeCount",
     [] {
         // A negative length must be refused before it can be turned into a huge unsigned size.
         return Reply{.values = {Value::real(0.0), Value::int32(-5)}};
     },
     kStackDecodeFailed},
    // The answer to another batch request, which asked for more.
    {"MoreReadingsThanAsked", [] { return Batch(2, 2, 2); }, kStackResponseMismatch},
};

class MalformedTest : public MeasurementTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedTest, EndsInAnErrorWithNothingDelivered) {
    const Reply reply = GetParam().reply();
    // The reply is captured by value because the chassis keeps the handler longer than this
    // function's local lives.
    chassis_.handle(kDmmChannel, kOpDmmFetchReadings.opcode, [reply](const emulator::Request&) { return reply; });
    double reading = -1.0;
    double seconds = -1.0;
    double fraction = -1.0;
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->FetchTimeStamped(kNoLimit, &reading, &seconds, &fraction); }),
              GetParam().code);
    EXPECT_EQ(reading, -1.0);
    EXPECT_EQ(seconds, -1.0);
    EXPECT_EQ(fraction, -1.0);

    // The arrays start with one element each, so finding them empty shows that a failed fetch
    // clears old content.
    ReadingArrays out{{7.0}, {7.0}, {7.0}};
    // With a count of 1 the multipoint fetch also asks for one reading, which is what makes the
    // two readings of the last case too many here as well.
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kFifoCount).get, {.values = {Value::int32(1)}});
    EXPECT_EQ(ThrownCode([&] {
                  dmm_.Measurement->FetchMultiPointTimeStamped(kNoLimit, out.readings, out.seconds, out.fractions);
              }),
              GetParam().code);
    EXPECT_THAT(out.readings, IsEmpty());
    EXPECT_THAT(out.seconds, IsEmpty());
    EXPECT_THAT(out.fractions, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedTest, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

// A multipoint Read of 5000 readings asks for 2000, 2000 and 1000 in turn; the module's replies carry these many.
struct LargeBatchCase {
    const char* name;
    std::vector<size_t> replies;
    size_t kept;  // readings of the batches before the one that got too many
};

void PrintTo(const LargeBatchCase& c, std::ostream* out) {
    *out << c.name;
}

// In the first case 2500 exceeds the 2000 asked but not the 3000 still outstanding; in the second,
// 2000 exceeds the 1000 asked last. The limit to check is therefore the size of the current
// request.
const LargeBatchCase kLargeBatches[] = {
    // More than its batch asked, though no more than the fetch still wants.
    {"SecondBatch", {2000, 2500, 500}, 2000},
    // No more than any batch may ask for, but more than the last one did.
    {"LastBatch", {2000, 2000, 2000}, 4000},
};

class LargeBatchTest : public MeasurementTest, public ::testing::WithParamInterface<LargeBatchCase> {
protected:
    // Batch requests answered so far; the emulator calls a copy of the handler each time.
    std::atomic<size_t> answered_{0};
};

// A reply of more readings than its batch asked for answers another request: the fetch fails with the readings of
// the batches before it.
TEST_P(LargeBatchTest, IsNoAnswerOfItsBatch) {
    const LargeBatchCase& c = GetParam();
    // One trigger point times 5000 samples is the 5000 readings that the Read expects.
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kMultiPointCount).get, {.values = {Value::int32(1)}});
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kSampleCount).get, {.values = {Value::int32(5000)}});
    // The stamp arrays are empty because this Read hands out no time stamps. Asking for a fourth
    // batch would make at() throw, since each case lists three replies.
    chassis_.handle(kDmmChannel, kOpDmmFetchReadings.opcode,
                    [this, c](const emulator::Request&) { return Batch(c.replies.at(answered_++), 0, 0); });
    std::vector<double> readings;
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->ReadMultiPoint(kNoLimit, readings); }), kStackResponseMismatch);
    // The batch that was too large contributes nothing, not even the part that would have fitted:
    // 2000 are kept in the first case and 4000 in the second.
    EXPECT_EQ(readings.size(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, LargeBatchTest, ::testing::ValuesIn(kLargeBatches),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Readings the module handed out are kept -------------------------------------------------------------

// One batch reply to a fetch of `asked` readings: what reaches the caller's arrays and the fetch's result.
struct KeptCase {
    const char* name;
    // Served as the FIFO count, which the fetch turns into the size of its batch.
    int32_t asked;
    std::function<Reply()> reply;
    size_t readings;
    size_t stamps;
    int32_t code;
};

void PrintTo(const KeptCase& c, std::ostream* out) {
    *out << c.name;
}

// The number of stamps is the shorter of the two stamp arrays: 1 and 2 give 1, 2 and 0 give 0, 3
// and 2 give 2. The number of readings does not limit it, so one reading can come with two stamps.
// If the stamp arrays are absent altogether, the readings still arrive but the call reports an
// error.
const KeptCase kKept[] = {
    {"FewerSecondsThanReadings", 2, [] { return Batch(2, 1, 2); }, 2, 1, 0},
    {"FewerNanosecondsThanSeconds", 2, [] { return Batch(2, 2, 0); }, 2, 0, 0},
    {"MoreStampsThanReadings", 1, [] { return Batch(1, 3, 2); }, 1, 2, 0},
    {"ReplyEndsAfterTheReadings", 2,
     [] {
         return Reply{.values = {Value::real(0.0), Value::reals(Reals(2))}};
     },
     2, 0, kStackArgumentMismatch},
};

class KeptTest : public MeasurementTest, public ::testing::WithParamInterface<KeptCase> {
protected:
    void SetUp() override {
        // The base setup goes first so that the replies registered below have the last word for
        // their opcodes.
        MeasurementTest::SetUp();
        const Reply reply = GetParam().reply();
        chassis_.handle(kDmmChannel, kOpDmmFetchReadings.opcode, [reply](const emulator::Request&) { return reply; });
        chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kFifoCount).get,
                        {.values = {Value::int32(GetParam().asked)}});
    }
};

// Time stamps pair up as far as both arrays reach; the object face then checks the three lengths.
TEST_P(KeptTest, EveryReadingReachesTheCallerInOneBatch) {
    const KeptCase& c = GetParam();
    ReadingArrays out;
    EXPECT_EQ(ThrownCode([&] {
                  dmm_.Measurement->FetchMultiPointTimeStamped(kNoLimit, out.readings, out.seconds, out.fractions);
              }),
              c.code);
    EXPECT_EQ(out.readings.size(), c.readings);
    EXPECT_EQ(out.seconds.size(), c.stamps);
    EXPECT_EQ(out.fractions.size(), c.stamps);
    // The same reply is fetched again without time stamps: the readings and the code must be the
    // same, so a reply that ends early is reported even to a caller who wanted no stamps.
    std::vector<double> readings;
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->FetchMultiPoint(kNoLimit, readings); }), c.code);
    EXPECT_EQ(readings.size(), c.readings);
    // A batch beyond the count asked is never read as "whatever is waiting".
    EXPECT_THAT(BatchCounts(), ElementsAre(c.asked, c.asked));
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptTest, ::testing::ValuesIn(kKept),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeasurementTest, ASingleReadingWithoutItsTimeStampIsNotHandedOut) {
    // One reading and one nanosecond part but no second, so no complete stamp can be formed.
    chassis_.answer(kDmmChannel, kOpDmmFetchReadings.opcode, Batch(1, 0, 1));
    double reading = -1.0;
    double seconds = -1.0;
    double fraction = -1.0;
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->FetchTimeStamped(kNoLimit, &reading, &seconds, &fraction); }),
              kStackArgumentMismatch);
    // Unlike the multipoint fetch, which keeps its readings in such a case, the single fetch
    // writes none of its three outputs.
    EXPECT_EQ(reading, -1.0);
    EXPECT_EQ(seconds, -1.0);
    // Without time stamps the same batch gives its first reading.
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->Fetch(kNoLimit, &reading); }), 0);
    EXPECT_EQ(reading, 1.0);
    // Each of the two single fetches asks for exactly one reading.
    EXPECT_THAT(BatchCounts(), ElementsAre(1, 1));
}

// A count below zero means nothing is known to wait: the fetch asks for whatever the module has.
TEST_F(MeasurementTest, ANegativeFifoCountIsNeverAskedForAsABatch) {
    Waiting(3);
    // The -5 must not reach the module as a batch size; the three readings arrive through one
    // request for all that is waiting.
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kFifoCount).get, {.values = {Value::int32(-5)}});
    std::vector<double> readings;
    ASSERT_EQ(dmm_.Measurement->FetchMultiPoint(kNoLimit, readings), 0);
    EXPECT_THAT(readings, ElementsAre(0.5, 1.5, 2.5));
    EXPECT_THAT(BatchCounts(), ElementsAre(FifoReader::kAllWaiting));
}

// ---- Allocation failure -----------------------------------------------------------------------------------

int32_t RefusedSend(StackContext* context, int32_t channel, uint32_t opcode, const char* format,
                    ArgumentList arguments) {
    // Just the batch request fails. The others, such as the FIFO count before it, go out through
    // the normal send, so the exception strikes in the middle of the fetch.
    if (opcode == kOpDmmFetchReadings.opcode) throw std::bad_alloc();
    return send_request(context, channel, opcode, format, arguments);
}

// The session's state holds a pointer to this table, so it needs to outlive the test body;
// receiving is left as usual.
constexpr CommandWire kOutOfMemoryWire{RefusedSend, receive_response};

TEST_F(MeasurementTest, AnAllocationFailureIsReportedAndTheTimeoutPutBack) {
    StackTimeout before{};
    ConnectionManager& connections = session().GetConnectionManager();
    ASSERT_EQ(connections.GetTimeout(&before.seconds, &before.nanoseconds), 0);
    // Swapped in after the fixture has opened the session, so opening it is not affected.
    state().wire = &kOutOfMemoryWire;
    std::vector<double> readings;
    // The bad_alloc must not escape as it is: the caller sees the library's own code for it.
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->FetchMultiPoint(kNoLimit, readings); }), codes::kOutOfMemory);
    // The normal wire is back before the session is used again and closed.
    state().wire = &kStackWire;
    StackTimeout after{};
    ASSERT_EQ(connections.GetTimeout(&after.seconds, &after.nanoseconds), 0);
    // The exception left the fetch between changing the timeout and its normal end, so equality
    // shows that the restoring also runs while an exception unwinds.
    EXPECT_EQ(after.seconds, before.seconds);
}

}  // namespace
