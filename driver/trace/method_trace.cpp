/*
 * Records one driver call as a Method element in the trace file. The constructor opens the element
 * with names, start time and incoming parameters; the destructor adds outgoing parameters, HRESULT
 * and duration, then closes it. The trace object must therefore span the whole call, and the
 * result variable it points to must outlive it. With a trace file present, a call is counted in
 * and out even when it is not recorded.
 */
#include "driver/trace/method_trace.h"

#include <cstdio>

#include "driver/trace/trace_file.h"
#include "platform/clock/clock.h"
#include "platform/com/error_info.h"
#include "platform/com/text_conversion.h"
#include "platform/process/process.h"

namespace {

constexpr std::size_t kNumberTextSize = 48;

// printf-style formatting of one short number.
template <typename... Values>
std::string FormatNumber(const char* format, Values... values) {
    // Longer text would be cut off, not overrun; the longest number formatted here, a 64-bit
    // counter, needs 20 digits and the terminator.
    char text[kNumberTextSize];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

double CounterFrequency() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart);
}

// The description of the thread's error object, put back afterwards so that the caller still finds it.
bool TakeErrorDescription(std::string& description) {
    // GetErrorInfo clears the thread's error object as it hands it over, which is why it is set
    // again below. SetErrorInfo takes its own reference, so the one obtained here is still
    // released.
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return false;
    BSTR text = nullptr;
    const bool read = SUCCEEDED(info->GetDescription(&text));
    if (read) description = Utf8FromUtf16(BstrView(text));
    SysFreeString(text);
    SetErrorInfo(0, info);
    info->Release();
    return read;
}

}  // namespace

CMethodTrace::CMethodTrace(CTraceFile* traceFile, std::string_view interfaceName, std::string_view memberName,
                           HRESULT* result, std::initializer_list<CTraceParameter*> parameters)
    : traceFile_(traceFile), result_(result) {
    // Runs before the test for a trace file, so the parameter objects are taken over even when
    // nothing is traced. Those beyond kMaxParameters are deleted at once.
    for (CTraceParameter* parameter : parameters) {
        if (static_cast<std::size_t>(parameters_.count) == kMaxParameters) {
            delete parameter;  // not recorded
            continue;
        }
        parameters_.records[parameters_.count++] = parameter;
    }
    if (traceFile_ == nullptr) return;
    if (Records(traceFile_)) {
        tracing_ = true;
        BeginRecord(interfaceName, memberName);
    }
    // Last, so that a constructor that throws leaves the count as it was.
    traceFile_->EnterCall();
}

CMethodTrace::~CMethodTrace() {
    if (traceFile_ == nullptr) return;
    // Nothing may leave a destructor; a record that could not be finished leaves the close request waiting.
    bool finished = true;
    try {
        // An unrecorded call counts as finished. SaveCheck runs only after the record has been
        // closed successfully.
        finished = !tracing_ || (SUCCEEDED(EndRecord()) && SUCCEEDED(traceFile_->SaveCheck()));
    } catch (...) {
        finished = false;
    }
    // Outside the try block, so it balances EnterCall on the failing paths too.
    traceFile_->LeaveCall(finished);
}

void CMethodTrace::WriteParameters(bool entry) {
    for (int32_t i = 0; i < parameters_.count; ++i) {
        const CTraceParameter& parameter = *parameters_.records[i];
        // A kIn parameter is written at entry only, a kOut one at exit only, and any other
        // direction both times.
        const bool written =
            entry ? parameter.direction() != CTraceParameter::kOut : parameter.direction() != CTraceParameter::kIn;
        if (!written) continue;
        traceFile_->WriteStartElement("Parameter", true);
        parameter.WriteParameter(*traceFile_);
        traceFile_->WriteEndElement(true);
    }
}

HRESULT CMethodTrace::BeginRecord(std::string_view interfaceName, std::string_view memberName) {
    CTraceFile& file = *traceFile_;
    file.WriteStartElement("Method", true);
    file.WriteAttribute("Name", memberName);
    file.WriteAttribute("Interface", interfaceName);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // Fields are not zero-padded: 09:05:03 and 7 ms becomes "9:5:3:7".
    file.WriteAttribute("StartTime",
                        FormatNumber("%d:%d:%d:%d", now.wHour, now.wMinute, now.wSecond, now.wMilliseconds));
    file.WriteAttribute("Thread", FormatNumber("%d", static_cast<int>(GetCurrentThreadId())));
    startCounter_ = static_cast<uint64_t>(PerformanceCounterNow());
    file.WriteAttribute("Timestamp", FormatNumber("%llu", static_cast<unsigned long long>(startCounter_)));
    WriteParameters(true);
    return S_OK;
}

HRESULT CMethodTrace::EndRecord() {
    // Read before anything is written, so that writing the outgoing parameters does not count as
    // execution time.
    const uint64_t endCounter = static_cast<uint64_t>(PerformanceCounterNow());
    const double frequency = CounterFrequency();
    CTraceFile& file = *traceFile_;
    WriteParameters(false);

    file.WriteStartElement("HRESULT", true);
    file.WriteAttribute("Value", FormatNumber("0x%08X", static_cast<unsigned>(*result_)));
    std::string description;
    // Warnings such as 0x00042001 get no Message, because only failures look for an error object.
    if (FAILED(*result_) && TakeErrorDescription(description)) file.WriteAttribute("Message", description);
    file.WriteEndElement(true);

    file.WriteStartElement("Execution", true);
    // Ticks divided by ticks per second: 5000 ticks at 10,000,000 per second give "5.000000e-04".
    file.WriteAttribute("ExecutionTime",
                        FormatNumber("%e", static_cast<double>(endCounter - startCounter_) / frequency));
    file.WriteEndElement(true);

    file.WriteEndElement(true);  // Method
    // Tested after Method is closed, so a nested call, still deeper than 1, leaves the flush to
    // the outermost one.
    if (file.Depth() == 1) file.FlushToListeners();
    return S_OK;
}
