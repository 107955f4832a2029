// The reply of a FIFO batch, through the real receive functions: the fetch command's own reply format (status,
// a double, the readings, then the whole seconds and the nanoseconds of their time stamps). Input: see
// fuzz_link.h.
#include "fuzz_link.h"
#include "libquor/buffers/received_array.h"
#include "libquor/libdmm/dmm_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr const CommandRow& kFetch = kOpDmmFetchReadings;
    return fuzz::RunExchanges(data, size, kFetch.opcode, [](StackContext* context, int32_t channel) {
        double unused = 0;
        ReceivedArray<double> readings;
        ReceivedArray<int32_t> seconds;
        ReceivedArray<int32_t> nanoseconds;
        static_cast<void>(
            receive_command(context, channel, kFetch.opcode, kFetch.reply, unused, readings, seconds, nanoseconds));
        static_cast<void>(readings.Elements());
    });
}
