// Replies of counted arrays, through the real receive functions: "%4 %a1 %a2 %a4 %a8 %a84" into arrays the
// receive allocates, then "%4 %a4" into a caller's buffer of a fixed capacity, each element and count checked
// against the module's bytes. Input: see fuzz_link.h.
#include <algorithm>
#include <array>

#include "fuzz_link.h"
#include "libquor/buffers/received_array.h"

namespace {

constexpr uint32_t kOpcode = 0x00020002;
constexpr int32_t kCapacity = 8;
constexpr int32_t kPreset = 0x5A5A5A5A;

void Allocated(const fuzz::Exchange& exchange) {
    ReceivedArray<uint8_t> bytes;
    ReceivedArray<int16_t> halves;
    ReceivedArray<int32_t> words;
    ReceivedArray<double> doubles;
    ReceivedArray<double> split;
    const int32_t result = receive_command(exchange.Context(), exchange.Channel(), kOpcode, "%4 %a1 %a2 %a4 %a8 %a84",
                                           bytes, halves, words, doubles, split);

    const fuzz::Reply reply = exchange.OwnReply();
    fuzz::BodyReader reader(reply.body);
    int32_t status = 0;
    std::vector<uint8_t> sentBytes;
    std::vector<int16_t> sentHalves;
    std::vector<int32_t> sentWords;
    std::vector<double> sentDoubles;
    std::vector<double> sentSplit;
    const bool whole = reader.Value(status) && reader.Array(sentBytes) && reader.Array(sentHalves) &&
                       reader.Array(sentWords) && reader.Array(sentDoubles) && reader.Array(sentSplit, 0, true);
    const auto same = [&] {
        return fuzz::Same(bytes.Elements(), sentBytes) && fuzz::Same(halves.Elements(), sentHalves) &&
               fuzz::Same(words.Elements(), sentWords) && fuzz::Same(doubles.Elements(), sentDoubles) &&
               fuzz::Same(split.Elements(), sentSplit);
    };
    const bool preset = bytes.Elements().empty() && halves.Elements().empty() && words.Elements().empty() &&
                        doubles.Elements().empty() && split.Elements().empty();
    fuzz::CheckReply(reply, result, whole, status, same, preset);
}

// The buffer is written no further than the count that arrived, and never past its capacity (a count beyond it
// is refused).
void IntoBuffer(const fuzz::Exchange& exchange) {
    std::array<int32_t, kCapacity + 1> buffer{};
    buffer.fill(kPreset);
    int32_t status = 0;
    int32_t count = kCapacity;
    int32_t* elements = buffer.data();
    int32_t replyChannel = exchange.Channel();
    const int32_t fields =
        receive_response(exchange.Context(), &replyChannel, ~kOpcode, "%4 %a4", &status, &count, &elements);
    fuzz::Expect(elements == buffer.data(), "the caller's buffer was replaced");
    fuzz::Expect(buffer[kCapacity] == kPreset, "written past the capacity");

    const fuzz::Reply reply = exchange.OwnReply();
    fuzz::BodyReader reader(reply.body);
    int32_t sentStatus = 0;
    std::vector<int32_t> sent;
    const bool whole = reader.Value(sentStatus) && reader.Array(sent, kCapacity);
    const bool untouched = std::all_of(buffer.begin(), buffer.end(), [](int32_t e) { return e == kPreset; });
    // The plain receive counts the fields that arrived: a reply that ends between two fields is no failure, and
    // once its status word arrived, it is this reply's.
    const char* mismatch = nullptr;
    if (whole) {
        const bool same = count == static_cast<int32_t>(sent.size()) && status == sentStatus &&
                          std::equal(sent.begin(), sent.end(), buffer.begin()) &&
                          std::all_of(buffer.begin() + count, buffer.end(), [](int32_t e) { return e == kPreset; });
        if (fields != 3 || !same) mismatch = "the count and elements of a whole reply";
    } else if (fields >= 3 || (fields > 0 && status != sentStatus)) {
        mismatch = "a reply cut short read as whole";
    }
    fuzz::Judge(reply, mismatch, fields, status == 0 && count == kCapacity && untouched);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int exchanges = 0;
    return fuzz::RunExchanges(data, size, kOpcode, [&exchanges](const fuzz::Exchange& exchange) {
        if (exchanges++ % 2 == 0) {
            Allocated(exchange);
        } else {
            IntoBuffer(exchange);
        }
    });
}
