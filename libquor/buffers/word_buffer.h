// A fixed-capacity byte buffer that hands full blocks to a sink (`write`), used to stream words to a module.
#pragma once

#include <cstdint>
#include <memory>

namespace utils {

class buffer {
public:
    explicit buffer(int32_t capacity);
    buffer(const buffer&) = delete;
    buffer& operator=(const buffer&) = delete;

    // Writes what is buffered; 0 or the write's failure (the bytes then stay buffered).
    [[nodiscard]] virtual int32_t flush();
    virtual ~buffer() = default;

    // Buffers the bytes, writing full blocks on the way; a block larger than the capacity goes to the sink
    // straight from `bytes`. A failing write is returned at once.
    [[nodiscard]] int32_t Append(const void* bytes, int32_t length);
    [[nodiscard]] int32_t AppendWord(uint32_t word);
    [[nodiscard]] int32_t AppendWords(const uint32_t* words, int32_t count);

    // Drops the buffered bytes without writing them.
    void Discard() { fill_ = 0; }

    int32_t Fill() const { return fill_; }

protected:
    // The sink: takes one block of bytes; 0 or a failure code.
    [[nodiscard]] virtual int32_t write(const uint8_t* bytes, int32_t length) = 0;

private:
    // The base flush; Append uses it rather than a derived flush, which may append words of its own.
    [[nodiscard]] int32_t WriteBuffered();

    std::unique_ptr<uint8_t[]> data_;  // allocated at the first append
    const int32_t capacity_;
    int32_t fill_ = 0;
};

}  // namespace utils
