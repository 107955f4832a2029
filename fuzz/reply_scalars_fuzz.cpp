// Replies of scalars of every size, through the real receive functions: frame headers, the operation header
// and an argument frame decoded by "%4 %1 %2 %4 %8 %84" (status, a byte, 16 and 32 bits, a double whole and as
// two halves). Input: see fuzz_link.h.
#include "fuzz_link.h"

namespace {

constexpr uint32_t kOpcode = 0x00020001;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::RunExchanges(data, size, kOpcode, [](StackContext* context, int32_t channel) {
        uint8_t byte = 0;
        int16_t half = 0;
        int32_t word = 0;
        double whole = 0;
        double halves = 0;
        static_cast<void>(
            receive_command(context, channel, kOpcode, "%4 %1 %2 %4 %8 %84", byte, half, word, whole, halves));
    });
}
