/*
 * Encodes scan entries, data blocks and repetitions into words and sends them block by block,
 * leaving the replies for later. Repetitions gather in `run_`, and entries, blocks and `flush`
 * emit that run first, so the words keep the order of the calls. Each block sent raises
 * `pendingReplies_`; `receive_scan_list_replies` does not lower it, so its caller reports the
 * number through `RepliesCollected`.
 */
#include "libquor/buffers/scan_buffer.h"

namespace utils {

namespace {

constexpr int32_t kWordSize = sizeof(uint32_t);
constexpr int32_t kRunWordSpan = 256;        // repetitions one word with V = 255 stands for
constexpr int32_t kWriteScanListFields = 2;  // the word count and the words
constexpr int32_t kAnyChannel = -1;

bool SameRunFlags(const ScanWordFlags& x, const ScanWordFlags& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c;
}

}  // namespace

scanBuffer::scanBuffer() : buffer(kCapacity) {}

int32_t scanBuffer::write(const uint8_t* bytes, int32_t length) {
    const int32_t count = length / kWordSize;
    const int32_t sent =
        send_request(context_, channel_, kOpWriteScanList.opcode, kOpWriteScanList.request, &count, &bytes);
    if (sent < 0) return sent;
    if (!stack_detail::field_count_matches(sent, kWriteScanListFields)) return kStackArgumentMismatch;
    ++pendingReplies_;
    return 0;
}

int32_t scanBuffer::flush() {
    const int32_t result = EmitRepeats();
    if (result < 0) return result;
    return buffer::flush();
}

int32_t scanBuffer::AppendEntryWord(int32_t value, int32_t count, const ScanWordFlags& flags) {
    uint32_t word = 0;
    const int32_t encoded = EncodeScanWord(&sequence_, value, value, count, flags, &word);
    if (encoded < 0) return encoded;
    return AppendWord(word);
}

int32_t scanBuffer::AddEntry(int32_t value, int32_t count, bool last, bool a, bool b, bool c) {
    if (value < 0 || count <= 0) return 0;
    if (value > kScanByteMax || count > kScanByteMax) return kStackBadDataSize;
    const int32_t emitted = EmitRepeats();
    if (emitted < 0) return emitted;
    return AppendEntryWord(value, count, {.single = true, .last = last, .a = a, .b = b, .c = c});
}

int32_t scanBuffer::AddBlock(int32_t value, int32_t count, const uint32_t* words, bool last, bool a, bool b, bool c) {
    if (value < 0 || count <= 0 || words == nullptr) return 0;
    if (value > kScanByteMax || count > kScanByteMax) return kStackBadDataSize;
    const int32_t emitted = EmitRepeats();
    if (emitted < 0) return emitted;
    // Only the header takes a sequence number; the data words that follow are not encoded.
    const int32_t header = AppendEntryWord(value, count, {.single = false, .last = last, .a = a, .b = b, .c = c});
    if (header < 0) return header;
    return AppendWords(words, count);
}

int32_t scanBuffer::AddRepeat(int32_t count, bool last, bool a, bool b, bool c) {
    if (count < 0) return 0;
    const ScanWordFlags flags{.a = a, .b = b, .c = c};
    if (run_ != kNoRun && !SameRunFlags(flags, runFlags_)) {
        const int32_t emitted = EmitRepeats();
        if (emitted < 0) return emitted;
    }
    if (run_ == kNoRun) {
        run_ = count;
        runFlags_ = flags;
    } else {
        // `run_` is one less than the repetitions it stands for, hence the extra 1: a count of 2
        // (3 repetitions) followed by another 2 gives 5, which stands for 6.
        run_ += static_cast<int64_t>(count) + 1;
    }
    if (!last) return 0;
    // The final word stands for the last repetition, so the run gives one up. For a lone count of
    // 0 this makes `run_` equal to `kNoRun`, and the final word alone is written.
    --run_;
    const int32_t emitted = EmitRepeats();
    if (emitted < 0) return emitted;
    return AppendEntryWord(0, 0, {.single = false, .last = true, .a = a, .b = b, .c = c});
}

int32_t scanBuffer::EmitRepeats() {
    if (run_ < 0) return 0;
    const int64_t n = run_;
    const ScanWordFlags flags = runFlags_;
    // Cleared before the words are appended, so a run whose append fails is not emitted again.
    run_ = kNoRun;
    runFlags_ = {};
    // For n = 600, two words with value 255 stand for 512 repetitions and one with value 88 for
    // 89, together n + 1 = 601.
    for (int64_t whole = n / kRunWordSpan; whole > 0; --whole) {
        const int32_t appended = AppendEntryWord(kScanByteMax, 0, flags);
        if (appended < 0) return appended;
    }
    return AppendEntryWord(static_cast<int32_t>(n % kRunWordSpan), 0, flags);
}

int32_t receive_scan_list_replies(StackContext* context, int32_t count) {
    int32_t result = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t status = detail::ReceiveCommand(context, kAnyChannel, kOpWriteScanList);
        if (status < 0) result = status;
    }
    return result;
}

}  // namespace utils
