// The generic IVI utility operations. An instrument library derives its own utility object and replaces
// what talks to the module; the error query and the lock operations stay these.
#pragma once

#include <cstdint>
#include <string>

#include "libquor/inherent/lib_inherent.h"
#include "libquor/session/driver_session.h"
#include "libquor/session/state.h"

class ImpInherentCapabilityUtility : public LibInherentCapabilityUtility {
public:
    ImpInherentCapabilityUtility(DriverSession& session, State& state) : session_(session), state_(state) {}
    ImpInherentCapabilityUtility(const ImpInherentCapabilityUtility&) = delete;
    ImpInherentCapabilityUtility& operator=(const ImpInherentCapabilityUtility&) = delete;

    int32_t Disable() override;
    // The oldest queued error, else the module's own. Its closing report does not query the instrument
    // status, which would throw away the error just taken out.
    int32_t ErrorQuery(int32_t* errorCode, std::string* errorMessage) override;
    // Always refused with 0x80047011.
    int32_t LockObject() override;
    // Put the session's inherent settings back to their defaults; nothing is sent. The simulate setting stays
    // as Initialize recorded it until Close.
    int32_t Reset() override;
    int32_t ResetWithDefaults() override;
    int32_t SelfTest(int32_t* testResult, std::string* testMessage) override;
    int32_t UnlockObject() override;

private:
    [[nodiscard]] int32_t RestoreDefaults(const char* operation);
    [[nodiscard]] int32_t Refuse(const char* operation);

    DriverSession& session_;
    State& state_;
};

// The inherent settings' defaults (cache and range check on, the rest off), leaving the recorded simulate
// setting alone. Instrument libraries that reset the module apply the same defaults.
void RestoreInherentDefaults(DriverSettings& settings);
