// The IVI-C rule for handing text to a caller's buffer of `size` bytes.
#pragma once

#include <string_view>

#include "platform/ivisession/ivic_types.h"

// 0 when the whole text and its terminator were written, else the size the text needs with its terminator.
// A null buffer or size 0 receives nothing; a negative size is the caller's word that the buffer is large
// enough; a smaller size receives the first size - 1 bytes and a terminator (a multi-byte character may be cut).
[[nodiscard]] ViInt32 CopyTextToBuffer(std::string_view text, ViChar* buffer, ViInt32 size) noexcept;
