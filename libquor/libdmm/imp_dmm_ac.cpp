/*
 * Each getter and setter pairs one constant from the table below with one cached value and leaves
 * the rest to link_.Get or link_.Put, so no method here builds a command itself. The PropertyEntry
 * members reach the same getters and setters through the base-class interface. ActualRange and
 * VoltageRange both start from the range in the shared ImpDmmState: the first looks at it on each
 * read, the second copies it once at construction.
 */
#include "libquor/libdmm/imp_dmm_ac.h"

namespace {

constexpr CachedSetting<double> kFrequencyMax{DmmSetting::kFrequencyMax, Output::kAlways};
constexpr CachedSetting<double> kFrequencyMin{DmmSetting::kFrequencyMin, Output::kAlways};
constexpr CachedSetting<double> kActualRange{DmmSetting::kActualRange, Output::kAlways};
constexpr CachedSetting<double> kApertureTime{DmmSetting::kApertureTime, Output::kAlways};
constexpr CachedSetting<int32_t> kApertureTimeUnits{DmmSetting::kApertureTimeUnits};
constexpr CachedSetting<int32_t> kAutoZero{DmmSetting::kAutoZero};
constexpr CachedSetting<double> kPowerlineFrequency{DmmSetting::kPowerlineFrequency, Output::kAlways};
constexpr CachedSetting<double> kVoltageRange{DmmSetting::kVoltageRange, Output::kAlways};

}  // namespace

ImpDmmAC::ImpDmmAC(DriverSession& session, ImpDmmState& state)
    : FrequencyMax(ReadWriteProperty<&LibDmmAC::get_FrequencyMax, &LibDmmAC::put_FrequencyMax>(this)),
      FrequencyMin(ReadWriteProperty<&LibDmmAC::get_FrequencyMin, &LibDmmAC::put_FrequencyMin>(this)),
      link_(session, state, "ImpDmmAC") {}

// The steps reuse the two setters, so each limit goes out as its own setting and lands in its own
// cache. With (20, 300000) the first step puts 300000 as the maximum and the second puts 20 as the
// minimum. The steps capture the arguments by reference, so they may run only before this method
// returns.
int32_t ImpDmmAC::ConfigureBandwidth(double minFreq, double maxFreq) {
    return link_.Configure(
        "ConfigureBandwidth", {link_.FormatValue("MinFreq", minFreq), link_.FormatValue("MaxFreq", maxFreq)},
        [&] { return put_FrequencyMax(maxFreq); }, [&] { return put_FrequencyMin(minFreq); });
}

int32_t ImpDmmAC::get_FrequencyMax(double* val) {
    return link_.Get(kFrequencyMax, frequencyMax_, val);
}
int32_t ImpDmmAC::put_FrequencyMax(double val) {
    return link_.Put(kFrequencyMax, frequencyMax_, val);
}
int32_t ImpDmmAC::get_FrequencyMin(double* val) {
    return link_.Get(kFrequencyMin, frequencyMin_, val);
}
int32_t ImpDmmAC::put_FrequencyMin(double val) {
    return link_.Put(kFrequencyMin, frequencyMin_, val);
}

ImpDmmAdvanced::ImpDmmAdvanced(DriverSession& session, ImpDmmState& state)
    : ActualRange(ReadOnlyProperty<&LibDmmAdvanced::get_ActualRange>(this)),
      ApertureTime(ReadWriteProperty<&LibDmmAdvanced::get_ApertureTime, &LibDmmAdvanced::put_ApertureTime>(this)),
      ApertureTimeUnits(ReadOnlyProperty<&LibDmmAdvanced::get_ApertureTimeUnits>(this)),
      AutoZero(ReadWriteProperty<&LibDmmAdvanced::get_AutoZero, &LibDmmAdvanced::put_AutoZero>(this)),
      PowerlineFrequency(
          ReadWriteProperty<&LibDmmAdvanced::get_PowerlineFrequency, &LibDmmAdvanced::put_PowerlineFrequency>(this)),
      link_(session, state, "ImpDmmAdvanced") {}

int32_t ImpDmmAdvanced::get_ActualRange(double* val) {
    // Get receives a local copy, so whatever it writes to its cache argument cannot change the
    // range shared through the state.
    double range = link_.state().range;
    return link_.Get(kActualRange, range, val);
}

// The cache starts at 1/6 s, which is ten cycles of the default 60 Hz line (60 / 6 = 10).
int32_t ImpDmmAdvanced::get_ApertureTime(double* val) {
    return link_.Get(kApertureTime, apertureTime_, val);
}
int32_t ImpDmmAdvanced::put_ApertureTime(double val) {
    return link_.Put(kApertureTime, apertureTime_, val);
}
int32_t ImpDmmAdvanced::get_ApertureTimeUnits(int32_t* val) {
    return link_.Get(kApertureTimeUnits, apertureTimeUnits_, val);
}
int32_t ImpDmmAdvanced::get_AutoZero(int32_t* val) {
    return link_.Get(kAutoZero, autoZero_, val);
}
int32_t ImpDmmAdvanced::put_AutoZero(int32_t val) {
    return link_.Put(kAutoZero, autoZero_, val);
}
int32_t ImpDmmAdvanced::get_PowerlineFrequency(double* val) {
    return link_.Get(kPowerlineFrequency, powerlineFrequency_, val);
}
// Hands over the power-line cache alone; apertureTime_ is not recomputed from the new frequency.
int32_t ImpDmmAdvanced::put_PowerlineFrequency(double val) {
    return link_.Put(kPowerlineFrequency, powerlineFrequency_, val);
}

// voltageRange_ is a copy of state.range, so a later change of the shared range does not move it.
ImpDmmFrequency::ImpDmmFrequency(DriverSession& session, ImpDmmState& state)
    : VoltageRange(ReadWriteProperty<&LibDmmFrequency::get_VoltageRange, &LibDmmFrequency::put_VoltageRange>(this)),
      link_(session, state, "ImpDmmFrequency"),
      voltageRange_(state.range) {}

int32_t ImpDmmFrequency::get_VoltageRange(double* val) {
    return link_.Get(kVoltageRange, voltageRange_, val);
}
int32_t ImpDmmFrequency::put_VoltageRange(double val) {
    return link_.Put(kVoltageRange, voltageRange_, val);
}
