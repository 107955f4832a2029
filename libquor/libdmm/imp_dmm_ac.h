// Settings that refine a measurement: the AC signal's frequency band, the advanced settings (aperture,
// auto-zero, power-line frequency, the range in use) and the expected voltage of frequency measurements.
#pragma once

#include <cstdint>

#include "libquor/inherent/property_entry.h"
#include "libquor/libdmm/cached_setting.h"
#include "libquor/libdmm/imp_dmm_state.h"
#include "libquor/libdmm/lib_dmm_capabilities.h"
#include "libquor/session/driver_session.h"

class ImpDmmAC : public LibDmmAC {
public:
    static constexpr double kDefaultFrequencyMax = 300000.0;
    static constexpr double kDefaultFrequencyMin = 20.0;

    ImpDmmAC(DriverSession& session, ImpDmmState& state);

    int32_t ConfigureBandwidth(double minFreq, double maxFreq) override;
    int32_t get_FrequencyMax(double* val) override;
    int32_t put_FrequencyMax(double val) override;
    int32_t get_FrequencyMin(double* val) override;
    int32_t put_FrequencyMin(double val) override;

    PropertyEntry<LibDmmAC, double> FrequencyMax;
    PropertyEntry<LibDmmAC, double> FrequencyMin;

private:
    DmmLink link_;
    double frequencyMax_ = kDefaultFrequencyMax;
    double frequencyMin_ = kDefaultFrequencyMin;
};

class ImpDmmAdvanced : public LibDmmAdvanced {
public:
    static constexpr int32_t kDefaultApertureTimeUnits = 0;  // Seconds
    static constexpr int32_t kDefaultAutoZero = 1;           // On
    static constexpr double kDefaultApertureTime = 1.0 / 6.0;
    static constexpr double kDefaultPowerlineFrequency = 60.0;

    ImpDmmAdvanced(DriverSession& session, ImpDmmState& state);

    // Stands on the Range cache: preset with it, never stored.
    int32_t get_ActualRange(double* val) override;
    int32_t get_ApertureTime(double* val) override;
    int32_t put_ApertureTime(double val) override;
    int32_t get_ApertureTimeUnits(int32_t* val) override;
    int32_t get_AutoZero(int32_t* val) override;
    int32_t put_AutoZero(int32_t val) override;
    int32_t get_PowerlineFrequency(double* val) override;
    int32_t put_PowerlineFrequency(double val) override;

    PropertyEntry<LibDmmAdvanced, double> ActualRange;
    PropertyEntry<LibDmmAdvanced, double> ApertureTime;
    PropertyEntry<LibDmmAdvanced, int32_t> ApertureTimeUnits;
    PropertyEntry<LibDmmAdvanced, int32_t> AutoZero;
    PropertyEntry<LibDmmAdvanced, double> PowerlineFrequency;

private:
    DmmLink link_;
    int32_t apertureTimeUnits_ = kDefaultApertureTimeUnits;
    int32_t autoZero_ = kDefaultAutoZero;
    double apertureTime_ = kDefaultApertureTime;
    double powerlineFrequency_ = kDefaultPowerlineFrequency;
};

class ImpDmmFrequency : public LibDmmFrequency {
public:
    // The voltage range starts at the Range the DMM has when this object is built.
    ImpDmmFrequency(DriverSession& session, ImpDmmState& state);

    int32_t get_VoltageRange(double* val) override;
    int32_t put_VoltageRange(double val) override;

    PropertyEntry<LibDmmFrequency, double> VoltageRange;

private:
    DmmLink link_;
    double voltageRange_;
};
