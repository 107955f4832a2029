// Replies of texts, through the real receive functions: "%4 %a1" into a text the receive allocates, into a
// caller's text of a fixed capacity, and into the library's received text. Input: see fuzz_link.h.
#include <cstring>
#include <string>

#include "fuzz_link.h"
#include "libquor/buffers/received_text.h"

namespace {

constexpr uint32_t kOpcode = 0x0002002E;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int exchanges = 0;
    return fuzz::RunExchanges(data, size, kOpcode, [&exchanges](StackContext* context, int32_t channel) {
        switch (exchanges++ % 3) {
            case 0: {
                char* text = nullptr;
                static_cast<void>(receive_command(context, channel, kOpcode, "%4 %a1", text));
                if (text != nullptr && std::strlen(text) > static_cast<size_t>(kMaxFramePayload)) abort();
                free_received_array(text);
                break;
            }
            case 1: {
                char buffer[] = "preset";
                char* text = buffer;
                static_cast<void>(receive_command(context, channel, kOpcode, "%4 %a1", text));
                if (text != buffer || std::strlen(buffer) >= sizeof buffer) abort();
                break;
            }
            default: {
                ReceivedText text;
                static_cast<void>(receive_command(context, channel, kOpcode, "%4 %a1", text));
                static_cast<void>(text.Text());
                break;
            }
        }
    });
}
