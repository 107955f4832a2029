/*
 * Turns a message id and its inserts into finished text and hands it on for publishing on the
 * calling thread. ReportV passes through ReportExV, which formats first and then ends in
 * RaiseError, the step a derived reporter supplies. ReportError skips the message table and
 * publishes ready text under the coclass given at construction.
 */
#include "driver/errors/c_error_reporter.h"

#include <cstdio>

#include "driver/errors/error_object.h"
#include "driver/framework/text_trim_internal.h"
#include "platform/com/hresult_error.h"

namespace {

// The fallback text is composed in a buffer of this size, so a long reason is cut.
constexpr std::size_t kInternalErrorTextSize = 500;
// Messages are looked up in the system's default language order.
constexpr int kDefaultLanguage = 0;
constexpr const char* kInternalErrorFormat =
    "Internal Error: Unable to retrieve and format error message from message table.\nResource ID = %d\n"
    "Language ID = %d\nReason = '%s'";
constexpr std::string_view kCrLf = "\r\n";

}  // namespace

HRESULT CErrorReporter::ReportError(HRESULT hr, const std::string& text) {
    return CallAtComBoundary([&] { return PublishErrorObject(hr, text, GUID_NULL, coclass_, 0, nullptr); });
}

HRESULT CErrorReporter::ReportV(uint32_t id, InsertList inserts) {
    return ReportExV(id, std::string(), inserts);
}

HRESULT CErrorReporter::ReportExV(uint32_t id, const std::string& extra, InsertList inserts) {
    return CallAtComBoundary([&] {
        std::string text;
        HRESULT hr = FormatErrorMessage(id, inserts, text);
        // By now an id without a message has published its internal-error text; going on to
        // RaiseError would replace that error object.
        if (FAILED(hr)) return hr;
        if (!extra.empty()) {
            text += kCrLf;
            text += extra;
        }
        return RaiseError(id, text);
    });
}

HRESULT CErrorReporter::FormatErrorMessage(uint32_t id, InsertList inserts, std::string& out) {
    return CallAtComBoundary([&] {
        msgtable::FormattedMessage message =
            msgtable::FormatMessage(std::span<const MessageTableRow>(kMessageTable), id, inserts);
        if (message.found) {
            out = detail::Trim(message.text);
            return S_OK;
        }
        char text[kInternalErrorTextSize];
        // The copy gives %s a terminated string. snprintf ends the text within the 500 bytes, so
        // at most 499 characters remain.
        const std::string reason(message.failureReason);
        std::snprintf(text, sizeof text, kInternalErrorFormat, static_cast<int>(id), kDefaultLanguage, reason.c_str());
        PublishErrorObject(S_OK, text, GUID_NULL, coclass_, 0, nullptr);
        return DISP_E_EXCEPTION;
    });
}
