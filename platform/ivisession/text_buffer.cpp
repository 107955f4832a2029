/*
 * Fills a caller's fixed buffer with text and tells whether it all fitted.
 */
#include "platform/ivisession/text_buffer.h"

#include <algorithm>
#include <cstdint>
#include <limits>

ViInt32 CopyTextToBuffer(std::string_view text, ViChar* buffer, ViInt32 size) noexcept {
    const auto needed = static_cast<ViInt32>(
        std::min<std::size_t>(text.size() + 1, static_cast<std::size_t>(std::numeric_limits<ViInt32>::max())));
    if (buffer == nullptr || size == 0) return needed;
    const bool fits = size < 0 || size >= needed;
    // "hello" into size 4: needed is 6, so 3 bytes and the terminator are written and 6 is
    // returned.
    const std::size_t written = fits ? text.size() : static_cast<std::size_t>(size - 1);
    std::copy_n(text.data(), written, buffer);
    buffer[written] = '\0';
    return fits ? 0 : needed;
}
