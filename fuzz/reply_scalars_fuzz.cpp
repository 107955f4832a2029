// Replies of scalars of every size, through the real receive functions: frame headers, the operation header
// and an argument frame decoded by "%4 %1 %2 %4 %8 %84" (status, a byte, 16 and 32 bits, a double whole and as
// two halves), each value checked against the module's bytes. Input: see fuzz_link.h.
#include "fuzz_link.h"

namespace {

constexpr uint32_t kOpcode = 0x00020001;

struct Scalars {
    uint8_t byte = 0x5A;
    int16_t half = 0x1234;
    int32_t word = 0x12345678;
    double whole = 1.5;
    double halves = 2.5;

    bool operator==(const Scalars& other) const {
        return byte == other.byte && half == other.half && word == other.word && fuzz::Same(whole, other.whole) &&
               fuzz::Same(halves, other.halves);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::RunExchanges(data, size, kOpcode, [](const fuzz::Exchange& exchange) {
        Scalars received;
        const int32_t result =
            receive_command(exchange.Context(), exchange.Channel(), kOpcode, "%4 %1 %2 %4 %8 %84", received.byte,
                            received.half, received.word, received.whole, received.halves);

        const fuzz::Reply reply = exchange.OwnReply();
        fuzz::BodyReader reader(reply.body);
        int32_t status = 0;
        Scalars sent;
        const bool whole = reader.Value(status) && reader.Value(sent.byte) && reader.Value(sent.half) &&
                           reader.Value(sent.word) && reader.Value(sent.whole) && reader.Halves(sent.halves);
        fuzz::CheckReply(
            reply, result, whole, status, [&] { return received == sent; }, received == Scalars{});
    });
}
