// The reply of a batch of the reading FIFO, through the real receive functions: the fetch command's own reply
// format (status, a double, the readings, then the whole seconds and the nanoseconds of their time stamps), every
// reading and stamp checked against the module's bytes. Batches of thousands of readings take frames far beyond
// the receive ring. Input: see fuzz_link.h.
#include "fuzz_link.h"
#include "libquor/buffers/received_array.h"
#include "libquor/libdmm/dmm_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr const CommandRow& kFetch = kOpDmmFetchReadings;
    return fuzz::RunExchanges(data, size, kFetch.opcode, [](const fuzz::Exchange& exchange) {
        constexpr double kPreset = -1.25;
        double value = kPreset;
        ReceivedArray<double> readings;
        ReceivedArray<int32_t> seconds;
        ReceivedArray<int32_t> nanoseconds;
        const int32_t result = receive_command(exchange.Context(), exchange.Channel(), kFetch.opcode, kFetch.reply,
                                               value, readings, seconds, nanoseconds);

        const fuzz::Reply reply = exchange.OwnReply();
        fuzz::BodyReader reader(reply.body);
        int32_t status = 0;
        double sentValue = 0;
        std::vector<double> sentReadings;
        std::vector<int32_t> sentSeconds;
        std::vector<int32_t> sentNanoseconds;
        const bool whole = reader.Value(status) && reader.Value(sentValue) && reader.Array(sentReadings) &&
                           reader.Array(sentSeconds) && reader.Array(sentNanoseconds);
        const auto same = [&] {
            return fuzz::Same(value, sentValue) && fuzz::Same(readings.Elements(), sentReadings) &&
                   fuzz::Same(seconds.Elements(), sentSeconds) && fuzz::Same(nanoseconds.Elements(), sentNanoseconds);
        };
        const bool preset = value == kPreset && readings.Elements().empty() && seconds.Elements().empty() &&
                            nanoseconds.Elements().empty();
        fuzz::CheckReply(reply, result, whole, status, same, preset);
    });
}
