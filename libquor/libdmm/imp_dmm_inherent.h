// The DMM's inherent capabilities: reset and self test of the module over the network, and the DMM's
// identity texts. The driver-operation capability is the generic one.
#pragma once

#include <cstdint>
#include <string>

#include "libquor/inherent/imp_inherent_driver_operation.h"
#include "libquor/inherent/imp_inherent_identity.h"
#include "libquor/inherent/imp_inherent_utility.h"
#include "libquor/libdmm/cached_setting.h"
#include "libquor/libdmm/imp_dmm_state.h"
#include "libquor/session/driver_session.h"

class ImpDmmInherentCapabilityUtility : public ImpInherentCapabilityUtility {
public:
    // A self test may take minutes: every context waits this long while it runs.
    static constexpr StackTimeout kSelfTestTimeout{180, 0};
    static constexpr const char* kSelfTestPassed = "Self Test Passed";

    ImpDmmInherentCapabilityUtility(DriverSession& session, ImpDmmState& state);

    // Needs the connection; nothing is sent.
    int32_t Disable() override;
    // Empties the error queue, also when the reset then fails; a reset that did not fail raises the
    // state's reset counter.
    int32_t Reset() override;
    // Reset, then the session's inherent settings back to their defaults.
    int32_t ResetWithDefaults() override;
    // Both outputs are required. A failed self test is a result (nonzero code and the module's message), not
    // an error of the call.
    int32_t SelfTest(int32_t* testResult, std::string* testMessage) override;

private:
    DmmLink link_;
};

class ImpDmmInherentCapabilityIdentity : public ImpInherentCapabilityIdentity {
public:
    static constexpr const char* kDescription = "Software driver for Trelvik DMM instruments";
    static constexpr const char* kGroupCapabilities =
        "IviDmmBase,IviDmmACMeasurement,IviDmmFrequencyMeasurement,IviDmmTemperatureMeasurement,"
        "IviDmmThermocouple,IviDmmResistanceTemperatureDevice,IviDmmThermistor,IviDmmMultiPoint,"
        "IviDmmTriggerSlope,IviDmmSoftwareTrigger,IviDmmDeviceInfo,IviDmmAutoRangeValue,IviDmmAutoZero,"
        "IviDmmPowerLineFrequency";
    static constexpr const char* kIdentifier = "QUORDmm";
    static constexpr int32_t kSpecificationMajorVersion = 3;
    static constexpr int32_t kSpecificationMinorVersion = 0;
    static constexpr const char* kSupportedInstrumentModels = "kz7700-dmm";

    ImpDmmInherentCapabilityIdentity(DriverSession& session, ImpDmmState& state);

protected:
    std::string ProvideDescription() override { return kDescription; }
    std::string ProvideGroupCapabilities() override { return kGroupCapabilities; }
    std::string ProvideIdentifier() override { return kIdentifier; }
    // The model text of the DMM slot's identity.
    std::string ProvideInstrumentModel(int32_t* status) override;
    int32_t ProvideSpecificationMajorVersion() override { return kSpecificationMajorVersion; }
    int32_t ProvideSpecificationMinorVersion() override { return kSpecificationMinorVersion; }
    std::string ProvideSupportedInstrumentModels() override { return kSupportedInstrumentModels; }

private:
    DmmLink link_;
};

class ImpDmmInherentCapabilityDriverOperation : public ImpInherentCapabilityDriverOperation {
public:
    ImpDmmInherentCapabilityDriverOperation(DriverSession& session, ImpDmmState& state)
        : ImpInherentCapabilityDriverOperation(session, state) {}
};
