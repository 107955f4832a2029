/*
 * Fills the calling thread's single COM error slot and empties it again. Publishing builds the
 * object through ICreateErrorInfo and hands over its IErrorInfo side. Taking reads the description
 * back, so a second take finds nothing until something is published again.
 */
#include "driver/errors/error_object.h"

#include "platform/com/error_info.h"
#include "platform/com/progid.h"
#include "platform/com/task_memory.h"
#include "platform/com/text_conversion.h"

HRESULT PublishErrorObject(HRESULT hr, std::string_view description, const GUID& guid, const CLSID& source,
                           DWORD helpContext, const OLECHAR* helpFile) {
    // Worked out before anything can fail, so both exits return it: 0 becomes DISP_E_EXCEPTION,
    // while a success code such as 1 stays 1.
    const HRESULT result = hr == S_OK ? DISP_E_EXCEPTION : hr;
    const std::u16string wide = Utf16FromUtf8(description);
    ICreateErrorInfo* create = nullptr;
    if (FAILED(CreateErrorInfo(&create))) return result;
    create->SetGUID(guid);
    LPOLESTR progId = nullptr;
    if (SUCCEEDED(ProgIDFromCLSID(source, &progId))) {
        create->SetSource(progId);
        CoTaskMemFree(progId);
    }
    if (helpContext != 0 && helpFile != nullptr) {
        create->SetHelpContext(helpContext);
        create->SetHelpFile(helpFile);
    }
    create->SetDescription(wide.c_str());
    IErrorInfo* info = nullptr;
    if (SUCCEEDED(create->QueryInterface(&info))) {
        SetErrorInfo(0, info);
        // SetErrorInfo holds its own reference, so the ones from QueryInterface and
        // CreateErrorInfo are both given back.
        info->Release();
    }
    create->Release();
    return result;
}

std::string TakeErrorDescription() {
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return {};
    std::string text;
    BSTR description = nullptr;
    if (SUCCEEDED(info->GetDescription(&description))) text = Utf8FromUtf16(BstrView(description));
    // Runs after a failed read too; SysFreeString accepts null.
    SysFreeString(description);
    info->Release();
    return text;
}
