/*
 * Runs the utility operations inside detail::RunOperation: each body writes its trace line first
 * and yields a status, which is then reported through the session's error queue. The bodies work
 * on the session's settings and error queue, and only ErrorQuery asks State for a connection.
 * Reset and ResetWithDefaults share one helper, as do the two lock operations, and differ only in
 * the operation name they pass.
 */
#include "libquor/inherent/imp_inherent_utility.h"

#include "libquor/inherent/library_operation.h"

namespace {

constexpr const char* kDisable = "ImpInherentCapabilityUtility::Disable";
constexpr const char* kErrorQuery = "ImpInherentCapabilityUtility::ErrorQuery";
constexpr const char* kLockObject = "ImpInherentCapabilityUtility::LockObject";
constexpr const char* kReset = "ImpInherentCapabilityUtility::Reset";
constexpr const char* kResetWithDefaults = "ImpInherentCapabilityUtility::ResetWithDefaults";
constexpr const char* kSelfTest = "ImpInherentCapabilityUtility::SelfTest";
constexpr const char* kUnlockObject = "ImpInherentCapabilityUtility::UnlockObject";

}  // namespace

// Copies field by field instead of assigning a whole DriverSettings, which would also overwrite
// the simulate setting and the texts recorded by Initialize. A new setting that a reset should
// restore needs its own line here.
void RestoreInherentDefaults(DriverSettings& settings) {
    const DriverSettings defaults;
    settings.cache = defaults.cache;
    settings.interchangeCheck = defaults.interchangeCheck;
    settings.queryInstrStatus = defaults.queryInstrStatus;
    settings.rangeCheck = defaults.rangeCheck;
    settings.recordCoercions = defaults.recordCoercions;
    settings.individualRelayMode = defaults.individualRelayMode;
}

int32_t ImpInherentCapabilityUtility::Disable() {
    return detail::RunOperation(session_, [&] {
        session_.GetLogFile().Trace(kDisable);
        return codes::kSuccess;
    });
}

int32_t ImpInherentCapabilityUtility::ErrorQuery(int32_t* errorCode, std::string* errorMessage) {
    return detail::RunOperation(
        session_,
        [&] {
            session_.GetLogFile().Trace(kErrorQuery);
            const int32_t connected = state_.CheckConnected();
            // The connection is checked before the pointers, so an unconnected call with null
            // arguments ends in the connection failure.
            if (connected < 0) return connected;
            if (errorCode == nullptr) return detail::NullPointer(session_, kErrorQuery, "ErrorCode");
            // Both pointers are checked before the queue is asked, so no error is taken out that
            // could not be handed over.
            if (errorMessage == nullptr) return detail::NullPointer(session_, kErrorQuery, "ErrorMessage");
            return session_.GetErrorQueue().ErrorQuery(errorCode, errorMessage);
        },
        detail::StatusQuery::kSkip);
}

int32_t ImpInherentCapabilityUtility::Refuse(const char* operation) {
    return detail::RunOperation(session_, [&] {
        session_.GetLogFile().Trace(operation);
        return session_.GetErrorQueue().AddError(codes::kFeatureNotSupported, operation);
    });
}

int32_t ImpInherentCapabilityUtility::LockObject() {
    return Refuse(kLockObject);
}

int32_t ImpInherentCapabilityUtility::UnlockObject() {
    return Refuse(kUnlockObject);
}

// The defaults are in place before RunOperation reports, so the closing report already follows the
// restored queryInstrStatus rather than the caller's earlier choice.
int32_t ImpInherentCapabilityUtility::RestoreDefaults(const char* operation) {
    return detail::RunOperation(session_, [&] {
        session_.GetLogFile().Trace(operation);
        RestoreInherentDefaults(session_.GetSettings());
        return codes::kSuccess;
    });
}

int32_t ImpInherentCapabilityUtility::Reset() {
    return RestoreDefaults(kReset);
}

int32_t ImpInherentCapabilityUtility::ResetWithDefaults() {
    return RestoreDefaults(kResetWithDefaults);
}

int32_t ImpInherentCapabilityUtility::SelfTest(int32_t* testResult, std::string* /*testMessage*/) {
    return detail::RunOperation(session_, [&] {
        session_.GetLogFile().Trace(kSelfTest);
        if (testResult == nullptr) return detail::NullPointer(session_, kSelfTest, "TestResult");
        *testResult = 0;
        return codes::kSuccess;
    });
}
