// The scan-list encoder: scan entries, runs of repetitions and data blocks become entry words (scan_word.h)
// that go to the module in blocks of up to 2048 words with the scan-list write command.
//
// Uploads are pipelined: each block is sent without waiting for its reply; the user collects the replies
// with receive_scan_list_replies, during the upload or after the final flush.
#pragma once

#include <cstdint>

#include "libquor/buffers/scan_word.h"
#include "libquor/buffers/word_buffer.h"
#include "libquor/session/system_commands.h"
#include "libquor/stack/stack.h"

// Request: the entry words of one block. Reply: status.
inline constexpr CommandRow kOpWriteScanList{OP_WRITE_SCAN_LIST, "OP_WRITE_SCAN_LIST", "%a4", "%4"};

namespace utils {

class scanBuffer : public buffer {
public:
    static constexpr int32_t kCapacity = 8192;  // 2048 words per request

    scanBuffer();

    // The context (not owned) and slot handle that the blocks go to; set before the first block is written.
    void SetTarget(StackContext* context, int32_t channel) {
        context_ = context;
        channel_ = channel;
    }

    // Emits the pending run, then writes what is buffered.
    [[nodiscard]] int32_t flush() override;

    // One entry of `count` (1..255) with value byte `value` (0..255). A negative value or a count of 0 or less
    // adds nothing; a value or count above 255 is refused with 0xBAAD0023 and adds nothing.
    [[nodiscard]] int32_t AddEntry(int32_t value, int32_t count, bool last, bool a, bool b, bool c);
    // A header word, then the `count` data words unchanged; refused as AddEntry, and nothing for null words.
    [[nodiscard]] int32_t AddBlock(int32_t value, int32_t count, const uint32_t* words, bool last, bool a, bool b,
                                   bool c);
    // Adds count + 1 repetitions to the pending run (a change of flags emits the run first); with `last` the
    // run is emitted and the final word appended.
    [[nodiscard]] int32_t AddRepeat(int32_t count, bool last, bool a, bool b, bool c);
    // Writes the pending run as repetition words: a word with value byte V stands for V + 1 repetitions.
    [[nodiscard]] int32_t EmitRepeats();

    // Blocks sent whose replies have not been collected.
    int32_t PendingReplies() const { return pendingReplies_; }
    void RepliesCollected(int32_t count) { pendingReplies_ -= count; }

protected:
    // Sends one block without reading its reply.
    [[nodiscard]] int32_t write(const uint8_t* bytes, int32_t length) override;

private:
    [[nodiscard]] int32_t AppendEntryWord(int32_t value, int32_t count, const ScanWordFlags& flags);

    StackContext* context_ = nullptr;
    int32_t channel_ = -1;
    int32_t pendingReplies_ = 0;
    int32_t sequence_ = kScanSequenceStart;
    int64_t run_ = kNoRun;  // repetitions of the pending run minus one; wide so that long runs cannot overflow
    ScanWordFlags runFlags_;

    static constexpr int64_t kNoRun = -1;
};

// Collects `count` scan-list write replies from any channel: 0, or the last failure met (a receive code,
// 0xBAAD002C for a reply of another shape, a negative status). Every reply is read; warnings are dropped.
[[nodiscard]] int32_t receive_scan_list_replies(StackContext* context, int32_t count);

}  // namespace utils
