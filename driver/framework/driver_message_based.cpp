// The driver's default inherent operations for a message-based instrument: IEEE 488.2 common commands and the
// SCPI error query through the node's I/O object. None touches the I/O object while simulating.
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/framework/bstr_out_internal.h"
#include "driver/framework/driver.h"
#include "driver/framework/text_trim_internal.h"

namespace {

constexpr const char* kIdentityQuery = "*IDN?";
// *OPC? answers only once the reset has finished, so waiting for its reply waits for the
// instrument, and the query's time-out must cover the whole reset.
constexpr const char* kResetQuery = "*RST;*OPC?";
constexpr const char* kClearStatusCommand = "*CLS";
constexpr const char* kEventStatusQuery = "*ESR?";
constexpr const char* kSelfTestQuery = "*TST?";
constexpr const char* kErrorQuery = ":SYST:ERR?";
// The error code, a comma and the quoted text.
constexpr const char* kErrorResponseFormat = "%d,%$Ct";

constexpr std::size_t kIdentificationFields = 4;
// Query, device-dependent, execution and command error of the standard event status register.
constexpr long kEventStatusErrorBits = 0x04 | 0x08 | 0x10 | 0x20;
constexpr HRESULT kUnknownResource = static_cast<HRESULT>(0x80047060);

constexpr const char* kSimulatedErrorMessage = "No error.";
constexpr const char* kSelfTestPassed = "Selftest passed";
constexpr const char* kSelfTestFailed = "Selftest failed";

// Up to `count` fields between commas; runs of commas and commas at the start give no empty field.
std::vector<std::string> SplitFields(const std::string& text, std::size_t count) {
    // Repeated commas move later fields down: "A,,B,C" gives A, B, C and an empty fourth field,
    // not an empty second one.
    std::vector<std::string> fields;
    std::size_t position = 0;
    while (fields.size() < count) {
        position = text.find_first_not_of(',', position);
        if (position == std::string::npos) break;
        const std::size_t end = text.find(',', position);
        fields.emplace_back(detail::Trim(std::string_view(text).substr(position, end - position)));
        // After the last field `end` is npos: the length above then reaches to the end of the
        // text, and the next search from npos ends the loop.
        position = end;
    }
    // Pads a short reply with empty fields, so that ReadIdentification can index all four
    // unchecked.
    fields.resize(count);
    return fields;
}

// Puts a flag back on every way out of a scope.
class FlagRestorer {
public:
    // Saves the value at construction, so it must be made before the flag is changed, and the flag
    // must outlive it.
    explicit FlagRestorer(bool& flag) : flag_(flag), saved_(flag) {}
    ~FlagRestorer() { flag_ = saved_; }
    FlagRestorer(const FlagRestorer&) = delete;
    FlagRestorer& operator=(const FlagRestorer&) = delete;

private:
    bool& flag_;
    bool saved_;
};

}  // namespace

HRESULT CDriver::InitIO() {
    if (IsSimulating()) return S_OK;
    // The driver passes itself twice, as the poller and as the enum formatter that the I/O object
    // calls back.
    const HRESULT hr = ForwardIo(&IFormattedIo::Open, GetIoResourceDescriptor(), static_cast<IInstrErrorPoller*>(this),
                                 GetErrorReporter(), static_cast<IEnumFormatter*>(this));
    if (hr != kUnknownResource) return hr;
    return GetErrorReporter()->ReportUnknownResource("Resource descriptor = " + GetIoResourceDescriptor() + ".");
}

HRESULT CDriver::CloseIO() {
    return IsSimulating() ? S_OK : ForwardIo(&IFormattedIo::Close);
}

HRESULT CDriver::ClearStatus() {
    return IsSimulating()
               ? S_OK
               : ForwardIo(&IFormattedIo::WriteString, std::string(kClearStatusCommand), true, kDefaultIoTimeout);
}

HRESULT CDriver::ReadIdentification() {
    if (IsSimulating()) return S_OK;
    std::string reply;
    const HRESULT hr = ForwardIo(&IFormattedIo::QueryString, std::string(kIdentityQuery), &reply, kDefaultIoTimeout);
    if (FAILED(hr)) return hr;
    // The members change only after a successful query; a failed one leaves the earlier
    // identification in place.
    std::vector<std::string> fields = SplitFields(reply, kIdentificationFields);
    identificationText_ = reply;
    instrumentManufacturer_ = std::move(fields[0]);
    instrumentModel_ = std::move(fields[1]);
    serialNumber_ = std::move(fields[2]);
    instrumentFirmwareRevision_ = std::move(fields[3]);
    return S_OK;
}

HRESULT CDriver::PollInstrumentStatus() {
    if (!IsQueryInstrStatusEnabled()) return S_OK;
    std::string response;
    HRESULT hr = ForwardIo(&IFormattedIo::WriteQueryString, std::string(kEventStatusQuery), true, kDefaultIoTimeout);
    if (SUCCEEDED(hr)) hr = ForwardIo(&IFormattedIo::ReadString, &response, kDefaultIoTimeout);
    if (FAILED(hr)) {
        // The result of Clear is dropped, so hr keeps the failure of the exchange itself.
        ForwardIo(&IFormattedIo::Clear);
    } else if ((std::strtol(response.c_str(), nullptr, 10) & kEventStatusErrorBits) != 0) {
        // The mask is 0x3C: a reply of "32" (command error) ends here, while "1" (operation
        // complete) passes. Reading the register also clears it, so the same event is not seen by
        // the next poll.
        hr = E_FAIL;
    }
    return FAILED(hr) ? GetErrorReporter()->ReportInstrumentErrorDetected({}) : hr;
}

HRESULT CDriver::Disable() {
    if (IsSimulating()) return S_OK;
    LONG ignored = 0;
    // Sends the same reset as Reset, under its own time-out, but leaves the driver's own state and
    // caches alone.
    return ForwardIo(&IFormattedIo::QueryInt32, std::string(kResetQuery), &ignored, true, identity_.disableTimeout);
}

HRESULT CDriver::Reset() {
    HRESULT hr = S_OK;
    if (!IsSimulating()) {
        LONG ignored = 0;
        hr = ForwardIo(&IFormattedIo::QueryInt32, std::string(kResetQuery), &ignored, true, identity_.resetTimeout);
    }
    // Runs even when the exchange failed or was skipped for simulation; hr still carries the
    // result of the exchange to the caller.
    ResetTree(this);
    if (Parent() != nullptr) InvalidateCacheTree(Parent());
    return hr;
}

HRESULT CDriver::ResetWithDefaults() {
    // The qualified call runs this class's Reset even if a derived class overrides it.
    const HRESULT hr = CDriver::Reset();
    return FAILED(hr) ? hr : ReapplyInitialSettings();
}

HRESULT CDriver::ErrorQuery(LONG* ErrorCode, BSTR* ErrorMessage) {
    if (ErrorMessage == nullptr) return GetErrorReporter()->ReportNullPointer("ErrorQuery", "ErrorMessage", {});
    // The caller's old string is freed, so *ErrorMessage must be null or a valid BSTR on entry.
    // Clearing it before the next check leaves null on every later failure.
    SysFreeString(*ErrorMessage);
    *ErrorMessage = nullptr;
    if (ErrorCode == nullptr) return GetErrorReporter()->ReportNullPointer("ErrorQuery", "ErrorCode", {});
    *ErrorCode = 0;
    if (IsSimulating()) return detail::StoreText(ErrorMessage, kSimulatedErrorMessage);

    // The exchange must not poll the status it is asking about.
    const FlagRestorer restore(queryInstrumentStatus_);
    queryInstrumentStatus_ = false;
    BSTR text = nullptr;
    // Both values only point at their targets: the code is read straight into the caller's
    // variable, and the string lands in `text`, which this method must free itself.
    VARIANT values[2];
    values[0].vt = VT_I4 | VT_BYREF;
    values[0].plVal = ErrorCode;
    values[1].vt = VT_BSTR | VT_BYREF;
    values[1].pbstrVal = &text;
    const HRESULT hr = ForwardIo(&IFormattedIo::QueryFormatted, std::string(kErrorQuery),
                                 std::string(kErrorResponseFormat), IoArguments(values));
    // The copy must come before the free, and the free before the failure check, so that no way
    // out leaks the string.
    const std::string message = Utf8FromUtf16(BstrView(text));
    SysFreeString(text);
    if (FAILED(hr)) return GetErrorReporter()->ReportUnexpectedResponse({});
    // The outer blanks go first so that the quotes stand at the ends for the second trim; the
    // third removes blanks that stood inside the quotes.
    detail::StoreText(ErrorMessage, std::string(detail::Trim(detail::Trim(detail::Trim(message), "\""))));
    return hr;
}

HRESULT CDriver::SelfTest(LONG* TestResult, BSTR* TestMessage) {
    if (TestMessage == nullptr) return GetErrorReporter()->ReportNullPointer("SelfTest", "TestMessage", {});
    SysFreeString(*TestMessage);
    *TestMessage = nullptr;
    if (TestResult == nullptr) return GetErrorReporter()->ReportNullPointer("SelfTest", "TestResult", {});
    *TestResult = 0;
    if (IsSimulating()) return detail::StoreText(TestMessage, kSelfTestPassed);
    const HRESULT hr =
        ForwardIo(&IFormattedIo::QueryInt32, std::string(kSelfTestQuery), TestResult, true, identity_.selfTestTimeout);
    if (FAILED(hr)) return hr;
    // A failed self-test is still a successful call: the caller must look at TestResult, where 0
    // means passed.
    detail::StoreText(TestMessage, *TestResult != 0 ? kSelfTestFailed : kSelfTestPassed);
    return hr;
}
