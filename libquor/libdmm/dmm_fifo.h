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

// What a fetch learns of replies to its batch requests that none of its batches could own (from a module that
// sent one twice, say), as the stack counts them on the DMM's channel. From the first batch's reply on, any that
// shows up before the fetch ends (a Read's fetch ends with the module's state query) means a batch may have taken
// a reply that was not its own: the copy, or the reply before its own.
class BatchReplyWatch {
public:
    // Counts from now on.
    void Start(const StackContext* context, int32_t channel);
    [[nodiscard]] bool Started() const { return channel_ >= 0; }
    // Whether one showed up since Start; never before it.
    [[nodiscard]] bool Met(const StackContext* context) const;
    // A batch took a reply that was not its own: the reply it displaced may still come, and is owed on the channel
    // as one given up on, so that it answers nothing and the next request waits for no reply before its own. The
    // fetch's result: 0xBAAD0026.
    [[nodiscard]] int32_t Displaced(StackContext* context) const;

private:
    int32_t channel_ = -1;
    int32_t mark_ = 0;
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

    // Readings go to `readings`, their time stamps to `stamps` unless it is null; both only grow. `watch` starts
    // with the first batch's reply, to be asked once more by whatever closes the fetch.
    DmmFifo(DriverSession& session, const ImpDmmState& state, std::vector<double>& readings, TimeStamps* stamps,
            BatchReplyWatch& watch);

protected:
    // Every reading of a reply that was received is appended; time stamps pair up whole seconds with nanoseconds
    // as far as both arrays reach, so their number may differ from the readings'. A reply cut short keeps what it
    // held and gives 0xBAAD002C. A reply of more readings than asked, and one to a batch after the first when the
    // watch met a reply no batch could own, are no answers of this batch: nothing is appended, and 0xBAAD0026.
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
    BatchReplyWatch& watch_;
};
