#include "libquor/buffers/fifo_reader.h"

#include "libquor/session/driver_session.h"

namespace {

constexpr int32_t kMillisecondsPerSecond = 1000;
// Margin of the network timeout over the longest batch wait, for the reply to travel.
constexpr int32_t kReadTimeoutMarginSeconds = 5;

// The session's timeout as it was before the read; put back by Restore or, failing that, on destruction.
class SavedTimeout {
public:
    SavedTimeout(ConnectionManager& connections, int32_t seconds, int32_t nanoseconds)
        : connections_(connections), seconds_(seconds), nanoseconds_(nanoseconds) {}
    SavedTimeout(const SavedTimeout&) = delete;
    SavedTimeout& operator=(const SavedTimeout&) = delete;
    ~SavedTimeout() {
        if (!restored_) static_cast<void>(Restore());
    }

    [[nodiscard]] int32_t Restore() {
        restored_ = true;
        return connections_.SetTimeout(seconds_, nanoseconds_);
    }

private:
    ConnectionManager& connections_;
    const int32_t seconds_;
    const int32_t nanoseconds_;
    bool restored_ = false;
};

}  // namespace

FifoReader::FifoReader(DriverSession& session, int32_t perCallMilliseconds, int32_t toleratedCode)
    : session_(session),
      toleratedCode_(toleratedCode),
      perCallMilliseconds_(perCallMilliseconds),
      readTimeout_{perCallMilliseconds / kMillisecondsPerSecond + kReadTimeoutMarginSeconds, 0} {}

int32_t FifoReader::Remaining(int32_t count, int32_t fetched) {
    // More than asked ends the fetch: the count must not pass through kAllWaiting on its way down.
    if (count > 0) return fetched >= count ? 0 : count - fetched;
    // Whatever is waiting: the first batch that brings anything ends the fetch.
    return fetched > 0 ? kAllWaiting - 1 : count;
}

int32_t FifoReader::BatchWait(int32_t budget) const {
    // A budget below "no limit" has nothing left to wait.
    if (budget < kNoLimit) return 0;
    if (budget != kNoLimit && budget <= perCallMilliseconds_) return budget;
    return perCallMilliseconds_;
}

int32_t FifoReader::Read(int32_t count, int32_t budgetMilliseconds) {
    if (count == kAllWaiting) {
        int32_t waiting = 0;
        static_cast<void>(GetFifoCount(&waiting));
        // A count below zero from the module says nothing is waiting; it is never asked for as a batch size.
        if (waiting > 0) count = waiting;
    }

    ConnectionManager& connections = session_.GetConnectionManager();
    int32_t seconds = 0;
    int32_t nanoseconds = 0;
    int32_t result = connections.GetTimeout(&seconds, &nanoseconds);
    if (result < 0) return result;
    SavedTimeout saved(connections, seconds, nanoseconds);
    result = connections.SetTimeout(readTimeout_.seconds, readTimeout_.nanoseconds);
    if (result < 0) return result;  // contexts set before the failure get their timeout back all the same

    int32_t budget = budgetMilliseconds;
    do {
        const int32_t wait = BatchWait(budget);
        int32_t fetched = 0;
        result = FetchBatch(count, wait, &fetched);
        if (result >= 0 || result == toleratedCode_) count = Remaining(count, fetched);
        // A batch that brings nothing, timed out or not, spends its wait; otherwise a module that keeps answering
        // with no readings would hold the fetch past its budget.
        if (result == toleratedCode_ || (result >= 0 && fetched == 0)) {
            if (budget > 0) budget -= wait;
            result = (budget == kNoLimit || budget > 0) ? 0 : toleratedCode_;
        }
    } while ((count > 0 || count == kAllWaiting) && result >= 0);

    const int32_t restored = saved.Restore();
    return (result >= 0 && restored < 0) ? restored : result;
}
