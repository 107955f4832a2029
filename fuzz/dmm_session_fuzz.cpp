// A whole DMM session against a module whose replies are the input (dmm_session.h says what the session does,
// scripted_module.h how a reply is scripted). Input: one byte of peer behaviour (bits 0-5: the most bytes one
// receive takes, 0 for no limit; bit 6: once the replies are spent the module closes, else it falls silent),
// one byte of session options (SessionOption), then the replies.
#include "dmm_session.h"
#include "fuzz_support.h"
#include "scripted_module.h"

namespace {

constexpr uint8_t kChunkMask = 0x3F;
constexpr uint8_t kCloses = 0x40;
constexpr size_t kPreamble = 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kPreamble) return 0;
    fuzz::ScriptedModule module(fuzz::Text(data + kPreamble, size - kPreamble), data[0] & kChunkMask,
                                (data[0] & kCloses) != 0);
    static_cast<void>(fuzz::RunDmmSession("127.0.0.9", data[1]));
    return 0;
}
