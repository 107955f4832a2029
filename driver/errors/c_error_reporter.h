// CErrorReporter: the generic half of the reporter (formatting from the message table, the Report family and
// publishing under the coclass's ProgID). The message-specific operations and RaiseError are the driver's.
#pragma once

#include "driver/errors/error_reporter.h"
#include "platform/com/guid.h"

class CErrorReporter : public IErrorReporter {
public:
    explicit CErrorReporter(const CLSID& coclass) : coclass_(coclass) {}

    HRESULT ReportError(HRESULT hr, const std::string& text) override;
    HRESULT ReportV(uint32_t id, InsertList inserts) override;
    HRESULT ReportExV(uint32_t id, const std::string& extra, InsertList inserts) override;
    HRESULT FormatErrorMessage(uint32_t id, InsertList inserts, std::string& out) override;

protected:
    const CLSID& Coclass() const { return coclass_; }

private:
    CLSID coclass_;
};
