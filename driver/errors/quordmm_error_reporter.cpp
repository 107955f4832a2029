/*
 * Defines the driver's report operations from the shared rows and supplies the RaiseError step
 * that the base class leaves open. A report works its arguments into text inserts, passes through
 * ReportEx and ends in RaiseError, which takes the HRESULT and help context from the message row
 * and the interface id from the current call. When reading the call context raises an
 * HResultError, the error is still published, with an empty member name or GUID_NULL.
 */
#include "driver/errors/quordmm_error_reporter.h"

#include <cstdio>

#include "driver/errors/error_object.h"
#include "driver/framework/call_context.h"
#include "driver/module/driver_clsid.h"
#include "platform/com/hresult_error.h"
#include "platform/com/text_conversion.h"

namespace {

constexpr const char* kTrueText = "True";
constexpr const char* kFalseText = "False";

// The first snprintf call only measures, the second writes. With format "%.2f" and 12.5 the length
// is 5, the buffer gets 6 bytes to hold the terminator, and the resize leaves "12.50". A failed or
// empty result gives the empty text. The format must hold one conversion that fits Number; a
// mismatch is undefined behaviour.
template <typename Number>
std::string FormatNumber(const std::string& format, Number value) {
    const int length = std::snprintf(nullptr, 0, format.c_str(), value);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), value);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string NarrowText(const OLECHAR* value) {
    return value != nullptr ? Utf8FromUtf16(value) : std::string();
}

}  // namespace

// Every operation is guarded: the reporter hands its own failures back as HRESULTs.
#define QUOR_DEFINE_PLAIN(name, id)                                    \
    HRESULT CQUORDmmErrorReporter::name(const std::string& extra) {    \
        return CallAtComBoundary([&] { return ReportEx(id, extra); }); \
    }
#define QUOR_DEFINE_TEXTS(name, id, params, inserts)                                         \
    HRESULT CQUORDmmErrorReporter::name QUOR_WITH_EXTRA params {                             \
        return CallAtComBoundary([&] { return ReportEx(id, extra, QUOR_UNPAREN inserts); }); \
    }
// The old description is taken before ReportEx publishes the new error object, which would replace
// it. The temporary string lives until ReportEx returns, as the insert only views it.
#define QUOR_DEFINE_IO(name, id)                                                               \
    HRESULT CQUORDmmErrorReporter::name(const std::string& extra) {                            \
        return CallAtComBoundary([&] { return ReportEx(id, extra, TakeErrorDescription()); }); \
    }
// memberName owns the characters that member points to, so it has to stay alive during the target
// call. The rows refer to member by name.
#define QUOR_DEFINE_FOR_CALL(name, target, params, args)         \
    HRESULT CQUORDmmErrorReporter::name QUOR_WITH_EXTRA params { \
        return CallAtComBoundary([&] {                           \
            const std::string memberName = CallMemberName();     \
            const char* member = memberName.c_str();             \
            return target(QUOR_UNPAREN args, extra);             \
        });                                                      \
    }
QUOR_REPORTS_BEFORE_INVALID_VALUE(QUOR_DEFINE_PLAIN, QUOR_DEFINE_TEXTS, QUOR_DEFINE_IO, QUOR_DEFINE_FOR_CALL)
QUOR_REPORTS_AFTER_INVALID_VALUE(QUOR_DEFINE_PLAIN, QUOR_DEFINE_TEXTS, QUOR_DEFINE_IO, QUOR_DEFINE_FOR_CALL)
QUOR_REPORTS_OF_DRIVER_MESSAGES(QUOR_DEFINE_PLAIN, QUOR_DEFINE_TEXTS, QUOR_DEFINE_IO, QUOR_DEFINE_FOR_CALL)
#undef QUOR_DEFINE_PLAIN
#undef QUOR_DEFINE_TEXTS
#undef QUOR_DEFINE_IO
#undef QUOR_DEFINE_FOR_CALL

// The invalid-value forms turn the value into text and end in the text form; the ForCall forms name the call.
HRESULT CQUORDmmErrorReporter::ReportInvalidValue(const char* method, const char* parameter, bool value,
                                                  const std::string& extra) {
    // The const char* form is an exact match here. Were it removed, the pointer would convert to
    // bool rather than to std::string, and this function would call itself without end.
    return ReportInvalidValue(method, parameter, value ? kTrueText : kFalseText, extra);
}

HRESULT CQUORDmmErrorReporter::ReportInvalidValue(const char* method, const char* parameter, LONG value,
                                                  const std::string& format, const std::string& extra) {
    // Formatting allocates, so it happens inside the guard; the temporary text lasts until the
    // inner call returns.
    return CallAtComBoundary(
        [&] { return ReportInvalidValue(method, parameter, FormatNumber(format, value).c_str(), extra); });
}

HRESULT CQUORDmmErrorReporter::ReportInvalidValue(const char* method, const char* parameter, double value,
                                                  const std::string& format, const std::string& extra) {
    return CallAtComBoundary(
        [&] { return ReportInvalidValue(method, parameter, FormatNumber(format, value).c_str(), extra); });
}

HRESULT CQUORDmmErrorReporter::ReportInvalidValue(const char* method, const char* parameter, const char* value,
                                                  const std::string& extra) {
    // The value moves to the front because the message expects it as %1; a null value becomes
    // empty text in InsertText.
    return CallAtComBoundary([&] { return ReportEx(kMsgInvalidValue, extra, value, method, parameter); });
}

HRESULT CQUORDmmErrorReporter::ReportInvalidValue(const char* method, const char* parameter, const OLECHAR* value,
                                                  const std::string& extra) {
    return CallAtComBoundary([&] { return ReportInvalidValue(method, parameter, NarrowText(value).c_str(), extra); });
}

HRESULT CQUORDmmErrorReporter::ReportInvalidValue(const char* method, const char* parameter, const std::string& value,
                                                  const std::string& extra) {
    return ReportInvalidValue(method, parameter, value.c_str(), extra);
}

// Overload resolution on the value picks the matching ReportInvalidValue form, so the uses below
// need one for each value type the interface declares. With value 12.5, format "%.2f" and
// parameter "Range", the inserts are "12.50", the member name and "Range".
#define QUOR_DEFINE_INVALID_VALUE_FOR_CALL(params, args)                              \
    HRESULT CQUORDmmErrorReporter::ReportInvalidValueForCall QUOR_WITH_EXTRA params { \
        return CallAtComBoundary([&] {                                                \
            const std::string member = CallMemberName();                              \
            return ReportInvalidValue(member.c_str(), QUOR_UNPAREN args, extra);      \
        });                                                                           \
    }
QUOR_DEFINE_INVALID_VALUE_FOR_CALL((const char* parameter, bool value), (parameter, value))
QUOR_DEFINE_INVALID_VALUE_FOR_CALL((const char* parameter, LONG value, const std::string& format),
                                   (parameter, value, format))
QUOR_DEFINE_INVALID_VALUE_FOR_CALL((const char* parameter, double value, const std::string& format),
                                   (parameter, value, format))
QUOR_DEFINE_INVALID_VALUE_FOR_CALL((const char* parameter, const char* value), (parameter, value))
QUOR_DEFINE_INVALID_VALUE_FOR_CALL((const char* parameter, const OLECHAR* value), (parameter, value))
QUOR_DEFINE_INVALID_VALUE_FOR_CALL((const char* parameter, const std::string& value), (parameter, value))
#undef QUOR_DEFINE_INVALID_VALUE_FOR_CALL

HRESULT CQUORDmmErrorReporter::RaiseError(uint32_t id, const std::string& text) {
    return CallAtComBoundary([&] {
        // ReportExV has already found a message for the id when it gets here, but a direct caller
        // may pass an unknown one. That is published under E_UNEXPECTED, and help context 0 makes
        // PublishErrorObject leave out the help file as well.
        const MessageTableRow* row = FindMessageRow(id);
        const HRESULT hr = row != nullptr ? row->hr : E_UNEXPECTED;
        const DWORD helpContext = row != nullptr ? row->helpContext : 0;
        return PublishErrorObject(hr, text, CallInterface(), GetDriverClsid(), helpContext, kHelpFile);
    });
}

// An HResultError costs the report only its member name instead of the whole message. Other
// exceptions are not caught here and pass on to the CallAtComBoundary guard of the calling
// operation.
std::string CQUORDmmErrorReporter::CallMemberName() const {
    try {
        return provider_->GetCallContext()->MemberName();
    } catch (const HResultError&) {
        return {};
    }
}

// GUID_NULL stands for no interface, so RaiseError can still publish the text.
GUID CQUORDmmErrorReporter::CallInterface() const {
    try {
        return provider_->GetCallContext()->Iid();
    } catch (const HResultError&) {
        return GUID_NULL;
    }
}
