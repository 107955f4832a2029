// The DMM's reading FIFO drained under FifoReader::Read: each batch asks the module for at most kMaxBatch
// readings with their time stamps and appends them, in arrival order, to the arrays the fetch was given.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "libquor/buffers/fifo_reader.h"
#include "libquor/libdmm/imp_dmm_state.h"
#include "libquor/session/driver_session.h"
#include "libquor/stack/status.h"

// Where the time stamps of a fetch go: whole seconds, and the fraction of a second (0 up to 1).
struct TimeStamps {
    std::vector<double>& seconds;
    std::vector<double>& fractions;
};

class DmmFifo : public FifoReader {
public:
    // A reply of kMaxBatch readings with their time stamps still fits one frame.
    static constexpr int32_t kMaxBatch = 2000;
    // The longest the module may wait within one batch request.
    static constexpr int32_t kPerCallMilliseconds = 60000;
    // The module's answer to a batch whose wait ran out; also the result of a fetch whose budget is spent.
    static constexpr int32_t kMaxTimeExceeded = status_code(0x80020001);
    // A batch that carried an over-range reading (a NaN) and no error.
    static constexpr int32_t kOverRange = status_code(0x00020001);

    // Readings go to `readings`, their time stamps to `stamps` unless it is null; both only grow.
    DmmFifo(DriverSession& session, const ImpDmmState& state, std::vector<double>& readings, TimeStamps* stamps);

protected:
    // Every reading of a reply that was received is appended, also more than were asked; time stamps pair up
    // whole seconds with nanoseconds as far as both arrays reach, so their number may differ from the readings'.
    // A reply cut short keeps what it held and gives 0xBAAD002C. A batch after the first that finds a batch reply
    // that no batch could own appends nothing and gives 0xBAAD0026.
    [[nodiscard]] int32_t FetchBatch(int32_t count, int32_t waitMilliseconds, int32_t* received) override;
    // Always 0: a failed exchange leaves the count as the reader preset it.
    [[nodiscard]] int32_t GetFifoCount(int32_t* fifoCount) override;

private:
    void AppendStamps(std::span<const int32_t> seconds, std::span<const int32_t> nanoseconds);

    DriverSession& session_;
    const CommandWire& wire_;
    const int32_t dmmSlot_;
    std::vector<double>& readings_;
    TimeStamps* stamps_;
    bool batchExchanged_ = false;
};
