// CQUORDmmErrorReporter: the driver's reporter. Each named operation is a row of error_reporter_operations.h;
// RaiseError publishes with the IID of the innermost COM call and the help of the message.
#pragma once

#include "driver/errors/c_error_reporter.h"

class ICallContextProvider;

class CQUORDmmErrorReporter : public CErrorReporter {
public:
    // `provider` names the call in progress; it is not owned and outlives the reporter.
    CQUORDmmErrorReporter(const CLSID& coclass, ICallContextProvider* provider)
        : CErrorReporter(coclass), provider_(provider) {}

#define QUOR_OVERRIDE_PLAIN(name, id) HRESULT name(const std::string& extra) override;
#define QUOR_OVERRIDE_TEXTS(name, id, params, inserts) HRESULT name QUOR_WITH_EXTRA params override;
#define QUOR_OVERRIDE_FOR_CALL(name, target, params, args) HRESULT name QUOR_WITH_EXTRA params override;
    QUOR_REPORTS_BEFORE_INVALID_VALUE(QUOR_OVERRIDE_PLAIN, QUOR_OVERRIDE_TEXTS, QUOR_OVERRIDE_PLAIN,
                                      QUOR_OVERRIDE_FOR_CALL)
    QUOR_REPORTS_AFTER_INVALID_VALUE(QUOR_OVERRIDE_PLAIN, QUOR_OVERRIDE_TEXTS, QUOR_OVERRIDE_PLAIN,
                                     QUOR_OVERRIDE_FOR_CALL)
    QUOR_REPORTS_OF_DRIVER_MESSAGES(QUOR_OVERRIDE_PLAIN, QUOR_OVERRIDE_TEXTS, QUOR_OVERRIDE_PLAIN,
                                    QUOR_OVERRIDE_FOR_CALL)
#undef QUOR_OVERRIDE_PLAIN
#undef QUOR_OVERRIDE_TEXTS
#undef QUOR_OVERRIDE_FOR_CALL

    HRESULT ReportInvalidValue(const char* method, const char* parameter, bool value,
                               const std::string& extra) override;
    HRESULT ReportInvalidValue(const char* method, const char* parameter, LONG value, const std::string& format,
                               const std::string& extra) override;
    HRESULT ReportInvalidValue(const char* method, const char* parameter, double value, const std::string& format,
                               const std::string& extra) override;
    HRESULT ReportInvalidValue(const char* method, const char* parameter, const char* value,
                               const std::string& extra) override;
    HRESULT ReportInvalidValue(const char* method, const char* parameter, const OLECHAR* value,
                               const std::string& extra) override;
    HRESULT ReportInvalidValue(const char* method, const char* parameter, const std::string& value,
                               const std::string& extra) override;
    HRESULT ReportInvalidValueForCall(const char* parameter, bool value, const std::string& extra) override;
    HRESULT ReportInvalidValueForCall(const char* parameter, LONG value, const std::string& format,
                                      const std::string& extra) override;
    HRESULT ReportInvalidValueForCall(const char* parameter, double value, const std::string& format,
                                      const std::string& extra) override;
    HRESULT ReportInvalidValueForCall(const char* parameter, const char* value, const std::string& extra) override;
    HRESULT ReportInvalidValueForCall(const char* parameter, const OLECHAR* value, const std::string& extra) override;
    HRESULT ReportInvalidValueForCall(const char* parameter, const std::string& value,
                                      const std::string& extra) override;

    HRESULT RaiseError(uint32_t id, const std::string& text) override;

private:
    // The member name of the innermost call, as its wrapper registered it; empty outside any call.
    std::string CallMemberName() const;
    // The interface of the innermost call; the null GUID outside any call.
    GUID CallInterface() const;

    ICallContextProvider* provider_;
};
