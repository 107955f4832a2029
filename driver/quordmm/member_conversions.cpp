/*
 * Converts text between BSTRs and narrow strings in two passes: one call measures the result, a
 * second fills a buffer of exactly that size. In both directions the text ends at its first NUL. A
 * conversion that fails or changes size between the passes throws TextNotConverted.
 */
#include "driver/quordmm/member_conversions.h"

#include <climits>
#include <new>
#include <string_view>

#include "platform/com/text_conversion.h"

namespace detail {

std::u16string_view TextOf(BSTR text) {
    const std::u16string_view wide = BstrView(text);
    // Without a NUL, find gives npos and substr keeps the whole view; "AB\0C" becomes "AB".
    return wide.substr(0, wide.find(u'\0'));
}

std::size_t NarrowLength(std::u16string_view text) {
    // The converter refuses empty input: the empty text needs no conversion.
    if (text.empty()) return 0;
    if (text.size() > static_cast<std::size_t>(INT_MAX)) throw TextNotConverted{};
    const int size =
        WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0) throw TextNotConverted{};
    return static_cast<std::size_t>(size);
}

// The length must come from NarrowLength for the same text; no terminator is written, since the
// source length is explicit.
void NarrowInto(std::u16string_view text, char* narrow, std::size_t length) {
    if (text.empty()) return;
    const auto size = static_cast<int>(length);
    if (WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), narrow, size, nullptr,
                            nullptr) != size) {
        throw TextNotConverted{};
    }
}

std::string NarrowText(BSTR text) {
    const std::u16string_view wide = TextOf(text);
    std::string narrow(NarrowLength(wide), '\0');
    NarrowInto(wide, narrow.data(), narrow.size());
    return narrow;
}

BSTR NewBstr(std::string_view text, UINT codePage) {
    const std::string_view narrow = text.substr(0, text.find('\0'));
    if (narrow.size() > static_cast<std::size_t>(INT_MAX)) throw TextNotConverted{};
    const int narrowLength = static_cast<int>(narrow.size());
    const int size = narrow.empty() ? 0 : MultiByteToWideChar(codePage, 0, narrow.data(), narrowLength, nullptr, 0);
    if (!narrow.empty() && size <= 0) throw TextNotConverted{};
    // Empty text yields an allocated zero-length BSTR, not null; the caller frees the result.
    BSTR wide = SysAllocStringLen(nullptr, static_cast<UINT>(size));
    if (wide == nullptr) throw std::bad_alloc();
    if (size > 0 && MultiByteToWideChar(codePage, 0, narrow.data(), narrowLength, wide, size) != size) {
        // No owner holds the raw BSTR yet, so throwing first would leak it.
        SysFreeString(wide);
        throw TextNotConverted{};
    }
    return wide;
}

}  // namespace detail
