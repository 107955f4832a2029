// Replies of counted arrays, through the real receive functions: "%4 %a1 %a2 %a4 %a8 %a84" into arrays the
// receive allocates, then "%4 %a4" into a caller's buffer of a fixed capacity. Input: see fuzz_link.h.
#include <array>

#include "fuzz_link.h"
#include "libquor/buffers/received_array.h"

namespace {

constexpr uint32_t kOpcode = 0x00020002;
constexpr int32_t kCapacity = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int exchanges = 0;
    return fuzz::RunExchanges(data, size, kOpcode, [&exchanges](StackContext* context, int32_t channel) {
        if (exchanges++ % 2 == 0) {
            ReceivedArray<uint8_t> bytes;
            ReceivedArray<int16_t> halves;
            ReceivedArray<int32_t> words;
            ReceivedArray<double> doubles;
            ReceivedArray<double> split;
            static_cast<void>(receive_command(context, channel, kOpcode, "%4 %a1 %a2 %a4 %a8 %a84", bytes, halves,
                                              words, doubles, split));
            return;
        }
        std::array<int32_t, kCapacity> buffer{};
        int32_t status = 0;
        int32_t count = kCapacity;
        int32_t* elements = buffer.data();
        int32_t reply = channel;
        static_cast<void>(receive_response(context, &reply, ~kOpcode, "%4 %a4", &status, &count, &elements));
        if (elements != buffer.data()) abort();
    });
}
