// The C face from several threads at once, released together: on two simulated sessions, attribute gets and sets,
// readings and error reads mixed; failed inits, each leaving its reason with its own thread under VI_NULL; and calls
// racing a close. The sanitizers watch the rest.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <latch>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "driver/errors/error_slot_test.h"
#include "ivic/QUORDmm.h"
#include "resource_name.h"
#include "session_error.h"
#include "support/wait_until.h"
#include "support/watchdog.h"

namespace {

// Drives the C functions from many threads and checks only what holds under every interleaving.
// OnThreadsAtOnce releases the workers of the first two tests through one latch; the third test
// makes its own threads, because its callers run until a call stops succeeding and the close must
// wait until each has succeeded once. Sessions that open are opened and closed by the main thread,
// which joins its workers before it judges the totals. Progress is reported to the fixture's
// watchdog after each round or close.
constexpr const char* kResource = "TCPIP0::127.0.0.1::INSTR";
constexpr int kThreads = 6;
constexpr int kRounds = 40;

// Runs `body(thread number)` on kThreads threads that start together.
template <typename Body>
void OnThreadsAtOnce(Body body) {
    // Counts the workers alone: the thread that starts them never arrives, so a count above the
    // number of threads would leave them all waiting.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The number is copied because the loop changes `t` while the thread runs; the latch and
        // the body may be references, as the joins below outlast their use.
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            body(t);
        });
    }
    for (std::thread& thread : threads) thread.join();
}

class CFaceThreadsTest : public ErrorSlotTest {
protected:
    // Progress is called from the worker threads, so it has to bear calls from several at once.
    const Watchdog watchdog_;
};

TEST_F(CFaceThreadsTest, ThreadsOnTwoSessionsMixAttributesReadingsAndErrors) {
    std::array<ViSession, 2> sessions{};
    for (ViSession& vi : sessions) {
        ASSERT_EQ(QUORDmm_InitWithOptions(ResourceName(kResource), VI_FALSE, VI_FALSE, "Simulate=True", &vi),
                  VI_SUCCESS);
    }
    OnThreadsAtOnce([&](int t) {
        // Threads 0, 2 and 4 share the first session and 1, 3 and 5 the second, so calls meet both
        // within a session and across the two.
        const ViSession vi = sessions[static_cast<std::size_t>(t) % sessions.size()];
        const ViReal64 delay = 0.01 * (t + 1);
        for (int round = 0; round < kRounds; ++round) {
            EXPECT_EQ(QUORDmm_SetAttributeViReal64(vi, "", QUORDMM_ATTR_TRIGGER_DELAY, delay), VI_SUCCESS);
            ViReal64 read = 0.0;
            EXPECT_EQ(QUORDmm_GetAttributeViReal64(vi, "", QUORDMM_ATTR_TRIGGER_DELAY, &read), VI_SUCCESS);
            // The exact value cannot be expected: thread 0 sets 0.01 but may read the 0.03 of
            // thread 2, which set it in between. Every delay is above zero, the initial value of
            // `read` is not.
            EXPECT_GT(read, 0.0) << "one of the delays the threads set";
            ViBoolean cache = VI_FALSE;
            EXPECT_EQ(QUORDmm_GetAttributeViBoolean(vi, "", IVI_ATTR_CACHE, &cache), VI_SUCCESS);
            // Size 0 with no buffer asks for the size needed, the terminating null included: 25
            // for the 24 characters of kResource.
            const ViStatus size = QUORDmm_GetAttributeViString(vi, "", IVI_ATTR_IO_RESOURCE_DESCRIPTOR, 0, nullptr);
            // ASSERT leaves only this thread's lambda, before a negative status could be cast to a
            // huge length.
            ASSERT_EQ(size, static_cast<ViStatus>(std::string(kResource).size() + 1));
            std::string resource(static_cast<std::size_t>(size), '\0');
            EXPECT_EQ(QUORDmm_GetAttributeViString(vi, "", IVI_ATTR_IO_RESOURCE_DESCRIPTOR, size, resource.data()),
                      VI_SUCCESS);
            // Compared as C strings, since `resource` also holds the terminator as its last
            // element and would differ from kResource as a std::string.
            EXPECT_STREQ(resource.c_str(), kResource);
            ViReal64 reading = 0.0;
            EXPECT_EQ(QUORDmm_Read(vi, 0, &reading), VI_SUCCESS);
            // A refusal and its record, which a thread on the same session may have read first.
            EXPECT_EQ(QUORDmm_SetAttributeViInt32(vi, "", IVIDMM_ATTR_FUNCTION, 6), IVI_ERROR_INVALID_VALUE);
            ViStatus code = VI_SUCCESS;
            ViChar text[256] = "";
            EXPECT_GE(QUORDmm_GetError(vi, &code, sizeof text, text), VI_SUCCESS);
            EXPECT_TRUE(code == VI_SUCCESS || code == IVI_ERROR_INVALID_VALUE) << code;
            watchdog_.Progress();
        }
    });
    for (const ViSession vi : sessions) EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
}

TEST_F(CFaceThreadsTest, AFailedInitLeavesItsReasonWithItsOwnThread) {
    OnThreadsAtOnce([this](int t) {
        // Each thread has a value of its own, bad0 to bad5, so a reason picked up from another
        // thread shows in the text.
        const std::string value = "bad" + std::to_string(t);
        const std::string options = "Simulate=True,Cache=" + value;
        for (int round = 0; round < kRounds; ++round) {
            // Starts as something other than VI_NULL, so that the check below proves the failed
            // init wrote it.
            ViSession vi = 1;
            EXPECT_EQ(QUORDmm_InitWithOptions(ResourceName(kResource), VI_FALSE, VI_FALSE, options.c_str(), &vi),
                      IVI_ERROR_BAD_OPTION_VALUE);
            EXPECT_EQ(vi, VI_NULL);
            EXPECT_EQ(TakeSessionError(VI_NULL),
                      (SessionError{IVI_ERROR_BAD_OPTION_VALUE,
                                    "QUORDmm: The '" + value + "' value in the option string is unknown."}));
            watchdog_.Progress();
        }
    });
}

// Calls on a session that another thread closes meanwhile answer as they do before the close or after it: with
// their own status or with the invalid-session status, never with another, while threads that call with handles
// that are no session keep being refused. Every status is counted.
TEST_F(CFaceThreadsTest, CallsRacingACloseAnswerAsBeforeItOrAfterIt) {
    constexpr int kCloses = 150;
    constexpr int kCallers = 3;
    std::mutex countsMutex;
    std::map<ViStatus, int> counts;
    // Each thread counts in its own map and merges once at its end; a lock around every call would
    // put the calls in line and hide the race.
    const auto count = [&](const std::map<ViStatus, int>& own) {
        std::lock_guard lock(countsMutex);
        for (const auto& [status, times] : own) counts[status] += times;
    };
    for (int close = 0; close < kCloses; ++close) {
        ViSession vi = VI_NULL;
        ASSERT_EQ(QUORDmm_InitWithOptions(ResourceName(kResource), VI_FALSE, VI_FALSE, "Simulate=True", &vi),
                  VI_SUCCESS);
        std::atomic<int> calling{0};
        std::atomic<bool> closed{false};
        std::vector<std::thread> callers;
        for (int caller = 0; caller < kCallers; ++caller) {
            callers.emplace_back([&] {
                std::map<ViStatus, int> own;
                // Ends at the first status that is not success, so each caller adds exactly one
                // such status to the counts.
                for (ViStatus status = VI_SUCCESS; status == VI_SUCCESS;) {
                    ViReal64 range = 0.0;
                    status = QUORDmm_GetAttributeViReal64(vi, "", QUORDMM_ATTR_RANGE, &range);
                    // Only a caller's first success raises `calling`, which therefore reaches
                    // kCallers when each has got through once.
                    if (++own[status] == 1 && status == VI_SUCCESS) ++calling;
                }
                count(own);
            });
        }
        std::thread unknown([&] {
            std::map<ViStatus, int> own;
            while (!closed) {
                ViReal64 range = 0.0;
                ++own[QUORDmm_GetAttributeViReal64(vi + 1000 + close, "", QUORDMM_ATTR_RANGE, &range)];
            }
            count(own);
        });
        // Without this wait the close could come before any call, and nothing would race it.
        ASSERT_TRUE(WaitUntil([&] { return calling == kCallers; }));
        EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
        // Set after the close has returned, so the calls with unknown handles go on throughout it.
        closed = true;
        for (std::thread& caller : callers) caller.join();
        unknown.join();
        watchdog_.Progress();
    }
    std::ostringstream seen;
    for (const auto& [status, times] : counts)
        seen << std::hex << " 0x" << static_cast<uint32_t>(status) << ": " << std::dec << times;
    for (const auto& [status, times] : counts) {
        EXPECT_TRUE(status == VI_SUCCESS || status == IVI_ERROR_INVALID_SESSION_HANDLE) << seen.str();
    }
    // The callers account for 150 * 3 = 450 refusals, one each per close; the unknown handles add
    // a varying number, hence a lower bound.
    EXPECT_GE(counts[IVI_ERROR_INVALID_SESSION_HANDLE], kCloses * kCallers) << seen.str();
}

}  // namespace
