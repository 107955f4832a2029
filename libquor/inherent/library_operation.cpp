/*
 * Holds the non-template helpers behind RunOperation and RunGetter: the last-resort exception, the
 * report with the status query held off, and the null-argument error.
 */
#include "libquor/inherent/library_operation.h"

#include "libquor/errors/status_tables.h"

namespace detail {

namespace {

// Puts QueryInstrStatus back also when the report throws.
class HeldStatusQuery {
public:
    explicit HeldStatusQuery(DriverSettings& settings) : settings_(settings), saved_(settings.queryInstrStatus) {
        settings_.queryInstrStatus = false;
    }
    HeldStatusQuery(const HeldStatusQuery&) = delete;
    HeldStatusQuery& operator=(const HeldStatusQuery&) = delete;
    ~HeldStatusQuery() { settings_.queryInstrStatus = saved_; }

private:
    DriverSettings& settings_;
    // The previous value is kept because the setting may already have been off, and must then stay
    // off.
    const bool saved_;
};

}  // namespace

QUORException OutOfMemoryException() {
    return QUORException(codes::kOutOfMemory, GetErrorText(codes::kOutOfMemory));
}

int32_t ReportWithoutStatusQuery(DriverSession& session, int32_t code) {
    // The guard needs a name: an unnamed temporary would be destroyed at the end of this statement
    // and switch the query back on before Report runs.
    const HeldStatusQuery held(session.GetSettings());
    return session.GetErrorQueue().Report(code);
}

int32_t NullPointer(DriverSession& session, const char* operation, const char* parameter) {
    return session.GetErrorQueue().AddError(codes::kNullPointerArgument, operation, parameter);
}

}  // namespace detail
