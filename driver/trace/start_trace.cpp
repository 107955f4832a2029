#include <cstdio>
#include <string>

#include "driver/framework/driver.h"
#include "platform/com/text_conversion.h"
#include "platform/registry/win32_error.h"

namespace {

// Why a trace file could not be made, by the system error of the attempt.
struct Refusal {
    LSTATUS error;
    const char* reason;
};

constexpr Refusal kRefusals[] = {
    {ERROR_SHARING_VIOLATION, "another driver session writes to it"},
    {ERROR_PATH_NOT_FOUND, "its folder does not exist"},
    {ERROR_ACCESS_DENIED, "access is denied"},
    {ERROR_DISK_FULL, "the disk is full"},
};

// The text of a failure to make the trace file: which file, and why.
std::string RefusalText(const std::string& path, HRESULT hr) {
    std::string text = "QUORDmm: Cannot open the trace file '" + path + "': ";
    for (const Refusal& refusal : kRefusals) {
        if (hr == HRESULT_FROM_WIN32(static_cast<uint32_t>(refusal.error))) return text + refusal.reason + ".";
    }
    char code[sizeof "0x00000000"];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    return text + "the system refused it (" + code + ").";
}

}  // namespace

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
    if (FAILED(hr) || !trace.GetSettings().Trace) return hr;
    hr = trace.Open();
    // A file that could not be made is named, with the reason, in the error the caller reads.
    if (SUCCEEDED(hr) || trace.GetState() == CTraceFile::State::Open) return hr;
    return GetErrorReporter()->ReportError(hr, RefusalText(trace.Path(), hr));
}
