// A text argument of a call as a BSTR made from UTF-8, freed after it.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/bstr.h"
#include "platform/com/text_conversion.h"

class BstrArgument {
public:
    explicit BstrArgument(std::string_view text) {
        const std::u16string wide = Utf16FromUtf8(text);
        text_ = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    }
    BstrArgument(const BstrArgument&) = delete;
    BstrArgument& operator=(const BstrArgument&) = delete;
    ~BstrArgument() { SysFreeString(text_); }
    BSTR get() const { return text_; }

private:
    BSTR text_;
};
