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
    SettingCommands{DmmSetting::kFunction, 0x00020002, 0x00020003, "%4", "%4 %4", "Function"},
    SettingCommands{DmmSetting::kFunctionOption, 0x00020004, 0x00020005, "%4", "%4 %4", "FunctionOption"},
    SettingCommands{DmmSetting::kRange, 0x00020006, 0x00020007, "%8", "%4 %8", "Range"},
    SettingCommands{DmmSetting::kResolution, 0x00020008, 0x00020009, "%8", "%4 %8", "Resolution"},
    SettingCommands{DmmSetting::kRangeChangeDelay, 0x00020021, 0x00020022, "%8", "%4 %8", "RangeChangeDelay"},
    SettingCommands{DmmSetting::kFrequencyMax, 0x0002000A, 0x0002000B, "%8", "%4 %8", "FrequencyMax"},
    SettingCommands{DmmSetting::kFrequencyMin, 0x0002000C, 0x0002000D, "%8", "%4 %8", "FrequencyMin"},
    SettingCommands{DmmSetting::kApertureTime, 0x0002000E, 0x0002000F, "%8", "%4 %8", "ApertureTime"},
    SettingCommands{DmmSetting::kApertureTimeUnits, 0x00020010, kNoSet, "", "%4 %4", "ApertureTimeUnits"},
    SettingCommands{DmmSetting::kActualRange, 0x00020011, kNoSet, "", "%4 %8", "ActualRange"},
    SettingCommands{DmmSetting::kAutoZero, 0x00020012, 0x00020013, "%4", "%4 %4", "AutoZero"},
    SettingCommands{DmmSetting::kPowerlineFrequency, 0x00020014, 0x00020015, "%8", "%4 %8", "PowerlineFrequency"},
    SettingCommands{DmmSetting::kVoltageRange, 0x00020034, 0x00020035, "%8", "%4 %8", "VoltageRange"},
    SettingCommands{DmmSetting::kMathFactor, 0x00020036, 0x00020037, "%8", "%4 %8", "Factor"},
    SettingCommands{DmmSetting::kMathOffset, 0x00020038, 0x00020039, "%8", "%4 %8", "Offset"},
    SettingCommands{DmmSetting::kDBReference, 0x00020085, 0x00020086, "%4 %8", "%4 %8", "DBReference",
                    kDBReferenceSelector},
    SettingCommands{DmmSetting::kDBmReference, 0x00020085, 0x00020086, "%4 %8", "%4 %8", "DBmReference",
                    kDBmReferenceSelector},
    SettingCommands{DmmSetting::kRatioReference, 0x00020085, 0x00020086, "%4 %8", "%4 %8", "RatioReference",
                    kRatioReferenceSelector},
    SettingCommands{DmmSetting::kLimitHigh, 0x00020040, 0x00020041, "%4", "%4 %4", "High"},
    SettingCommands{DmmSetting::kLimitLow, 0x00020042, 0x00020043, "%4", "%4 %4", "Low"},
    SettingCommands{DmmSetting::kLimitDest, 0x00020044, 0x00020045, "%4", "%4 %4", "Dest"},
    SettingCommands{DmmSetting::kTriggerBuffered, 0x00020023, 0x00020024, "%1", "%4 %1", "Buffered"},
    SettingCommands{DmmSetting::kTriggerDelay, 0x00020073, 0x00020074, "%8", "%4 %8", "Delay"},
    SettingCommands{DmmSetting::kTriggerSlope, 0x00020075, 0x00020076, "%4", "%4 %4", "Slope"},
    SettingCommands{DmmSetting::kTriggerSource, 0x00020077, 0x00020078, "%4", "%4 %4", "Source"},
    SettingCommands{DmmSetting::kMultiPointCount, 0x0002004B, 0x0002004C, "%4", "%4 %4", "Count"},
    SettingCommands{DmmSetting::kMeasurementComplete, 0x0002004D, 0x0002004E, "%4", "%4 %4", "MeasurementComplete"},
    SettingCommands{DmmSetting::kSampleCount, 0x0002004F, 0x00020050, "%4", "%4 %4", "SampleCount"},
    SettingCommands{DmmSetting::kSampleInterval, 0x00020051, 0x00020052, "%8", "%4 %8", "SampleInterval"},
    SettingCommands{DmmSetting::kSampleTrigger, 0x00020053, 0x00020054, "%4", "%4 %4", "SampleTrigger"},
    SettingCommands{DmmSetting::kSampleDelay, 0x0002007B, 0x0002007C, "%8", "%4 %8", "SampleDelay"},
    SettingCommands{DmmSetting::kSampleTriggerSlope, 0x00020081, 0x00020082, "%4", "%4 %4", "SampleTriggerSlope"},
    SettingCommands{DmmSetting::kTransducerType, 0x00020059, 0x0002005A, "%4", "%4 %4", "TransducerType"},
    SettingCommands{DmmSetting::kIsReferenceJunction, 0x0002002F, 0x00020030, "%1", "%4 %1", "IsReferenceJunction"},
    SettingCommands{DmmSetting::kThermistorResistance, 0x0002005B, 0x0002005C, "%8", "%4 %8", "Resistance"},
    SettingCommands{DmmSetting::kThermistorA, 0x0002005D, 0x0002005E, "%8", "%4 %8", "A"},
    SettingCommands{DmmSetting::kThermistorB, 0x0002005F, 0x00020060, "%8", "%4 %8", "B"},
    SettingCommands{DmmSetting::kThermistorC, 0x00020061, 0x00020062, "%8", "%4 %8", "C"},
    SettingCommands{DmmSetting::kFixedRefJunction, 0x00020063, 0x00020064, "%8", "%4 %8", "FixedRefJunction"},
    SettingCommands{DmmSetting::kRefJunctionType, 0x00020065, 0x00020066, "%4", "%4 %4", "RefJunctionType"},
    SettingCommands{DmmSetting::kThermocoupleType, 0x00020067, 0x00020068, "%4", "%4 %4", "Type"},
    SettingCommands{DmmSetting::kRtdType, 0x00020069, 0x0002006A, "%4", "%4 %4", "Type"},
    SettingCommands{DmmSetting::kRtdAlpha, 0x0002006B, 0x0002006C, "%8", "%4 %8", "Alpha"},
    SettingCommands{DmmSetting::kRtdBeta, 0x0002006D, 0x0002006E, "%8", "%4 %8", "Beta"},
    SettingCommands{DmmSetting::kRtdDelta, 0x0002006F, 0x00020070, "%8", "%4 %8", "Delta"},
    SettingCommands{DmmSetting::kRtdResistance, 0x00020071, 0x00020072, "%8", "%4 %8", "Resistance"},
    SettingCommands{DmmSetting::kInput, 0x0002008B, 0x0002008C, "%4", "%4 %4", "Input"},
    SettingCommands{DmmSetting::kFifoCount, 0x00020047, kNoSet, "", "%4 %4", "FIFOCount"},
    SettingCommands{DmmSetting::kLowFreqACCalBypassK2, 0x0002001E, 0x0002001F, "%1", "%4 %1",
                    "LowFreqACCalBypassK2"},
    SettingCommands{DmmSetting::kState, 0x00020025, kNoSet, "", "%4 %4", "State"},
    SettingCommands{DmmSetting::kSerialNumber, 0x00020055, kNoSet, "", "%4 %4", "SerialNumber"},
    SettingCommands{DmmSetting::kInternalTemperature, 0x00020057, kNoSet, "", "%4 %8", "InternalTemperature"},
};
static_assert(kDmmSettings.size() == static_cast<size_t>(DmmSetting::kCount));
static_assert([] {
  for (size_t i = 0; i < kDmmSettings.size(); ++i) {
    if (kDmmSettings[i].id != static_cast<DmmSetting>(i)) return false;
  }
  return true;
}(), "every setting row stands at the index of its id");

[[nodiscard]] constexpr const SettingCommands& SettingRow(DmmSetting id) {
  return kDmmSettings[static_cast<size_t>(id)];
}

// Commands of the module that are not a setting.
inline constexpr CommandRow kOpReset{0x7FFF000F, "OP_RESET", "", "%4"};
// Reply: status, self-test result code, self-test message.
inline constexpr CommandRow kOpSelfTest{0x7FFF0010, "OP_SELF_TEST", "", "%4 %4 %a1"};
// Reply: status, whole seconds and nanoseconds of the module's clock.
inline constexpr CommandRow kOpDmmGetTimeStamp{0x00020020, "OP_DMM_GET_TIME_STAMP", "", "%4 %4 %4"};

inline constexpr CommandRow kOpScanClear{0x7FFF0013, "OP_SCAN_CLEAR", "", "%4"};

inline constexpr std::array kDmmCommands{kOpReset, kOpSelfTest, kOpDmmGetTimeStamp, kOpScanClear};

// ---- Measurement and the reading FIFO ------------------------------------------------------------------
// The FIFO count is a setting row (kFifoCount).
inline constexpr CommandRow kOpDmmAbort{0x0002003B, "OP_DMM_ABORT", "", "%4"};
inline constexpr CommandRow kOpDmmInitiate{0x0002003C, "OP_DMM_INITIATE", "", "%4"};
inline constexpr CommandRow kOpDmmSendSoftwareTrigger{0x0002003D, "OP_DMM_SEND_SOFTWARE_TRIGGER", "", "%4"};
// Request: most readings wanted (-1: whatever waits), the module's wait in seconds. Reply: status, a double
// the library does not use, the readings, then the whole seconds and the nanoseconds of each reading's time
// stamp.
inline constexpr CommandRow kOpDmmFetchReadings{0x0002003E, "OP_DMM_FETCH_READINGS", "%4 %8", "%4 %8 %a8 %a4 %a4"};
inline constexpr CommandRow kOpDmmClearFifo{0x00020046, "OP_DMM_CLEAR_FIFO", "", "%4"};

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
inline constexpr CommandRow kOpDmmLoadConfiguration{0x00020026, "OP_DMM_LOAD_CONFIGURATION", "%a1", "%4"};
inline constexpr CommandRow kOpDmmSaveConfiguration{0x00020027, "OP_DMM_SAVE_CONFIGURATION", "%a1", "%4"};
inline constexpr CommandRow kOpDmmDeleteConfiguration{0x00020028, "OP_DMM_DELETE_CONFIGURATION", "%a1", "%4"};
inline constexpr CommandRow kOpDmmDeleteAllConfigurations{0x00020029, "OP_DMM_DELETE_ALL_CONFIGURATIONS", "", "%4"};
// Reply: status, count, the names joined by ",", the id of each name.
inline constexpr CommandRow kOpDmmGetConfigurationDirectory{0x0002002D, "OP_DMM_GET_CONFIGURATION_DIRECTORY", "",
                                                            "%4 %4 %a1 %a4"};
// Reply: status, the configuration's JSON document.
inline constexpr CommandRow kOpDmmGetConfigurationText{0x0002002E, "OP_DMM_GET_CONFIGURATION_TEXT", "%a1", "%4 %a1"};

// Dates travel as year, month, day; coefficients as IEEE single precision in a "%4" field.
inline constexpr CommandRow kOpDmmReadCalDate{0x00020016, "OP_DMM_READ_CAL_DATE", "", "%4 %4 %4 %4"};
inline constexpr CommandRow kOpDmmWriteCalDate{0x00020017, "OP_DMM_WRITE_CAL_DATE", "%4 %4 %4", "%4"};
inline constexpr CommandRow kOpDmmReadCalDueDate{0x00020018, "OP_DMM_READ_CAL_DUE_DATE", "", "%4 %4 %4 %4"};
inline constexpr CommandRow kOpDmmWriteCalDueDate{0x00020019, "OP_DMM_WRITE_CAL_DUE_DATE", "%4 %4 %4", "%4"};
inline constexpr CommandRow kOpDmmSaveCalData{0x0002001A, "OP_DMM_SAVE_CAL_DATA", "%4", "%4"};
inline constexpr CommandRow kOpDmmLoadCalData{0x0002001B, "OP_DMM_LOAD_CAL_DATA", "%4", "%4"};
// Request: function, option, item, range. Reply: status, the coefficient.
inline constexpr CommandRow kOpDmmReadCalData{0x0002001C, "OP_DMM_READ_CAL_DATA", "%4 %4 %4 %8", "%4 %4"};
inline constexpr CommandRow kOpDmmWriteCalData{0x0002001D, "OP_DMM_WRITE_CAL_DATA", "%4 %4 %4 %8 %4", "%4"};

inline constexpr CommandRow kOpScanAbort{0x7FFF0015, "OP_SCAN_ABORT", "", "%4"};
inline constexpr CommandRow kOpScanSoftwareTrigger{0x7FFF0016, "OP_SCAN_SOFTWARE_TRIGGER", "", "%4"};
// Request: trigger position type, line, a zero byte.
inline constexpr CommandRow kOpScanSetTriggerLine{0x7FFF0017, "OP_SCAN_SET_TRIGGER_LINE", "%4 %4 %1", "%4"};
// Reply: status, running byte, status values 1 to 7.
inline constexpr CommandRow kOpScanGetStatus{0x7FFF0019, "OP_SCAN_GET_STATUS", "", "%4 %1 %4 %4 %4 %4 %4 %4 %4"};
// Reply: status, running byte.
inline constexpr CommandRow kOpScanIsScanning{0x7FFF001A, "OP_SCAN_IS_SCANNING", "", "%4 %1"};
// Request: the longest wait as seconds and nanoseconds. Reply: status, the time left of it.
inline constexpr CommandRow kOpScanWait{0x7FFF001C, "OP_SCAN_WAIT", "%4 %4", "%4 %4 %4"};
// Request: repeat (-1 without end), delay seconds and nanoseconds, trigger mask.
inline constexpr CommandRow kOpScanStart{0x7FFF001E, "OP_SCAN_START", "%4 %4 %4 %4", "%4"};

inline constexpr std::array kDmmStorageAndScanCommands{
    kOpDmmLoadConfiguration, kOpDmmSaveConfiguration, kOpDmmDeleteConfiguration, kOpDmmDeleteAllConfigurations,
    kOpDmmGetConfigurationDirectory, kOpDmmGetConfigurationText, kOpDmmReadCalDate, kOpDmmWriteCalDate,
    kOpDmmReadCalDueDate, kOpDmmWriteCalDueDate, kOpDmmSaveCalData, kOpDmmLoadCalData, kOpDmmReadCalData,
    kOpDmmWriteCalData, kOpScanAbort, kOpScanSoftwareTrigger, kOpScanSetTriggerLine, kOpScanGetStatus,
    kOpScanIsScanning, kOpScanWait, kOpScanStart};
