#include "libquor/inherent/imp_inherent.h"

#include "libquor/inherent/library_operation.h"

namespace {

constexpr const char* kInitialize = "ImpInherent::Initialize";
constexpr const char* kClose = "ImpInherent::Close";
constexpr const char* kGetInitialized = "ImpInherent::get_Initialized";
// The slots go over one context.
constexpr int32_t kContexts = 1;

std::unique_ptr<DriverSession> NewSessionUnlessGiven(DriverSession* given) {
    if (given != nullptr) return nullptr;
    try {
        return std::make_unique<DriverSession>();
    } catch (const QUORException&) {
        throw;
    } catch (...) {
        throw detail::OutOfMemoryException();
    }
}

// Closes the logs a DriverSetup opened once the operation's own report is written to them, when asked to.
class DriverSetupLogsClosing {
public:
    explicit DriverSetupLogsClosing(DriverSession& session) : session_(session) {}
    DriverSetupLogsClosing(const DriverSetupLogsClosing&) = delete;
    DriverSetupLogsClosing& operator=(const DriverSetupLogsClosing&) = delete;
    ~DriverSetupLogsClosing() {
        if (requested_) session_.CloseDriverSetupLogs();
    }

    void Request() { requested_ = true; }

private:
    DriverSession& session_;
    bool requested_ = false;
};

}  // namespace

ImpInherent::ImpInherent(DriverSession* session)
    : ownSession_(NewSessionUnlessGiven(session)), session_(session != nullptr ? *session : *ownSession_) {}

ImpInherent::~ImpInherent() = default;

int32_t ImpInherent::Initialize(const std::string& resourceName, bool idQuery, bool reset) {
    return Initialize(resourceName, idQuery, reset, std::string());
}

int32_t ImpInherent::Initialize(const std::string& resourceName, bool idQuery, bool reset,
                                const std::string& optionString) {
    DriverSetupLogsClosing logs(session_);
    return detail::RunOperation(session_, [&] {
        LogFile& log = session_.GetLogFile();
        log.Trace(kInitialize, {log.FormatString("resourceName", resourceName), log.FormatBool("idQuery", idQuery),
                                log.FormatBool("reset", reset), log.FormatString("optionString", optionString)});
        int32_t code = codes::kAlreadyInitialized;
        // A refused Initialize leaves the working session alone, its queued errors included.
        if (GetState().CheckConnected() != 0) {
            session_.GetErrorQueue().Clear();
            code = Open(resourceName, reset, optionString);
            // The logs this Initialize opened go with it, so that a retry can open them again.
            if (code < 0) logs.Request();
        }
        DriverSettings& settings = session_.GetSettings();
        settings.idQuery = idQuery;
        settings.reset = reset;
        // The open hook's operations have queried the instrument status after each step already; a success is
        // reported once more below, with the query.
        return detail::ReportWithoutStatusQuery(session_, code);
    });
}

int32_t ImpInherent::Open(const std::string& resourceName, bool reset, const std::string& optionString) {
    State& state = GetState();
    // From here on the hooks may use the library's operations.
    state.SetConnected(true);
    int32_t code = codes::kSuccess;
    try {
        code = session_.ParseOptions(state.GetModuleType(), resourceName, optionString, &slots_,
                                     state.AllowsDefaultSlot());
        session_.SetSimulatingAtInitialize(session_.IsSimulating());
        if (code >= 0) code = ConnectSlots();
        if (code >= 0) code = OpenInstrument(reset);
    } catch (const QUORException& error) {
        code = error.code;
    } catch (...) {
        code = codes::kOutOfMemory;
    }
    if (code < 0) {
        static_cast<void>(CloseInstrument());
        state.SetConnected(false);
    }
    return code;
}

int32_t ImpInherent::ConnectSlots() {
    return session_.GetConnectionManager().Connect(slots_, ConnectionManager::kSkipTypeCheck, kContexts);
}

int32_t ImpInherent::Close() {
    DriverSetupLogsClosing logs(session_);
    return detail::RunOperation(session_, [&] {
        session_.GetLogFile().Trace(kClose);
        State& state = GetState();
        int32_t code = state.CheckConnected();
        if (code == 0) {
            logs.Request();
            // A session initialized live leaves simulation before it closes.
            if (!session_.WasSimulatingAtInitialize()) static_cast<void>(session_.SetSimulate(false));
            code = CloseInstrument();
            state.SetConnected(false);
        }
        return code;
    });
}

int32_t ImpInherent::get_Initialized(bool* val) {
    return detail::RunOperation(session_, [&] {
        session_.GetLogFile().Trace(kGetInitialized);
        if (val == nullptr) return detail::NullPointer(session_, kGetInitialized, detail::kValueName);
        *val = GetState().CheckConnected() == 0;
        return codes::kSuccess;
    });
}
