#include "libquor/libdmm/dmm_fifo.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

#include "libquor/buffers/received_array.h"
#include "libquor/libdmm/dmm_commands.h"
#include "libquor/stack/command_pair.h"
#include "libquor/stack/stack_status.h"

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kNanosecondsPerSecond = 1e9;
constexpr uint32_t kBatchReply = ~kOpDmmFetchReadings.opcode;

// One batch reply; the arrays the receive allocated are released with it.
struct Batch {
    double unused = 0.0;
    ReceivedArray<double> readings;
    ReceivedArray<int32_t> seconds;
    ReceivedArray<int32_t> nanoseconds;
};

}  // namespace

void BatchReplyWatch::Start(const StackContext* context, int32_t channel) {
    channel_ = channel;
    mark_ = stray_reply_count(context, channel, kBatchReply);
}

bool BatchReplyWatch::Met(const StackContext* context) const {
    return Started() && stray_reply_count(context, channel_, kBatchReply) != mark_;
}

int32_t BatchReplyWatch::Displaced(StackContext* context) const {
    // Without the entry the displaced reply could answer the next batch request; the fetch fails either way.
    static_cast<void>(owe_displaced_reply(context, channel_, kOpDmmFetchReadings.opcode));
    return kStackResponseMismatch;
}

DmmFifo::DmmFifo(DriverSession& session, const ImpDmmState& state, std::vector<double>& readings, TimeStamps* stamps,
                 BatchReplyWatch& watch)
    : FifoReader(session, kPerCallMilliseconds, kMaxTimeExceeded),
      session_(session),
      wire_(*state.wire),
      dmmSlot_(state.dmmSlot),
      readings_(readings),
      stamps_(stamps),
      watch_(watch) {}

int32_t DmmFifo::FetchBatch(int32_t count, int32_t waitMilliseconds, int32_t* received) {
    StackContext* context = session_.GetConnectionManager().GetContext(0);
    // Signed: kAllWaiting goes out unchanged.
    const int32_t wanted = std::min(count, kMaxBatch);
    const double wait = waitMilliseconds / kMillisecondsPerSecond;
    const int32_t sent =
        send_command(wire_, context, dmmSlot_, kOpDmmFetchReadings.opcode, kOpDmmFetchReadings.request, wanted, wait);
    if (sent < 0) return sent;

    Batch batch;
    const int32_t result =
        receive_command(wire_, context, dmmSlot_, kOpDmmFetchReadings.opcode, kOpDmmFetchReadings.reply, batch.unused,
                        batch.readings, batch.seconds, batch.nanoseconds);
    // A batch reply that no batch could own showed up: an earlier batch may have taken it, or the reply it
    // displaced, in place of its own, so the readings collected so far may be out of place.
    if (!watch_.Started()) {
        watch_.Start(context, dmmSlot_);
    } else if (watch_.Met(context)) {
        return watch_.Displaced(context);
    }
    // Nothing can be trusted of a reply whose receive failed; what a reply held whole is kept, whatever its result.
    if (!batch.readings.Arrived()) return result;

    const std::span<const double> readings = batch.readings.Elements();
    // Signed: a request for all that waits takes any number.
    if (wanted >= 0 && readings.size() > static_cast<size_t>(wanted)) return watch_.Displaced(context);
    readings_.insert(readings_.end(), readings.begin(), readings.end());
    if (stamps_ != nullptr) AppendStamps(batch.seconds.Elements(), batch.nanoseconds.Elements());
    *received = static_cast<int32_t>(readings.size());

    const bool overRange = std::any_of(readings.begin(), readings.end(), [](double r) { return std::isnan(r); });
    return overRange && !is_error_status(result) ? kOverRange : result;
}

void DmmFifo::AppendStamps(std::span<const int32_t> seconds, std::span<const int32_t> nanoseconds) {
    // A second without its nanoseconds, or the other way round, is no time stamp.
    const size_t count = std::min(seconds.size(), nanoseconds.size());
    stamps_->seconds.insert(stamps_->seconds.end(), seconds.begin(), seconds.begin() + count);
    std::transform(nanoseconds.begin(), nanoseconds.begin() + count, std::back_inserter(stamps_->fractions),
                   [](int32_t n) { return n / kNanosecondsPerSecond; });
}

int32_t DmmFifo::GetFifoCount(int32_t* fifoCount) {
    StackContext* context = session_.GetConnectionManager().GetContext(0);
    const SettingCommands& row = SettingRow(DmmSetting::kFifoCount);
    if (send_command(wire_, context, dmmSlot_, row.get, GetRequestFormat(row)) != 0) return 0;
    static_cast<void>(receive_command(wire_, context, dmmSlot_, row.get, row.reply, *fifoCount));
    return 0;
}
