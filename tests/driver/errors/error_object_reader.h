// Reads the calling thread's COM error object the way a COM client would, emptying the slot.
#pragma once

#include <string>

#include "driver/errors/error_object.h"
#include "platform/com/error_info.h"
#include "platform/com/text_conversion.h"

struct PublishedError {
    bool present = false;
    std::string description;
    std::string source;
    std::string helpFile;
    DWORD helpContext = 0;
    GUID guid{};
};

inline PublishedError TakePublishedError() {
    PublishedError error;
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return error;
    error.present = true;
    auto text = [](HRESULT (IErrorInfo::*get)(BSTR*), IErrorInfo* from) {
        BSTR value = nullptr;
        (from->*get)(&value);
        std::string narrow = Utf8FromUtf16(BstrView(value));
        SysFreeString(value);
        return narrow;
    };
    error.description = text(&IErrorInfo::GetDescription, info);
    error.source = text(&IErrorInfo::GetSource, info);
    error.helpFile = text(&IErrorInfo::GetHelpFile, info);
    info->GetHelpContext(&error.helpContext);
    info->GetGUID(&error.guid);
    info->Release();
    return error;
}

// Leaves an error object with `description` on the thread, as a failed inner call would.
inline void LeaveErrorObject(std::string_view description) {
    PublishErrorObject(E_FAIL, description, GUID_NULL, GUID_NULL, 0, nullptr);
}
