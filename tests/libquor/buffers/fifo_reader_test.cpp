/*
 * Checks how FifoReader::Read splits a read into batches, spends its wait budget and handles the
 * stack timeout around them. A scripted subclass stands in for the module: Read calls its
 * FetchBatch, which logs the count and wait it was asked for, samples the timeout of both contexts
 * and plays the next scripted result. The tests then compare that log with the expected calls and
 * look at the contexts again, since the session's own timeout must be back however the read ended.
 */
#include "libquor/buffers/fifo_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "libquor/session/driver_session.h"
#include "libquor/stack/stack_status.h"

namespace {

using ::testing::ElementsAreArray;

// The longest wait of a single batch, in milliseconds; longer budgets are split into several
// batches.
constexpr int32_t kPerCall = 60000;
// The result code the reader is told to tolerate: a batch ending with it does not end the read
// while budget is left. Read also returns it when the budget runs out before the count is reached.
constexpr int32_t kTolerated = static_cast<int32_t>(0x80020001);
constexpr int32_t kFailure = -5;
// Answers a batch beyond the script. No case expects this code, so a read that asks too often
// fails visibly instead of looping.
constexpr int32_t kScriptEnded = -99;
constexpr StackTimeout kSessionTimeout{7, 0};
constexpr StackTimeout kReadTimeout{65, 0};  // the per-call wait plus a margin
// More than one context, so that a timeout set or restored on the first alone is noticed.
constexpr int32_t kContexts = 2;

bool operator==(const StackTimeout& a, const StackTimeout& b) {
    return a.seconds == b.seconds && a.nanoseconds == b.nanoseconds;
}

// One scripted answer: what FetchBatch returns, and how many readings it reports through its out
// parameter.
struct Batch {
    int32_t result;
    int32_t fetched;
};

// What FetchBatch was asked.
struct Call {
    int32_t count;
    int32_t wait;
    bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << "{count " << call.count << ", wait " << call.wait << "}";
}

// A FIFO whose batches answer from a script and record what they were asked, and the timeout every context
// had meanwhile.
class ScriptedFifo : public FifoReader {
public:
    // The script is taken by value because FetchBatch consumes it, while the table of cases stays
    // intact. The session is held by reference and must outlive the reader.
    ScriptedFifo(DriverSession& session, std::deque<Batch> script, int32_t waiting = 0, int32_t perCall = kPerCall)
        : FifoReader(session, perCall, kTolerated), session_(session), script_(std::move(script)), waiting_(waiting) {}

    std::vector<Call> calls;
    std::vector<StackTimeout> timeoutsDuringBatches;
    bool throwInBatch = false;

protected:
    int32_t FetchBatch(int32_t count, int32_t milliseconds, int32_t* fetched) override {
        // Logged before the throw and the end-of-script check, so a batch that fails either way
        // still shows up in calls.
        calls.push_back({count, milliseconds});
        for (int32_t i = 0; i < kContexts; ++i) {
            StackTimeout timeout{};
            get_stack_timeout(session_.GetConnectionManager().GetContext(i), &timeout);
            timeoutsDuringBatches.push_back(timeout);
        }
        if (throwInBatch) throw std::bad_alloc();
        if (script_.empty()) return kScriptEnded;
        const Batch batch = script_.front();
        script_.pop_front();
        *fetched = batch.fetched;
        return batch.result;
    }
    int32_t GetFifoCount(int32_t* count) override {
        *count = waiting_;
        return 0;
    }

private:
    DriverSession& session_;
    std::deque<Batch> script_;
    const int32_t waiting_;
};

class FifoReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Contexts without connections are enough to carry timeouts.
        session_.GetSettings().simulate = true;
        ConnectionManager& connections = session_.GetConnectionManager();
        ASSERT_EQ(
            connections.Connect({SlotRecord("", kModuleTypeDmm, 1)}, ConnectionManager::kSkipTypeCheck, kContexts), 0);
        // Seven seconds differ from the 65 of a read, so a timeout that was not put back shows up.
        ASSERT_EQ(connections.SetTimeout(kSessionTimeout.seconds, kSessionTimeout.nanoseconds), 0);
    }

    void ExpectSessionTimeoutBack() {
        for (int32_t i = 0; i < kContexts; ++i) {
            StackTimeout timeout{};
            get_stack_timeout(session_.GetConnectionManager().GetContext(i), &timeout);
            EXPECT_TRUE(timeout == kSessionTimeout) << "context " << i << ": " << timeout.seconds << " s";
        }
    }

    DriverSession session_;
};

struct ReadCase {
    const char* name;
    int32_t count;
    int32_t budget;
    // Matters when the count is kAllWaiting: 7 waiting readings turn into a request for 7, while
    // with none waiting kAllWaiting itself is passed on to the batch.
    int32_t waiting;  // what GetFifoCount answers
    std::deque<Batch> script;
    int32_t expected;
    std::vector<Call> calls;
};

std::ostream& operator<<(std::ostream& out, const ReadCase& c) {
    return out << c.name;
}

// Delivered readings lower the next count: 10 stays 10 after an empty batch, then 4, 4 and 2
// readings leave 6, 2 and 0. Batches that bring nothing lower the budget by their wait: 150000 ms
// is spent as 60000, 60000 and 30000. A delivering batch costs nothing, so a budget of 1000 is
// offered in full three times. When a finite budget is gone, the result is kTolerated, even if the
// last batch itself returned 0.
const ReadCase kReadCases[] = {
    {"no_budget_one_batch_without_waiting", 1, 0, 0, {{kTolerated, 0}}, kTolerated, {{1, 0}}},
    {"no_limit_repeats_until_the_count_is_reached",
     10,
     FifoReader::kNoLimit,
     0,
     {{kTolerated, 0}, {0, 4}, {0, 4}, {0, 2}},
     0,
     {{10, kPerCall}, {10, kPerCall}, {6, kPerCall}, {2, kPerCall}}},
    {"a_finite_budget_is_spent_by_timed_out_batches",
     1,
     150000,
     0,
     {{kTolerated, 0}, {kTolerated, 0}, {kTolerated, 0}},
     kTolerated,
     {{1, kPerCall}, {1, kPerCall}, {1, 30000}}},
    {"batches_that_deliver_cost_nothing", 10, 1000, 0, {{0, 4}, {0, 4}, {0, 2}}, 0, {{10, 1000}, {6, 1000}, {2, 1000}}},
    {"all_waiting_takes_the_fifo_count", FifoReader::kAllWaiting, 0, 7, {{0, 7}}, 0, {{7, 0}}},
    {"all_waiting_on_an_empty_fifo_ends_with_the_first_delivery",
     FifoReader::kAllWaiting,
     FifoReader::kNoLimit,
     0,
     {{kTolerated, 0}, {0, 3}},
     0,
     {{FifoReader::kAllWaiting, kPerCall}, {FifoReader::kAllWaiting, kPerCall}}},
    {"another_failure_ends_the_read",
     5,
     FifoReader::kNoLimit,
     0,
     {{0, 2}, {kFailure, 0}},
     kFailure,
     {{5, kPerCall}, {3, kPerCall}}},
    // A budget below "no limit" has nothing to wait, rather than a negative wait at the module.
    {"a_budget_below_no_limit_waits_nothing", 1, -5, 0, {{kTolerated, 0}}, kTolerated, {{1, 0}}},
    // Batches that end without error but bring nothing are charged their wait like timed-out ones.
    {"empty_batches_spend_a_finite_budget", 1, 100000, 0, {{0, 0}, {0, 0}}, kTolerated, {{1, kPerCall}, {1, 40000}}},
    {"an_empty_batch_without_budget_ends_the_read", 1, 0, 0, {{0, 0}}, kTolerated, {{1, 0}}},
    {"a_timed_out_batch_with_readings_lowers_the_count",
     10,
     FifoReader::kNoLimit,
     0,
     {{kTolerated, 4}, {0, 6}},
     0,
     {{10, kPerCall}, {6, kPerCall}}},
};

class FifoRead : public FifoReaderTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(FifoRead, BatchesWithinTheBudgetUnderTheReadTimeout) {
    const ReadCase& c = GetParam();
    ScriptedFifo fifo(session_, c.script, c.waiting);
    EXPECT_EQ(fifo.Read(c.count, c.budget), c.expected);
    EXPECT_THAT(fifo.calls, ElementsAreArray(c.calls));
    // The stack timeout is the same 65 s whatever the batch waits, even for a wait of 0. The loop
    // would pass on an empty list, but the expected calls above rule that out.
    for (const StackTimeout& timeout : fifo.timeoutsDuringBatches) EXPECT_TRUE(timeout == kReadTimeout);
    ExpectSessionTimeoutBack();
}

INSTANTIATE_TEST_SUITE_P(Reads, FifoRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The exception passes through Read to the caller, so the timeout has to be restored while the
// stack unwinds, not just on the normal return path. The empty script plays no part, as the batch
// throws before looking at it.
TEST_F(FifoReaderTest, TimeoutIsRestoredWhenABatchThrows) {
    ScriptedFifo fifo(session_, {});
    fifo.throwInBatch = true;
    EXPECT_THROW(static_cast<void>(fifo.Read(1, FifoReader::kNoLimit)), std::bad_alloc);
    ExpectSessionTimeoutBack();
}

TEST_F(FifoReaderTest, AReadTimeoutThatCannotBeSetEndsTheReadBeforeAnyBatch) {
    // A per-call wait of -20000 ms stays negative even with the 5 s margin added, and the stack
    // refuses such a timeout. The script holds a batch that would satisfy the read, so the empty
    // call log proves that the read stopped before fetching.
    ScriptedFifo fifo(session_, {{0, 1}}, 0, -20000);
    EXPECT_EQ(fifo.Read(1, FifoReader::kNoLimit), kStackBadTime);
    EXPECT_TRUE(fifo.calls.empty());
    ExpectSessionTimeoutBack();
}

}  // namespace
