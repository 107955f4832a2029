// The DMM module's command set as the library sends it.
//
// A setting is one row {id, get opcode, set opcode, set request format, get reply format, name}: the get
// request carries no value, the set reply is the status alone ("%4"), and every reply is answered with the
// bitwise NOT of its request's opcode. The accessors, their trace names ("ImpDmm::get_" + name) and the
// emulator's dispatch all come from these rows. The math references share one command pair and tell their
// values apart by a selector, the first field of both requests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "libquor/libdmm/dmm_opcodes.h"
#include "libquor/session/system_commands.h"

enum class DmmSetting : int32_t {
    kFunction,
    kFunctionOption,
    kRange,
    kResolution,
    kRangeChangeDelay,
    kFrequencyMax,
    kFrequencyMin,
    kApertureTime,
    kApertureTimeUnits,
    kActualRange,
    kAutoZero,
    kPowerlineFrequency,
    kVoltageRange,
    kMathFactor,
    kMathOffset,
    kDBReference,
    kDBmReference,
    kRatioReference,
    kLimitHigh,
    kLimitLow,
    kLimitDest,
    kTriggerBuffered,
    kTriggerDelay,
    kTriggerSlope,
    kTriggerSource,
    kMultiPointCount,
    kMeasurementComplete,
    kSampleCount,
    kSampleInterval,
    kSampleTrigger,
    kSampleDelay,
    kSampleTriggerSlope,
    kTransducerType,
    kIsReferenceJunction,
    kThermistorResistance,
    kThermistorA,
    kThermistorB,
    kThermistorC,
    kFixedRefJunction,
    kRefJunctionType,
    kThermocoupleType,
    kRtdType,
    kRtdAlpha,
    kRtdBeta,
    kRtdDelta,
    kRtdResistance,
    kInput,
    kFifoCount,
    kLowFreqACCalBypassK2,
    kState,
    kSerialNumber,
    kInternalTemperature,
    kCount
};

struct SettingCommands {
    DmmSetting id;
    uint32_t get;
    uint32_t set;         // kNoSetter for a value the library only reads
    const char* request;  // the set request's value fields
    const char* reply;    // the get reply, status first
    const char* name;     // property name of the accessors
    int32_t selector = kNoSelector;

    static constexpr uint32_t kNoSetter = 0;
    static constexpr int32_t kNoSelector = 0;
};

inline constexpr const char* kStatusReply = "%4";
inline constexpr const char* kSelectorRequest = "%4";

// The get request: empty, or the selector.
[[nodiscard]] constexpr const char* GetRequestFormat(const SettingCommands& row) {
    return row.selector == SettingCommands::kNoSelector ? "" : kSelectorRequest;
}

// Selectors of the math references.
inline constexpr int32_t kRatioReferenceSelector = 1001;
inline constexpr int32_t kDBReferenceSelector = 1002;
inline constexpr int32_t kDBmReferenceSelector = 1003;

inline constexpr uint32_t kNoSet = SettingCommands::kNoSetter;

// Limits travel as IEEE single precision in a "%4" field.
inline constexpr std::array kDmmSettings{
    SettingCommands{DmmSetting::kFunction, OP_DMM_GET_FUNCTION, OP_DMM_SET_FUNCTION, "%4", "%4 %4", "Function"},
    SettingCommands{DmmSetting::kFunctionOption, OP_DMM_GET_FUNCTION_OPTION, OP_DMM_SET_FUNCTION_OPTION, "%4", "%4 %4",
                    "FunctionOption"},
    SettingCommands{DmmSetting::kRange, OP_DMM_GET_RANGE, OP_DMM_SET_RANGE, "%8", "%4 %8", "Range"},
    SettingCommands{DmmSetting::kResolution, OP_DMM_GET_RESOLUTION, OP_DMM_SET_RESOLUTION, "%8", "%4 %8", "Resolution"},
    SettingCommands{DmmSetting::kRangeChangeDelay, OP_DMM_GET_RANGE_CHANGE_DELAY, OP_DMM_SET_RANGE_CHANGE_DELAY, "%8",
                    "%4 %8", "RangeChangeDelay"},
    SettingCommands{DmmSetting::kFrequencyMax, OP_DMM_GET_AC_FREQUENCY_MAX, OP_DMM_SET_AC_FREQUENCY_MAX, "%8", "%4 %8",
                    "FrequencyMax"},
    SettingCommands{DmmSetting::kFrequencyMin, OP_DMM_GET_AC_FREQUENCY_MIN, OP_DMM_SET_AC_FREQUENCY_MIN, "%8", "%4 %8",
                    "FrequencyMin"},
    SettingCommands{DmmSetting::kApertureTime, OP_DMM_GET_APERTURE_TIME, OP_DMM_SET_APERTURE_TIME, "%8", "%4 %8",
                    "ApertureTime"},
    SettingCommands{DmmSetting::kApertureTimeUnits, OP_DMM_GET_APERTURE_TIME_UNITS, kNoSet, "", "%4 %4",
                    "ApertureTimeUnits"},
    SettingCommands{DmmSetting::kActualRange, OP_DMM_GET_ACTUAL_RANGE, kNoSet, "", "%4 %8", "ActualRange"},
    SettingCommands{DmmSetting::kAutoZero, OP_DMM_GET_AUTO_ZERO, OP_DMM_SET_AUTO_ZERO, "%4", "%4 %4", "AutoZero"},
    SettingCommands{DmmSetting::kPowerlineFrequency, OP_DMM_GET_POWERLINE_FREQUENCY, OP_DMM_SET_POWERLINE_FREQUENCY,
                    "%8", "%4 %8", "PowerlineFrequency"},
    SettingCommands{DmmSetting::kVoltageRange, OP_DMM_GET_FREQUENCY_VOLTAGE_RANGE, OP_DMM_SET_FREQUENCY_VOLTAGE_RANGE,
                    "%8", "%4 %8", "VoltageRange"},
    SettingCommands{DmmSetting::kMathFactor, OP_DMM_GET_MATH_FACTOR, OP_DMM_SET_MATH_FACTOR, "%8", "%4 %8", "Factor"},
    SettingCommands{DmmSetting::kMathOffset, OP_DMM_GET_MATH_OFFSET, OP_DMM_SET_MATH_OFFSET, "%8", "%4 %8", "Offset"},
    SettingCommands{DmmSetting::kDBReference, OP_DMM_GET_MATH_REFERENCE, OP_DMM_SET_MATH_REFERENCE, "%4 %8", "%4 %8",
                    "DBReference", kDBReferenceSelector},
    SettingCommands{DmmSetting::kDBmReference, OP_DMM_GET_MATH_REFERENCE, OP_DMM_SET_MATH_REFERENCE, "%4 %8", "%4 %8",
                    "DBmReference", kDBmReferenceSelector},
    SettingCommands{DmmSetting::kRatioReference, OP_DMM_GET_MATH_REFERENCE, OP_DMM_SET_MATH_REFERENCE, "%4 %8", "%4 %8",
                    "RatioReference", kRatioReferenceSelector},
    SettingCommands{DmmSetting::kLimitHigh, OP_DMM_GET_LIMIT_HIGH, OP_DMM_SET_LIMIT_HIGH, "%4", "%4 %4", "High"},
    SettingCommands{DmmSetting::kLimitLow, OP_DMM_GET_LIMIT_LOW, OP_DMM_SET_LIMIT_LOW, "%4", "%4 %4", "Low"},
    SettingCommands{DmmSetting::kLimitDest, OP_DMM_GET_LIMIT_DEST, OP_DMM_SET_LIMIT_DEST, "%4", "%4 %4", "Dest"},
    SettingCommands{DmmSetting::kTriggerBuffered, OP_DMM_GET_TRIGGER_BUFFERED, OP_DMM_SET_TRIGGER_BUFFERED, "%1",
                    "%4 %1", "Buffered"},
    SettingCommands{DmmSetting::kTriggerDelay, OP_DMM_GET_TRIGGER_DELAY, OP_DMM_SET_TRIGGER_DELAY, "%8", "%4 %8",
                    "Delay"},
    SettingCommands{DmmSetting::kTriggerSlope, OP_DMM_GET_TRIGGER_SLOPE, OP_DMM_SET_TRIGGER_SLOPE, "%4", "%4 %4",
                    "Slope"},
    SettingCommands{DmmSetting::kTriggerSource, OP_DMM_GET_TRIGGER_SOURCE, OP_DMM_SET_TRIGGER_SOURCE, "%4", "%4 %4",
                    "Source"},
    SettingCommands{DmmSetting::kMultiPointCount, OP_DMM_GET_MULTI_POINT_COUNT, OP_DMM_SET_MULTI_POINT_COUNT, "%4",
                    "%4 %4", "Count"},
    SettingCommands{DmmSetting::kMeasurementComplete, OP_DMM_GET_MEASUREMENT_COMPLETE, OP_DMM_SET_MEASUREMENT_COMPLETE,
                    "%4", "%4 %4", "MeasurementComplete"},
    SettingCommands{DmmSetting::kSampleCount, OP_DMM_GET_SAMPLE_COUNT, OP_DMM_SET_SAMPLE_COUNT, "%4", "%4 %4",
                    "SampleCount"},
    SettingCommands{DmmSetting::kSampleInterval, OP_DMM_GET_SAMPLE_INTERVAL, OP_DMM_SET_SAMPLE_INTERVAL, "%8", "%4 %8",
                    "SampleInterval"},
    SettingCommands{DmmSetting::kSampleTrigger, OP_DMM_GET_SAMPLE_TRIGGER, OP_DMM_SET_SAMPLE_TRIGGER, "%4", "%4 %4",
                    "SampleTrigger"},
    SettingCommands{DmmSetting::kSampleDelay, OP_DMM_GET_SAMPLE_DELAY, OP_DMM_SET_SAMPLE_DELAY, "%8", "%4 %8",
                    "SampleDelay"},
    SettingCommands{DmmSetting::kSampleTriggerSlope, OP_DMM_GET_SAMPLE_TRIGGER_SLOPE, OP_DMM_SET_SAMPLE_TRIGGER_SLOPE,
                    "%4", "%4 %4", "SampleTriggerSlope"},
    SettingCommands{DmmSetting::kTransducerType, OP_DMM_GET_TRANSDUCER_TYPE, OP_DMM_SET_TRANSDUCER_TYPE, "%4", "%4 %4",
                    "TransducerType"},
    SettingCommands{DmmSetting::kIsReferenceJunction, OP_DMM_GET_IS_REFERENCE_JUNCTION,
                    OP_DMM_SET_IS_REFERENCE_JUNCTION, "%1", "%4 %1", "IsReferenceJunction"},
    SettingCommands{DmmSetting::kThermistorResistance, OP_DMM_GET_THERMISTOR_RESISTANCE,
                    OP_DMM_SET_THERMISTOR_RESISTANCE, "%8", "%4 %8", "Resistance"},
    SettingCommands{DmmSetting::kThermistorA, OP_DMM_GET_THERMISTOR_A, OP_DMM_SET_THERMISTOR_A, "%8", "%4 %8", "A"},
    SettingCommands{DmmSetting::kThermistorB, OP_DMM_GET_THERMISTOR_B, OP_DMM_SET_THERMISTOR_B, "%8", "%4 %8", "B"},
    SettingCommands{DmmSetting::kThermistorC, OP_DMM_GET_THERMISTOR_C, OP_DMM_SET_THERMISTOR_C, "%8", "%4 %8", "C"},
    SettingCommands{DmmSetting::kFixedRefJunction, OP_DMM_GET_FIXED_REF_JUNCTION, OP_DMM_SET_FIXED_REF_JUNCTION, "%8",
                    "%4 %8", "FixedRefJunction"},
    SettingCommands{DmmSetting::kRefJunctionType, OP_DMM_GET_REF_JUNCTION_TYPE, OP_DMM_SET_REF_JUNCTION_TYPE, "%4",
                    "%4 %4", "RefJunctionType"},
    SettingCommands{DmmSetting::kThermocoupleType, OP_DMM_GET_THERMOCOUPLE_TYPE, OP_DMM_SET_THERMOCOUPLE_TYPE, "%4",
                    "%4 %4", "Type"},
    SettingCommands{DmmSetting::kRtdType, OP_DMM_GET_RTD_TYPE, OP_DMM_SET_RTD_TYPE, "%4", "%4 %4", "Type"},
    SettingCommands{DmmSetting::kRtdAlpha, OP_DMM_GET_RTD_ALPHA, OP_DMM_SET_RTD_ALPHA, "%8", "%4 %8", "Alpha"},
    SettingCommands{DmmSetting::kRtdBeta, OP_DMM_GET_RTD_BETA, OP_DMM_SET_RTD_BETA, "%8", "%4 %8", "Beta"},
    SettingCommands{DmmSetting::kRtdDelta, OP_DMM_GET_RTD_DELTA, OP_DMM_SET_RTD_DELTA, "%8", "%4 %8", "Delta"},
    SettingCommands{DmmSetting::kRtdResistance, OP_DMM_GET_RTD_RESISTANCE, OP_DMM_SET_RTD_RESISTANCE, "%8", "%4 %8",
                    "Resistance"},
    SettingCommands{DmmSetting::kInput, OP_DMM_GET_INPUT, OP_DMM_SET_INPUT, "%4", "%4 %4", "Input"},
    SettingCommands{DmmSetting::kFifoCount, OP_DMM_GET_FIFO_COUNT, kNoSet, "", "%4 %4", "FIFOCount"},
    SettingCommands{DmmSetting::kLowFreqACCalBypassK2, OP_DMM_GET_LOW_FREQ_AC_CAL_BYPASS_K2,
                    OP_DMM_SET_LOW_FREQ_AC_CAL_BYPASS_K2, "%1", "%4 %1", "LowFreqACCalBypassK2"},
    SettingCommands{DmmSetting::kState, OP_DMM_GET_STATE, kNoSet, "", "%4 %4", "State"},
    SettingCommands{DmmSetting::kSerialNumber, OP_DMM_GET_SERIAL_NUMBER, kNoSet, "", "%4 %4", "SerialNumber"},
    SettingCommands{DmmSetting::kInternalTemperature, OP_DMM_GET_INTERNAL_TEMPERATURE, kNoSet, "", "%4 %8",
                    "InternalTemperature"},
};
static_assert(kDmmSettings.size() == static_cast<size_t>(DmmSetting::kCount));
static_assert(
    [] {
        for (size_t i = 0; i < kDmmSettings.size(); ++i) {
            if (kDmmSettings[i].id != static_cast<DmmSetting>(i)) return false;
        }
        return true;
    }(),
    "every setting row stands at the index of its id");

[[nodiscard]] constexpr const SettingCommands& SettingRow(DmmSetting id) {
    return kDmmSettings[static_cast<size_t>(id)];
}

// Commands of the module that are not a setting.
inline constexpr CommandRow kOpReset{OP_RESET, "OP_RESET", "", "%4"};
// Reply: status, self-test result code, self-test message.
inline constexpr CommandRow kOpSelfTest{OP_SELF_TEST, "OP_SELF_TEST", "", "%4 %4 %a1"};
// Reply: status, whole seconds and nanoseconds of the module's clock.
inline constexpr CommandRow kOpDmmGetTimeStamp{OP_DMM_GET_TIME_STAMP, "OP_DMM_GET_TIME_STAMP", "", "%4 %4 %4"};

inline constexpr CommandRow kOpScanClear{OP_SCAN_CLEAR, "OP_SCAN_CLEAR", "", "%4"};

inline constexpr std::array kDmmCommands{kOpReset, kOpSelfTest, kOpDmmGetTimeStamp, kOpScanClear};

// ---- Measurement and the reading FIFO ------------------------------------------------------------------
// The FIFO count is a setting row (kFifoCount).
inline constexpr CommandRow kOpDmmAbort{OP_DMM_ABORT, "OP_DMM_ABORT", "", "%4"};
inline constexpr CommandRow kOpDmmInitiate{OP_DMM_INITIATE, "OP_DMM_INITIATE", "", "%4"};
inline constexpr CommandRow kOpDmmSendSoftwareTrigger{OP_DMM_SEND_SOFTWARE_TRIGGER, "OP_DMM_SEND_SOFTWARE_TRIGGER", "",
                                                      "%4"};
// Request: most readings wanted (-1: whatever waits), the module's wait in seconds. Reply: status, a double
// the library does not use, the readings, then the whole seconds and the nanoseconds of each reading's time
// stamp.
inline constexpr CommandRow kOpDmmFetchReadings{OP_DMM_FETCH_READINGS, "OP_DMM_FETCH_READINGS", "%4 %8",
                                                "%4 %8 %a8 %a4 %a4"};
inline constexpr CommandRow kOpDmmClearFifo{OP_DMM_CLEAR_FIFO, "OP_DMM_CLEAR_FIFO", "", "%4"};

inline constexpr std::array kDmmMeasurementCommands{kOpDmmAbort, kOpDmmInitiate, kOpDmmSendSoftwareTrigger,
                                                    kOpDmmFetchReadings, kOpDmmClearFifo};

// ---- Named configurations, calibration and the scan controller ------------------------------------------

// The two requests of a setting row as command rows, for the exchanges that read a reply only after their
// request went out.
[[nodiscard]] constexpr CommandRow GetCommand(const SettingCommands& row) {
    return CommandRow{row.get, row.name, GetRequestFormat(row), row.reply};
}
[[nodiscard]] constexpr CommandRow SetCommand(const SettingCommands& row) {
    return CommandRow{row.set, row.name, row.request, kStatusReply};
}

// A configuration name travels with its terminating zero.
inline constexpr CommandRow kOpDmmLoadConfiguration{OP_DMM_LOAD_CONFIGURATION, "OP_DMM_LOAD_CONFIGURATION", "%a1",
                                                    "%4"};
inline constexpr CommandRow kOpDmmSaveConfiguration{OP_DMM_SAVE_CONFIGURATION, "OP_DMM_SAVE_CONFIGURATION", "%a1",
                                                    "%4"};
inline constexpr CommandRow kOpDmmDeleteConfiguration{OP_DMM_DELETE_CONFIGURATION, "OP_DMM_DELETE_CONFIGURATION", "%a1",
                                                      "%4"};
inline constexpr CommandRow kOpDmmDeleteAllConfigurations{OP_DMM_DELETE_ALL_CONFIGURATIONS,
                                                          "OP_DMM_DELETE_ALL_CONFIGURATIONS", "", "%4"};
// Reply: status, count, the names joined by ",", the id of each name.
inline constexpr CommandRow kOpDmmGetConfigurationDirectory{OP_DMM_GET_CONFIGURATION_DIRECTORY,
                                                            "OP_DMM_GET_CONFIGURATION_DIRECTORY", "", "%4 %4 %a1 %a4"};
// Reply: status, the configuration's JSON document.
inline constexpr CommandRow kOpDmmGetConfigurationText{OP_DMM_GET_CONFIGURATION_TEXT, "OP_DMM_GET_CONFIGURATION_TEXT",
                                                       "%a1", "%4 %a1"};

// Dates travel as year, month, day; coefficients as IEEE single precision in a "%4" field.
inline constexpr CommandRow kOpDmmReadCalDate{OP_DMM_READ_CAL_DATE, "OP_DMM_READ_CAL_DATE", "", "%4 %4 %4 %4"};
inline constexpr CommandRow kOpDmmWriteCalDate{OP_DMM_WRITE_CAL_DATE, "OP_DMM_WRITE_CAL_DATE", "%4 %4 %4", "%4"};
inline constexpr CommandRow kOpDmmReadCalDueDate{OP_DMM_READ_CAL_DUE_DATE, "OP_DMM_READ_CAL_DUE_DATE", "",
                                                 "%4 %4 %4 %4"};
inline constexpr CommandRow kOpDmmWriteCalDueDate{OP_DMM_WRITE_CAL_DUE_DATE, "OP_DMM_WRITE_CAL_DUE_DATE", "%4 %4 %4",
                                                  "%4"};
inline constexpr CommandRow kOpDmmSaveCalData{OP_DMM_SAVE_CAL_DATA, "OP_DMM_SAVE_CAL_DATA", "%4", "%4"};
inline constexpr CommandRow kOpDmmLoadCalData{OP_DMM_LOAD_CAL_DATA, "OP_DMM_LOAD_CAL_DATA", "%4", "%4"};
// Request: function, option, item, range. Reply: status, the coefficient.
inline constexpr CommandRow kOpDmmReadCalData{OP_DMM_READ_CAL_DATA, "OP_DMM_READ_CAL_DATA", "%4 %4 %4 %8", "%4 %4"};
inline constexpr CommandRow kOpDmmWriteCalData{OP_DMM_WRITE_CAL_DATA, "OP_DMM_WRITE_CAL_DATA", "%4 %4 %4 %8 %4", "%4"};

inline constexpr CommandRow kOpScanAbort{OP_SCAN_ABORT, "OP_SCAN_ABORT", "", "%4"};
inline constexpr CommandRow kOpScanSoftwareTrigger{OP_SCAN_SOFTWARE_TRIGGER, "OP_SCAN_SOFTWARE_TRIGGER", "", "%4"};
// Request: trigger position type, line, a zero byte.
inline constexpr CommandRow kOpScanSetTriggerLine{OP_SCAN_SET_TRIGGER_LINE, "OP_SCAN_SET_TRIGGER_LINE", "%4 %4 %1",
                                                  "%4"};
// Reply: status, running byte, status values 1 to 7.
inline constexpr CommandRow kOpScanGetStatus{OP_SCAN_GET_STATUS, "OP_SCAN_GET_STATUS", "",
                                             "%4 %1 %4 %4 %4 %4 %4 %4 %4"};
// Reply: status, running byte.
inline constexpr CommandRow kOpScanIsScanning{OP_SCAN_IS_SCANNING, "OP_SCAN_IS_SCANNING", "", "%4 %1"};
// Request: the longest wait as seconds and nanoseconds. Reply: status, the time left of it.
inline constexpr CommandRow kOpScanWait{OP_SCAN_WAIT, "OP_SCAN_WAIT", "%4 %4", "%4 %4 %4"};
// Request: repeat (-1 without end), delay seconds and nanoseconds, trigger mask.
inline constexpr CommandRow kOpScanStart{OP_SCAN_START, "OP_SCAN_START", "%4 %4 %4 %4", "%4"};

inline constexpr std::array kDmmStorageAndScanCommands{kOpDmmLoadConfiguration,
                                                       kOpDmmSaveConfiguration,
                                                       kOpDmmDeleteConfiguration,
                                                       kOpDmmDeleteAllConfigurations,
                                                       kOpDmmGetConfigurationDirectory,
                                                       kOpDmmGetConfigurationText,
                                                       kOpDmmReadCalDate,
                                                       kOpDmmWriteCalDate,
                                                       kOpDmmReadCalDueDate,
                                                       kOpDmmWriteCalDueDate,
                                                       kOpDmmSaveCalData,
                                                       kOpDmmLoadCalData,
                                                       kOpDmmReadCalData,
                                                       kOpDmmWriteCalData,
                                                       kOpScanAbort,
                                                       kOpScanSoftwareTrigger,
                                                       kOpScanSetTriggerLine,
                                                       kOpScanGetStatus,
                                                       kOpScanIsScanning,
                                                       kOpScanWait,
                                                       kOpScanStart};
