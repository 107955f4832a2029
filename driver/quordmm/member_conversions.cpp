#include "driver/quordmm/member_conversions.h"

#include <climits>
#include <new>
#include <string_view>

#include "platform/com/text_conversion.h"

namespace detail {

std::string NarrowText(BSTR text) {
    std::u16string_view wide = BstrView(text);
    wide = wide.substr(0, wide.find(u'\0'));
    // The converter refuses empty input: the empty text needs no conversion.
    if (wide.empty()) return {};
    if (wide.size() > static_cast<std::size_t>(INT_MAX)) throw TextNotConverted{};
    const int wideLength = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(CP_THREAD_ACP, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (size <= 0) throw TextNotConverted{};
    std::string narrow(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(CP_THREAD_ACP, 0, wide.data(), wideLength, narrow.data(), size, nullptr, nullptr) != size) {
        throw TextNotConverted{};
    }
    return narrow;
}

BSTR NewBstr(std::string_view text, UINT codePage) {
    const std::string_view narrow = text.substr(0, text.find('\0'));
    if (narrow.size() > static_cast<std::size_t>(INT_MAX)) throw TextNotConverted{};
    const int narrowLength = static_cast<int>(narrow.size());
    const int size = narrow.empty() ? 0 : MultiByteToWideChar(codePage, 0, narrow.data(), narrowLength, nullptr, 0);
    if (!narrow.empty() && size <= 0) throw TextNotConverted{};
    BSTR wide = SysAllocStringLen(nullptr, static_cast<UINT>(size));
    if (wide == nullptr) throw std::bad_alloc();
    if (size > 0 && MultiByteToWideChar(codePage, 0, narrow.data(), narrowLength, wide, size) != size) {
        SysFreeString(wide);
        throw TextNotConverted{};
    }
    return wide;
}

}  // namespace detail
