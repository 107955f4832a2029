// The DMM instrument object: the inherent life cycle of the instrument link, the root settings (function,
// range, resolution, function option, range-change delay) and the owner of every capability object, the
// inherent capabilities, the scan controller and the state they all share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "libquor/inherent/imp_inherent.h"
#include "libquor/libdmm/cached_setting.h"
#include "libquor/libdmm/imp_dmm_ac.h"
#include "libquor/libdmm/imp_dmm_calibration.h"
#include "libquor/libdmm/imp_dmm_configuration.h"
#include "libquor/libdmm/imp_dmm_inherent.h"
#include "libquor/libdmm/imp_dmm_math.h"
#include "libquor/libdmm/imp_dmm_measurement.h"
#include "libquor/libdmm/imp_dmm_platform.h"
#include "libquor/libdmm/imp_dmm_scan.h"
#include "libquor/libdmm/imp_dmm_state.h"
#include "libquor/libdmm/imp_dmm_temperature.h"
#include "libquor/libdmm/imp_dmm_trigger.h"
#include "libquor/libdmm/lib_dmm.h"
#include "libquor/session/driver_session.h"

class ImpDmm : public LibDmm, public ImpInherent {
public:
    static constexpr int32_t kDefaultFunction = 1;  // DC volts
    static constexpr double kDefaultResolution = 1e-7;
    static constexpr int32_t kDefaultFunctionOption = 1003;  // DC external probe off
    static constexpr double kDefaultRangeChangeDelay = -1.0;

    // Uses the session, or creates and owns one when it is null. Throws only QUORException: 0x80047056 when
    // the objects cannot be made.
    explicit ImpDmm(DriverSession* session = nullptr);
    // Clears the module's scan list and disconnects; never fails.
    ~ImpDmm() override;

    int32_t Close() override;
    int32_t Initialize(const std::string& resourceName, bool idQuery, bool reset) override;
    int32_t Initialize(const std::string& resourceName, bool idQuery, bool reset,
                       const std::string& optionString) override;
    int32_t get_Initialized(bool* val) override;

    int32_t Configure(int32_t function, double range, double resolution) override;
    int32_t get_Function(int32_t* val) override;
    int32_t put_Function(int32_t val) override;
    int32_t get_Range(double* val) override;
    int32_t put_Range(double val) override;
    int32_t get_Resolution(double* val) override;
    int32_t put_Resolution(double val) override;
    int32_t get_FunctionOption(int32_t* val) override;
    int32_t put_FunctionOption(int32_t val) override;
    int32_t get_RangeChangeDelay(double* val) override;
    int32_t put_RangeChangeDelay(double val) override;

    // Reads the module's settings back into the caches (nothing while simulating), stopping at the first
    // failure; range, resolution and the temperature settings keep their cached values.
    int32_t SyncSettings();

    ImpDmmState& GetDmmState() { return *state_; }
    ImpDmmTrigger& GetTrigger() { return *trigger_; }
    ImpDmmPlatform& GetPlatform() { return *platform_; }
    // No face of the driver leads to the scan controller; the library offers it here.
    ImpDmmScan& GetScan() { return *scan_; }

protected:
    // Opens the DMM's slot (exactly one is required), resets it when asked and reads its settings back.
    [[nodiscard]] int32_t OpenInstrument(bool reset) override;
    // Clears the scan list, resets the session's settings and disconnects: 0, or the warning 0x7FFF4001.
    [[nodiscard]] int32_t CloseInstrument() override;

private:
    void Build();

    // Destroyed in reverse order: the calibration object first, the state last.
    std::unique_ptr<ImpDmmState> state_;
    std::unique_ptr<ImpDmmInherentCapabilityDriverOperation> driverOperation_;
    std::unique_ptr<ImpDmmInherentCapabilityIdentity> identity_;
    std::unique_ptr<ImpDmmInherentCapabilityUtility> utility_;
    std::unique_ptr<ImpDmmAC> ac_;
    std::unique_ptr<ImpDmmAdvanced> advanced_;
    std::unique_ptr<ImpDmmFrequency> frequency_;
    std::unique_ptr<ImpDmmPlatform> platform_;
    std::unique_ptr<ImpDmmLimit> limit_;
    std::unique_ptr<ImpDmmMath> math_;
    std::unique_ptr<ImpDmmMeasurement> measurement_;
    std::unique_ptr<ImpDmmTemperature> temperature_;
    std::unique_ptr<ImpDmmTrigger> trigger_;
    std::unique_ptr<ImpDmmScan> scan_;
    std::unique_ptr<ImpDmmConfiguration> configuration_;
    std::unique_ptr<ImpDmmCalibration> calibration_;
    std::unique_ptr<DmmLink> link_;

    int32_t function_ = kDefaultFunction;
    double resolution_ = kDefaultResolution;
    int32_t functionOption_ = kDefaultFunctionOption;
    double rangeChangeDelay_ = kDefaultRangeChangeDelay;
};
