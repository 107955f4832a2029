#include "driver/framework/driver.h"
#include "platform/com/text_conversion.h"

HRESULT CDriver::StartTrace() {
    BSTR identifier = nullptr;
    HRESULT hr = get_Identifier(&identifier);
    if (FAILED(hr)) return hr;
    std::string prefix;
    try {
        prefix = Utf8FromUtf16(BstrView(identifier));
    } catch (...) {
        SysFreeString(identifier);
        throw;
    }
    SysFreeString(identifier);

    CTraceFile& trace = *traceFile_;
    trace.SetTracePrefix(std::move(prefix));
    hr = trace.LoadListeners();
    if (FAILED(hr)) return hr;
    return trace.GetSettings().Trace ? trace.Open() : hr;
}
