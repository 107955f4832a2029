/*
 * Keeps a driver's simulation flags, builds file paths in the library folder, and opens and closes
 * the logs. SetSimulate changes the current flag and passes it to the connection manager, while
 * the settings left by option parsing decide whether it may be switched off. A log's refusal text
 * goes to the session's error queue.
 */
#include "libquor/session/driver_session.h"

#include <cstdlib>

#include "libquor/errors/library_codes.h"
#include "libquor/errors/status_tables.h"

namespace {

constexpr const char* kLibraryPathVariable = "QUORLibs";

}  // namespace

DriverSession::DriverSession() try : errorQueue_(*this), connections_(*this), logFile_(*this) {
} catch (...) {
    // Members already built are destroyed by the time this runs, so the handler must not touch
    // them.
    throw QUORException(codes::kOutOfMemory, GetErrorText(codes::kOutOfMemory));
}

int32_t DriverSession::SetSimulatingAtInitialize(bool value) {
    simulatingAtInitialize_ = value;
    return codes::kSuccess;
}

int32_t DriverSession::OpenLog(detail::TextLog& log, const std::string& fileName, const std::string& mode) {
    const int32_t status = log.Open(fileName, mode);
    return log.Refusal().empty() ? status : errorQueue_.AddError(status, log.Refusal());
}

void DriverSession::CloseDriverSetupLogs() {
    detail::TextLog* const logs[] = {&logFile_, &selfTestLog_};
    for (detail::TextLog* log : logs) {
        if (log->OpenedByDriverSetup()) static_cast<void>(log->Close());
    }
}

int32_t DriverSession::SetSimulate(bool value) {
    if (settings_.simulate) return value ? codes::kSuccess : codes::kSimulationStateFixed;
    simulate_ = value;
    static_cast<void>(connections_.SetSimulate(value));
    return codes::kSuccess;
}

int32_t DriverSession::LibraryFilePath(const std::string& fileName, std::string* path) const {
    const char* folder = std::getenv(kLibraryPathVariable);
    if (folder == nullptr) return codes::kLibraryPathNotSet;
    std::string joined = folder;
    // The empty test comes first because back() on an empty string is undefined. "/opt/q" gains a
    // slash, "/opt/q/" does not.
    if (joined.empty() || (joined.back() != '\\' && joined.back() != '/')) joined += '/';
    *path = joined + fileName;
    return codes::kSuccess;
}
