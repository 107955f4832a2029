// Draining a module's reading FIFO in batches within an overall time budget.
//
// Each batch request tells the module how long it may wait for readings, so while the batches run every
// context of the session gets a network timeout longer than the longest batch wait; the previous timeout is
// restored on every way out of Read.
#pragma once

#include <cstdint>

#include "libquor/stack/stack.h"

class DriverSession;

class FifoReader {
public:
    static constexpr int32_t kAllWaiting = -1;  // count: whatever the FIFO holds
    static constexpr int32_t kNoLimit = -1;     // budget: no time limit

    // `toleratedCode` is the status with which a batch reports that its wait ran out.
    FifoReader(DriverSession& session, int32_t perCallMilliseconds, int32_t toleratedCode);
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;
    virtual ~FifoReader() = default;

    // Fetches `count` readings (kAllWaiting: those waiting now, or the first batch that brings any) within
    // `budgetMilliseconds` (kNoLimit, or 0 for one batch without waiting). Only batches that bring nothing
    // spend the budget; once it is spent the result is the tolerated code.
    [[nodiscard]] int32_t Read(int32_t count, int32_t budgetMilliseconds);

protected:
    // Fetches up to `count` readings (kAllWaiting: whatever the module gives), letting the module wait at most
    // `milliseconds`; `fetched` receives how many arrived.
    [[nodiscard]] virtual int32_t FetchBatch(int32_t count, int32_t milliseconds, int32_t* fetched) = 0;
    // The number of readings waiting.
    [[nodiscard]] virtual int32_t GetFifoCount(int32_t* count) = 0;

private:
    // The module-side wait of the next batch.
    int32_t BatchWait(int32_t budget) const;
    // The count still wanted after a batch brought `fetched` readings; the fetch goes on while it is above 0 or
    // kAllWaiting.
    static int32_t Remaining(int32_t count, int32_t fetched);

    DriverSession& session_;
    const int32_t toleratedCode_;
    const int32_t perCallMilliseconds_;
    const StackTimeout readTimeout_;
};
