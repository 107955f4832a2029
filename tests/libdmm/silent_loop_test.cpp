// A program that calls the DMM in a loop through a silence of the module: the module performs every request but
// answers none for a run of calls, then answers again, with the late replies lost or sent in one burst before or
// during the next call. The first call after the silence returns the module's value of that moment, and so does
// every call after it, at once and without a re-init; a call whose every query is owed waits, unsent, for the late
// replies, and a call of another operation brings the link back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <thread>

#include "libquor/libdmm/dmm_resync_queries.h"
#include "libquor/stack/stack_internal.h"
#include "measurement_fixture.h"
#include "support/own_time.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;
using emulator::Reply;
using emulator::Value;

// Nothing comes while the module is silent: a budget of nothing times each call out at once.
constexpr StackTimeout kNoWait{0, 0};
// The calls after the silence expect data: a budget far beyond what their exchanges take on a busy machine, whose
// waits for the module's thread count as the caller's own time.
constexpr StackTimeout kDataBudget{30, 0};
constexpr auto kDataBudgetTime = 30s;
constexpr int32_t kNoLimit = -1;
// Calls after the first one that the module answers again.
constexpr int kLaterCalls = 3;

const uint32_t kRangeGet = SettingRow(DmmSetting::kRange).get;

// What becomes of the replies the module owes for the calls it left unanswered.
enum class Late : uint8_t {
    kLost,         // never sent: a module that lost them
    kBurstBefore,  // all sent at once, and arrived, before the next call
    kBurstDuring,  // all sent at once while the next call waits for its reply
};

// The calls of the loop, by their place in it.
enum class Loop : uint8_t {
    kGet,    // the range, read from the module
    kRead,   // a measurement started and its reading fetched
    kMixed,  // the two in turn
};

struct SilenceCase {
    const char* name;
    Loop loop;
    int silentCalls;
    Late late;
};

void PrintTo(const SilenceCase& c, std::ostream* out) {
    *out << c.name;
}

class SilentLoopTest : public MeasurementTest {
protected:
    void SetUp() override {
        MeasurementTest::SetUp();
        if (HasFatalFailure()) return;
        // Each answer is the module's value at the moment it got the request: a stale one shows.
        chassis_.handle(kDmmChannel, kRangeGet,
                        [this](const emulator::Request&) { return Reply{.values = {Value::real(++ranges_)}}; });
        // Each measurement replaces what the FIFO held with its one reading.
        chassis_.handle(kDmmChannel, kOpDmmInitiate.opcode, [this](const emulator::Request&) {
            fifo_.clear();
            const double reading = ++measurements_ + 0.5;
            fifo_.push(std::span(&reading, 1));
            return Reply{};
        });
    }

    void ShortenTimeout(StackTimeout timeout) {
        ASSERT_EQ(session().GetConnectionManager().SetTimeout(timeout.seconds, timeout.nanoseconds), 0);
    }

    // Whether call `call` of the loop is a get, else a Read.
    static bool IsGet(Loop loop, int call) { return loop == Loop::kGet || (loop == Loop::kMixed && call % 2 == 0); }

    // The module falls silent, `late` saying what becomes of the replies it owes.
    void Silence(Late late) {
        if (late == Late::kLost) {
            chassis_.stop_answering();
        } else {
            chassis_.hold_answers();
        }
    }

    // Call `call` of the loop, which must succeed with the module's value of the moment it answered.
    void CallAnswered(Loop loop, int call) {
        if (IsGet(loop, call)) {
            double range = 0.0;
            ASSERT_EQ(ThrownCode([&] { dmm_.get_Range(&range); }), 0) << "call " << call;
            EXPECT_EQ(range, ranges_.load()) << "call " << call;
        } else {
            double reading = 0.0;
            ASSERT_EQ(ThrownCode([&] { dmm_.Measurement->Read(kNoLimit, &reading); }), 0) << "call " << call;
            EXPECT_EQ(reading, measurements_.load() + 0.5) << "call " << call;
        }
    }

    // Call `call` of the loop, which the silent module leaves unanswered.
    void CallUnanswered(Loop loop, int call) {
        double value = 0.0;
        EXPECT_EQ(
            ThrownCode([&] { IsGet(loop, call) ? dmm_.get_Range(&value) : dmm_.Measurement->Read(kNoLimit, &value); }),
            kStackTimeout)
            << "call " << call;
    }

    StackChannel* DmmChannel() {
        const int32_t slot = state().dmmSlot;
        return stack_detail::channel_at(session().GetConnectionManager().GetContext(slot), slot);
    }

    // Whether every byte the module sent has arrived at the driver's connection, read or not.
    [[nodiscard]] bool AllArrived() {
        StackSocket* socket = DmmChannel()->socket;
        return WaitUntil(
            [&] { return socket->received_bytes + socket_arrived_bytes(socket) >= chassis_.sent_bytes(); });
    }

    std::atomic<int> ranges_{0};
    std::atomic<int> measurements_{0};
};

class SilenceTest : public SilentLoopTest, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(SilenceTest, TheFirstCallTheModuleAnswersGetsItsValueOfThatMoment) {
    const SilenceCase& c = GetParam();
    ShortenTimeout(kNoWait);
    Silence(c.late);
    int call = 0;
    for (; call < c.silentCalls; ++call) CallUnanswered(c.loop, call);

    ShortenTimeout(kDataBudget);
    std::jthread release;
    switch (c.late) {
        case Late::kLost:
            chassis_.resume_answering();
            break;
        case Late::kBurstBefore:
            chassis_.release_answers();
            ASSERT_TRUE(AllArrived());
            break;
        case Late::kBurstDuring:
            // Once the call's query and request are in, the module answers everything it owes in one burst.
            release = std::jthread([this, requests = chassis_.requests().size()] {
                static_cast<void>(chassis_.wait_for_requests(requests + 2, 30s));
                chassis_.release_answers();
            });
            break;
    }
    const OwnTime time;
    CallAnswered(c.loop, call++);
    release = {};
    for (int later = 0; later < kLaterCalls; ++later) CallAnswered(c.loop, call++);
    // Less than one budget for all of them: none waited its budget out.
    EXPECT_LT(time.Own(), kDataBudgetTime);
    EXPECT_TRUE(DmmChannel()->owed.empty());
    EXPECT_EQ(dmm_.Close(), 0);
}

const SilenceCase kSilences[] = {
    {"Get6Lost", Loop::kGet, 6, Late::kLost},
    {"Get7Lost", Loop::kGet, 7, Late::kLost},
    {"Get12Lost", Loop::kGet, 12, Late::kLost},
    {"Get30Lost", Loop::kGet, 30, Late::kLost},
    {"Get6BurstBefore", Loop::kGet, 6, Late::kBurstBefore},
    {"Get7BurstBefore", Loop::kGet, 7, Late::kBurstBefore},
    {"Get12BurstBefore", Loop::kGet, 12, Late::kBurstBefore},
    {"Get30BurstBefore", Loop::kGet, 30, Late::kBurstBefore},
    {"Get6BurstDuring", Loop::kGet, 6, Late::kBurstDuring},
    {"Get7BurstDuring", Loop::kGet, 7, Late::kBurstDuring},
    {"Get12BurstDuring", Loop::kGet, 12, Late::kBurstDuring},
    {"Get30BurstDuring", Loop::kGet, 30, Late::kBurstDuring},
    {"Read30Lost", Loop::kRead, 30, Late::kLost},
    {"Read30BurstBefore", Loop::kRead, 30, Late::kBurstBefore},
    {"Read12BurstDuring", Loop::kRead, 12, Late::kBurstDuring},
    {"Mixed30Lost", Loop::kMixed, 30, Late::kLost},
    {"Mixed30BurstBefore", Loop::kMixed, 30, Late::kBurstBefore},
    {"Mixed12BurstDuring", Loop::kMixed, 12, Late::kBurstDuring},
};

INSTANTIATE_TEST_SUITE_P(Loops, SilenceTest, ::testing::ValuesIn(kSilences),
                         [](const auto& info) { return info.param.name; });

// ---- Beyond the queries ----------------------------------------------------------------------------------------

// A get loop that a module leaves unanswered for as many calls as the channel has queries, the range get's own
// opcode not among those it can use: every opcode that could tell a late reply from an answer is owed.
constexpr int kSilentCallsThatSpendEveryQuery = static_cast<int>(kDmmResyncQueries.size());

class BeyondTheQueriesTest : public SilentLoopTest {
protected:
    void SetUp() override {
        SilentLoopTest::SetUp();
        if (HasFatalFailure()) return;
        ShortenTimeout(kNoWait);
    }

    // The module leaves that many get calls unanswered, `late` saying what becomes of their replies.
    void SpendEveryQuery(Late late) {
        Silence(late);
        for (int call = 0; call < kSilentCallsThatSpendEveryQuery; ++call) CallUnanswered(Loop::kGet, call);
        // The first call's request, then a query and a request for each other call.
        ASSERT_TRUE(chassis_.wait_for_requests(2 * kSilentCallsThatSpendEveryQuery - 1, 30s));
    }
};

// The next get could take a late reply for its answer, so it fails at once with the time-out, unsent, and leaves the
// connection as it is: a close reaches the module, which answers it, and waits for no reply it cannot tell from a
// late one.
TEST_F(BeyondTheQueriesTest, ACallOfTheOperationGivenUpOnFailsAtOnceUnsent) {
    SpendEveryQuery(Late::kLost);
    chassis_.resume_answering();
    ShortenTimeout(kDataBudget);
    const size_t sent = chassis_.requests().size();
    const OwnTime time;
    double range = 0.0;
    EXPECT_EQ(ThrownCode([&] { dmm_.get_Range(&range); }), kStackTimeout);
    EXPECT_EQ(chassis_.requests().size(), sent);
    EXPECT_EQ(dmm_.Close(), 0);
    EXPECT_LT(time.Own(), kDataBudgetTime);
    EXPECT_TRUE(Received(kDmmChannel, kOpScanClear.opcode));
    EXPECT_TRUE(Received(kDmmChannel, kOpSlotClose.opcode));
}

// Once the late replies have come, the get goes out as usual and gets its own answer.
TEST_F(BeyondTheQueriesTest, TheLateRepliesLetTheCallGoOut) {
    SpendEveryQuery(Late::kBurstBefore);
    chassis_.release_answers();
    ASSERT_TRUE(AllArrived());
    ShortenTimeout(kDataBudget);
    for (int call = 0; call <= kLaterCalls; ++call) CallAnswered(Loop::kGet, call);
    EXPECT_EQ(RequestsFor(kRangeGet).size(), static_cast<size_t>(kSilentCallsThatSpendEveryQuery + kLaterCalls + 1));
}

// A call of an operation no late reply can answer goes out alone and serves as the query; once the module answers it,
// nothing is owed, and the next get goes out without a query.
TEST_F(BeyondTheQueriesTest, ACallOfAnotherOperationBringsTheLinkBack) {
    SpendEveryQuery(Late::kLost);
    chassis_.resume_answering();
    ShortenTimeout(kDataBudget);
    chassis_.clear_requests();
    CallAnswered(Loop::kRead, 1);
    CallAnswered(Loop::kGet, 2);
    EXPECT_THAT(Opcodes(), ::testing::ElementsAre(kOpDmmInitiate.opcode, kOpDmmFetchReadings.opcode,
                                                  SettingRow(DmmSetting::kState).get, kRangeGet));
}

}  // namespace
