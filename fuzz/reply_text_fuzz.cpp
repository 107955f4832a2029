// Replies of texts, through the real receive functions: "%4 %a1" into a text the receive allocates, into a
// caller's text of a fixed capacity, and into the library's received text, each checked against the module's
// bytes. Input: see fuzz_link.h.
#include <cstring>
#include <string>

#include "fuzz_link.h"
#include "libquor/buffers/received_text.h"

namespace {

constexpr uint32_t kOpcode = 0x0002002E;
constexpr char kPreset[] = "preset";
constexpr int32_t kPresetCapacity = sizeof kPreset;

// The text's bytes as the module sent them, the status word first.
struct SentText {
    explicit SentText(const fuzz::Reply& reply, int32_t capacity = 0) {
        fuzz::BodyReader reader(reply.body);
        whole = reader.Value(status) && reader.Array(bytes, capacity);
    }
    std::string Bytes() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

    int32_t status = 0;
    std::vector<uint8_t> bytes;
    bool whole = false;
};

// An allocated text holds every byte that arrived and is terminated after them.
void Allocated(const fuzz::Exchange& exchange) {
    char* text = nullptr;
    const int32_t result = receive_command(exchange.Context(), exchange.Channel(), kOpcode, "%4 %a1", text);
    const fuzz::Reply reply = exchange.OwnReply();
    const SentText sent(reply);
    const std::string expected = sent.Bytes();
    // Asked only of a text taken from this reply, which holds as many bytes as were sent.
    const auto same = [&] {
        return expected.empty() ? text == nullptr
                                : text != nullptr && std::memcmp(text, expected.data(), expected.size()) == 0 &&
                                      text[expected.size()] == '\0';
    };
    fuzz::CheckReply(reply, result, sent.whole, sent.status, same, text == nullptr);
    free_received_array(text);
}

// A caller's text takes a count up to its capacity, and is cut to stay terminated within it.
void IntoCallersText(const fuzz::Exchange& exchange) {
    char buffer[kPresetCapacity + 1];
    std::memcpy(buffer, kPreset, sizeof kPreset);
    buffer[kPresetCapacity] = 'X';
    char* text = buffer;
    const int32_t result = receive_command(exchange.Context(), exchange.Channel(), kOpcode, "%4 %a1", text);
    fuzz::Expect(text == buffer && buffer[kPresetCapacity] == 'X', "the caller's text replaced or overrun");
    fuzz::Expect(std::strlen(buffer) < kPresetCapacity, "the caller's text is not terminated");

    const fuzz::Reply reply = exchange.OwnReply();
    const SentText sent(reply, kPresetCapacity);
    std::string expected = sent.Bytes();
    if (expected.size() == kPresetCapacity) expected.pop_back();
    const auto same = [&] {
        return std::memcmp(buffer, expected.data(), expected.size()) == 0 && buffer[expected.size()] == '\0';
    };
    fuzz::CheckReply(reply, result, sent.whole, sent.status, same, std::strcmp(buffer, kPreset) == 0);
}

// The library's text reads up to the first zero that arrived.
void Received(const fuzz::Exchange& exchange) {
    ReceivedText text;
    const int32_t result = receive_command(exchange.Context(), exchange.Channel(), kOpcode, "%4 %a1", text);
    const fuzz::Reply reply = exchange.OwnReply();
    const SentText sent(reply);
    const std::string bytes = sent.Bytes();
    fuzz::CheckReply(
        reply, result, sent.whole, sent.status,
        [&] { return text.Text() == bytes.substr(0, std::strlen(bytes.c_str())); }, !text.Arrived());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int exchanges = 0;
    return fuzz::RunExchanges(data, size, kOpcode, [&exchanges](const fuzz::Exchange& exchange) {
        switch (exchanges++ % 3) {
            case 0:
                Allocated(exchange);
                break;
            case 1:
                IntoCallersText(exchange);
                break;
            default:
                Received(exchange);
                break;
        }
    });
}
