#include "ivic/argument_conversions.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "driver/quordmm/member_conversions.h"
#include "ivic/status_mapping.h"
#include "platform/ivisession/text_buffer.h"

ComBstr ToBstr(ViConstString text, UINT codePage) {
    return ComBstr(text == nullptr ? nullptr : detail::NewBstr(text, codePage));
}

ComBstr OptionsToBstr(ViConstString text) {
    if (text == nullptr) return ComBstr();
    const std::u16string wide = Utf16KeepingBytes(text);
    if (wide.size() > static_cast<std::size_t>(INT_MAX)) throw detail::TextNotConverted{};
    BSTR options = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (options == nullptr) throw std::bad_alloc();
    return ComBstr(options);
}

ViInt32 CopyBstrToBuffer(BSTR text, ViChar* buffer, ViInt32 size) {
    const std::u16string_view wide = detail::TextOf(text);
    const std::size_t length = detail::NarrowLength(wide);
    // A text that fits with its terminator is narrowed straight into the buffer; a size asked for, or a text cut
    // short, takes the rule's own way through a narrow copy.
    if (buffer != nullptr && (size < 0 || static_cast<std::size_t>(size) > length)) {
        detail::NarrowInto(wide, buffer, length);
        buffer[length] = '\0';
        return 0;
    }
    return CopyTextToBuffer(detail::NarrowText(text), buffer, size);
}

ViInt32 CopyComBstrToBuffer(const ComBstr& text, ViChar* buffer, ViInt32 size) {
    return CopyBstrToBuffer(text.get(), buffer, size);
}

ViStatus CopySafeArrayToBuffer(SAFEARRAY* array, ViInt32 size, ViReal64 buffer[], ViInt32* count) {
    if (buffer == nullptr) return kUnmappedStatus;
    if (count != nullptr) *count = 0;
    // A negative size tells nothing of the buffer's real size: nothing can be copied safely.
    if (size < 0) return kUnmappedStatus;
    if (array == nullptr) return VI_SUCCESS;
    LONG upperBound = 0;
    if (FAILED(SafeArrayGetUBound(array, 1, &upperBound))) return kUnmappedStatus;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) return kUnmappedStatus;
    const int64_t readings = std::max<int64_t>(int64_t{upperBound} + 1, 0);
    const auto copied = static_cast<ViInt32>(std::min<int64_t>(size, readings));
    std::copy_n(static_cast<const double*>(data), copied, buffer);
    if (count != nullptr) *count = copied;
    return FAILED(SafeArrayUnaccessData(array)) ? kUnmappedStatus : VI_SUCCESS;
}
