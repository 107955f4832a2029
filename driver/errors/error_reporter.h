// IErrorReporter: turns a message id of the driver's message table and its inserts into an HRESULT and a COM
// error object on the calling thread. No operation throws: a failure of the reporter itself comes back as
// its HRESULT.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "driver/errors/error_reporter_operations.h"
#include "driver/resources/message_table.h"
#include "platform/com/types.h"
#include "platform/msgtable/format_message.h"

using msgtable::InsertList;

namespace detail {
inline std::string_view InsertText(const char* text) {
    return text != nullptr ? text : "";
}
inline std::string_view InsertText(std::string_view text) {
    return text;
}
}  // namespace detail

class IErrorReporter {
public:
    virtual ~IErrorReporter() = default;

    // Publishes `text` under `hr` (DISP_E_EXCEPTION when 0) with no interface and no help.
    virtual HRESULT ReportError(HRESULT hr, const std::string& text) = 0;

    template <typename... Inserts>
    HRESULT Report(uint32_t id, const Inserts&... inserts) {
        const std::array<std::string_view, sizeof...(Inserts)> list{detail::InsertText(inserts)...};
        return ReportV(id, list);
    }
    virtual HRESULT ReportV(uint32_t id, InsertList inserts) = 0;

    // As Report; a non-empty extra text follows the message after CR LF.
    template <typename... Inserts>
    HRESULT ReportEx(uint32_t id, const std::string& extra, const Inserts&... inserts) {
        const std::array<std::string_view, sizeof...(Inserts)> list{detail::InsertText(inserts)...};
        return ReportExV(id, extra, list);
    }
    virtual HRESULT ReportExV(uint32_t id, const std::string& extra, InsertList inserts) = 0;

#define QUOR_DECLARE_PLAIN(name, id) virtual HRESULT name(const std::string& extra) = 0;
#define QUOR_DECLARE_TEXTS(name, id, params, inserts) virtual HRESULT name QUOR_WITH_EXTRA params = 0;
#define QUOR_DECLARE_FOR_CALL(name, target, params, args) virtual HRESULT name QUOR_WITH_EXTRA params = 0;
    QUOR_REPORTS_BEFORE_INVALID_VALUE(QUOR_DECLARE_PLAIN, QUOR_DECLARE_TEXTS, QUOR_DECLARE_PLAIN, QUOR_DECLARE_FOR_CALL)

    // Message 0x08: %1 the value, %2 the method, %3 the parameter. A bool reads True or False; numbers are
    // formatted with `format`. The ForCall forms take the member name of the call as the method.
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, bool value,
                                       const std::string& extra) = 0;
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, LONG value, const std::string& format,
                                       const std::string& extra) = 0;
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, double value,
                                       const std::string& format, const std::string& extra) = 0;
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, const char* value,
                                       const std::string& extra) = 0;
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, const OLECHAR* value,
                                       const std::string& extra) = 0;
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, const std::string& value,
                                       const std::string& extra) = 0;
    virtual HRESULT ReportInvalidValueForCall(const char* parameter, bool value, const std::string& extra) = 0;
    virtual HRESULT ReportInvalidValueForCall(const char* parameter, LONG value, const std::string& format,
                                              const std::string& extra) = 0;
    virtual HRESULT ReportInvalidValueForCall(const char* parameter, double value, const std::string& format,
                                              const std::string& extra) = 0;
    virtual HRESULT ReportInvalidValueForCall(const char* parameter, const char* value, const std::string& extra) = 0;
    virtual HRESULT ReportInvalidValueForCall(const char* parameter, const OLECHAR* value,
                                              const std::string& extra) = 0;
    virtual HRESULT ReportInvalidValueForCall(const char* parameter, const std::string& value,
                                              const std::string& extra) = 0;

    QUOR_REPORTS_AFTER_INVALID_VALUE(QUOR_DECLARE_PLAIN, QUOR_DECLARE_TEXTS, QUOR_DECLARE_PLAIN, QUOR_DECLARE_FOR_CALL)

    // Formats the message of `id` into `out`, trimmed at both ends: 0, or DISP_E_EXCEPTION after publishing
    // an internal-error text when the id is not in the message table.
    virtual HRESULT FormatErrorMessage(uint32_t id, InsertList inserts, std::string& out) = 0;
    // Publishes `text` as the error object of `id` and returns the HRESULT of that id.
    virtual HRESULT RaiseError(uint32_t id, const std::string& text) = 0;

    QUOR_REPORTS_OF_DRIVER_MESSAGES(QUOR_DECLARE_PLAIN, QUOR_DECLARE_TEXTS, QUOR_DECLARE_PLAIN, QUOR_DECLARE_FOR_CALL)
#undef QUOR_DECLARE_PLAIN
#undef QUOR_DECLARE_TEXTS
#undef QUOR_DECLARE_FOR_CALL
};
