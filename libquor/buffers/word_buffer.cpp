/*
 * Gathers small appends into blocks of at most capacity_ bytes and passes them to the derived
 * class's write. The sink is called when an append does not fit or on flush, so bytes that exactly
 * fill the buffer wait there until then. The base destructor writes nothing, so flush has to come
 * first.
 */
#include "libquor/buffers/word_buffer.h"

#include <cstring>

namespace utils {

namespace {
constexpr int32_t kWordSize = sizeof(uint32_t);
}  // namespace

buffer::buffer(int32_t capacity) : capacity_(capacity) {}

int32_t buffer::flush() {
    return WriteBuffered();
}

int32_t buffer::WriteBuffered() {
    if (fill_ <= 0) return 0;
    const int32_t result = write(data_.get(), fill_);
    if (result < 0) return result;
    fill_ = 0;
    return 0;
}

int32_t buffer::Append(const void* bytes, int32_t length) {
    if (!data_) data_ = std::make_unique<uint8_t[]>(static_cast<size_t>(capacity_));
    const auto* source = static_cast<const uint8_t*>(bytes);
    // With capacity 8 and 6 bytes held, appending 20 writes blocks of 6, 8 and 8 and buffers the
    // last 4.
    if (length > capacity_ - fill_) {
        const int32_t result = WriteBuffered();
        if (result < 0) return result;
        while (length > capacity_) {
            const int32_t written = write(source, capacity_);
            if (written < 0) return written;
            source += capacity_;
            length -= capacity_;
        }
    }
    if (length > 0) {
        std::memcpy(data_.get() + fill_, source, static_cast<size_t>(length));
        fill_ += length;
    }
    return 0;
}

int32_t buffer::AppendWord(uint32_t word) {
    return Append(&word, kWordSize);
}

int32_t buffer::AppendWords(const uint32_t* words, int32_t count) {
    return Append(words, count * kWordSize);
}

}  // namespace utils
