// The driver's 99 IVI-C attributes, one row each: QUOR_ATTRIBUTES(ROW) calls
//   ROW(id, name, C type, access, read, interface, property)
// for each attribute. The typed accessors' table (attribute_table.cpp) and its callbacks are made from these
// rows; the name is the id's macro in QUORDmm.h, and the table checks that both agree.
//   C type:   ViInt32 (a COM long or enumeration value, unchanged), ViReal64, ViBoolean or ViString
//   access:   R (read-only) or RW
//   read:     how the attribute is read (attribute_callbacks.h):
//             Session          through the session's driver object, by the rule of its type
//             Identity         the identity interface of the session's driver, or of a temporary driver object,
//                              never initialized, when the session is VI_NULL
//             Prefix           the driver's prefix, with neither session nor COM
//             StoreOnStatus    as Session, but a Boolean is stored whenever the status is not an error
//             CopyOnStatus     as Session, but the text is copied whenever the status is not an error and the
//                              copy's result replaces the status, a warning included
//             LatePointerTest  as Session, but the value pointer is tested after the COM call: a null pointer
//                              turns a success into kUnmappedStatus with nothing recorded
//   interface, property: the COM property both directions call (the prefix has none). A writable row is set
//             through the session's driver object.
#pragma once

// clang-format off
#define QUOR_ATTRIBUTES(ROW)                                                                                           \
    /* IVI inherent */                                                                                                 \
    ROW(1050514, IVI_ATTR_SPECIFIC_DRIVER_DESCRIPTION, ViString, R, Identity, IIviComponentIdentity, Description)      \
    ROW(1050302, IVI_ATTR_SPECIFIC_DRIVER_PREFIX, ViString, R, Prefix, , )                                             \
    ROW(1050513, IVI_ATTR_SPECIFIC_DRIVER_VENDOR, ViString, R, Identity, IIviComponentIdentity, Vendor)                \
    ROW(1050551, IVI_ATTR_SPECIFIC_DRIVER_REVISION, ViString, R, Identity, IIviComponentIdentity, Revision)            \
    ROW(1050515, IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION, ViInt32, R, Identity, IIviDriverIdentity,          \
        SpecificationMajorVersion)                                                                                     \
    ROW(1050516, IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION, ViInt32, R, Identity, IIviDriverIdentity,          \
        SpecificationMinorVersion)                                                                                     \
    ROW(1050002, IVI_ATTR_RANGE_CHECK, ViBoolean, RW, Session, IIviDriverOperation, RangeCheck)                        \
    ROW(1050003, IVI_ATTR_QUERY_INSTRUMENT_STATUS, ViBoolean, RW, LatePointerTest, IIviDriverOperation,                \
        QueryInstrumentStatus)                                                                                         \
    ROW(1050004, IVI_ATTR_CACHE, ViBoolean, RW, Session, IIviDriverOperation, Cache)                                   \
    ROW(1050005, IVI_ATTR_SIMULATE, ViBoolean, RW, Session, IIviDriverOperation, Simulate)                             \
    ROW(1050006, IVI_ATTR_RECORD_COERCIONS, ViBoolean, RW, Session, IIviDriverOperation, RecordCoercions)              \
    ROW(1050021, IVI_ATTR_INTERCHANGE_CHECK, ViBoolean, RW, Session, IIviDriverOperation, InterchangeCheck)            \
    ROW(1050305, IVI_ATTR_LOGICAL_NAME, ViString, R, Session, IIviDriverOperation, LogicalName)                        \
    ROW(1050304, IVI_ATTR_IO_RESOURCE_DESCRIPTOR, ViString, R, Session, IIviDriverOperation, IoResourceDescriptor)     \
    ROW(1050007, IVI_ATTR_DRIVER_SETUP, ViString, R, Session, IIviDriverOperation, DriverSetup)                        \
    ROW(1050401, IVI_ATTR_GROUP_CAPABILITIES, ViString, R, Identity, IIviDriverIdentity, GroupCapabilities)            \
    ROW(1050327, IVI_ATTR_SUPPORTED_INSTRUMENT_MODELS, ViString, R, Identity, IIviDriverIdentity,                      \
        SupportedInstrumentModels)                                                                                     \
    ROW(1050510, IVI_ATTR_INSTRUMENT_FIRMWARE_REVISION, ViString, R, Session, IIviDriverIdentity,                      \
        InstrumentFirmwareRevision)                                                                                    \
    ROW(1050511, IVI_ATTR_INSTRUMENT_MANUFACTURER, ViString, R, Session, IIviDriverIdentity, InstrumentManufacturer)   \
    ROW(1050512, IVI_ATTR_INSTRUMENT_MODEL, ViString, R, Session, IIviDriverIdentity, InstrumentModel)                 \
    /* IviDmm class */                                                                                                 \
    ROW(1250001, IVIDMM_ATTR_FUNCTION, ViInt32, RW, Session, IIviDmm, Function)                                        \
    ROW(1250002, IVIDMM_ATTR_RANGE, ViReal64, RW, Session, IIviDmm, Range)                                             \
    ROW(1250008, IVIDMM_ATTR_RESOLUTION_ABSOLUTE, ViReal64, RW, Session, IIviDmm, Resolution)                          \
    ROW(1250007, IVIDMM_ATTR_AC_MAX_FREQ, ViReal64, RW, Session, IIviDmmAC, FrequencyMax)                              \
    ROW(1250006, IVIDMM_ATTR_AC_MIN_FREQ, ViReal64, RW, Session, IIviDmmAC, FrequencyMin)                              \
    ROW(1250331, IVIDMM_ATTR_ACTUAL_RANGE, ViReal64, R, Session, IIviDmmAdvanced, ActualRange)                         \
    ROW(1250321, IVIDMM_ATTR_APERTURE_TIME, ViReal64, R, Session, IIviDmmAdvanced, ApertureTime)                       \
    ROW(1250322, IVIDMM_ATTR_APERTURE_TIME_UNITS, ViInt32, R, Session, IIviDmmAdvanced, ApertureTimeUnits)             \
    ROW(1250332, IVIDMM_ATTR_AUTO_ZERO, ViInt32, RW, Session, IIviDmmAdvanced, AutoZero)                               \
    ROW(1250333, IVIDMM_ATTR_POWERLINE_FREQ, ViReal64, RW, Session, IIviDmmAdvanced, PowerlineFrequency)               \
    ROW(1250101, IVIDMM_ATTR_FREQ_VOLTAGE_RANGE, ViReal64, RW, Session, IIviDmmFrequency, VoltageRange)                \
    ROW(1250304, IVIDMM_ATTR_TRIGGER_COUNT, ViInt32, RW, Session, IIviDmmMultiPoint, Count)                            \
    ROW(1250305, IVIDMM_ATTR_MEAS_COMPLETE_DEST, ViInt32, RW, Session, IIviDmmMultiPoint, MeasurementComplete)         \
    ROW(1250301, IVIDMM_ATTR_SAMPLE_COUNT, ViInt32, RW, Session, IIviDmmMultiPoint, SampleCount)                       \
    ROW(1250303, IVIDMM_ATTR_SAMPLE_INTERVAL, ViReal64, RW, Session, IIviDmmMultiPoint, SampleInterval)                \
    ROW(1250302, IVIDMM_ATTR_SAMPLE_TRIGGER, ViInt32, RW, Session, IIviDmmMultiPoint, SampleTrigger)                   \
    ROW(1250201, IVIDMM_ATTR_TEMP_TRANSDUCER_TYPE, ViInt32, RW, Session, IIviDmmTemperature, TransducerType)           \
    ROW(1250241, IVIDMM_ATTR_TEMP_RTD_ALPHA, ViReal64, RW, Session, IIviDmmRTD, Alpha)                                 \
    ROW(1250242, IVIDMM_ATTR_TEMP_RTD_RES, ViReal64, RW, Session, IIviDmmRTD, Resistance)                              \
    ROW(1250251, IVIDMM_ATTR_TEMP_THERMISTOR_RES, ViReal64, RW, Session, IIviDmmThermistor, Resistance)                \
    ROW(1250233, IVIDMM_ATTR_TEMP_TC_FIXED_REF_JUNC, ViReal64, RW, Session, IIviDmmThermocouple, FixedRefJunction)     \
    ROW(1250232, IVIDMM_ATTR_TEMP_TC_REF_JUNC_TYPE, ViInt32, RW, Session, IIviDmmThermocouple, RefJunctionType)        \
    ROW(1250231, IVIDMM_ATTR_TEMP_TC_TYPE, ViInt32, RW, Session, IIviDmmThermocouple, Type)                            \
    ROW(1250005, IVIDMM_ATTR_TRIGGER_DELAY, ViReal64, RW, Session, IIviDmmTrigger, Delay)                              \
    ROW(1250334, IVIDMM_ATTR_TRIGGER_SLOPE, ViInt32, RW, Session, IIviDmmTrigger, Slope)                               \
    ROW(1250004, IVIDMM_ATTR_TRIGGER_SOURCE, ViInt32, RW, Session, IIviDmmTrigger, Source)                             \
    /* The driver's own */                                                                                             \
    ROW(1150037, QUORDMM_ATTR_FUNCTION_OPTION, ViInt32, RW, Session, IQUORDmm, FunctionOption)                         \
    ROW(1150081, QUORDMM_ATTR_FUNCTION, ViInt32, RW, Session, IQUORDmm, Function)                                      \
    ROW(1150040, QUORDMM_ATTR_RANGE_CHANGE_DELAY, ViReal64, RW, Session, IQUORDmm, RangeChangeDelay)                   \
    ROW(1150082, QUORDMM_ATTR_RESOLUTION, ViReal64, RW, Session, IQUORDmm, Resolution)                                 \
    ROW(1150098, QUORDMM_ATTR_RANGE, ViReal64, RW, Session, IQUORDmm, Range)                                           \
    ROW(1150055, QUORDMM_ATTR_CONFIGURATION_COUNT, ViInt32, R, Session, IQUORDmmConfiguration, Count)                  \
    ROW(1150056, QUORDMM_ATTR_CONFIGURATION_LIST, ViString, R, CopyOnStatus, IQUORDmmConfiguration, List)              \
    ROW(1150052, QUORDMM_ATTR_LOW_FREQ_AC_CAL_BYPASS_K2, ViBoolean, RW, StoreOnStatus, IQUORDmmCalibration,            \
        LowFreqACCalBypassK2)                                                                                          \
    ROW(1150063, QUORDMM_ATTR_LIMIT_DEST, ViInt32, RW, Session, IQUORDmmLimit, Dest)                                   \
    ROW(1150064, QUORDMM_ATTR_LIMIT_HIGH, ViReal64, RW, Session, IQUORDmmLimit, High)                                  \
    ROW(1150065, QUORDMM_ATTR_LIMIT_LOW, ViReal64, RW, Session, IQUORDmmLimit, Low)                                    \
    ROW(1150059, QUORDMM_ATTR_MATH_DB_REFERENCE, ViReal64, RW, Session, IQUORDmmMath, DBReference)                     \
    ROW(1150060, QUORDMM_ATTR_MATH_DBM_REFERENCE, ViReal64, RW, Session, IQUORDmmMath, DBmReference)                   \
    ROW(1150058, QUORDMM_ATTR_MATH_FACTOR, ViReal64, RW, Session, IQUORDmmMath, Factor)                                \
    ROW(1150057, QUORDMM_ATTR_MATH_OFFSET, ViReal64, RW, Session, IQUORDmmMath, Offset)                                \
    ROW(1150038, QUORDMM_ATTR_MATH_RATIO_REFERENCE, ViReal64, RW, Session, IQUORDmmMath, RatioReference)               \
    ROW(1150046, QUORDMM_ATTR_INTERNAL_TEMPERATURE, ViReal64, R, Session, IQUORDmmPlatform, InternalTemperature)       \
    ROW(1150061, QUORDMM_ATTR_SERIAL_NUMBER, ViString, R, CopyOnStatus, IQUORDmmPlatform, SerialNumber)                \
    ROW(1150062, QUORDMM_ATTR_STATE, ViInt32, R, Session, IQUORDmmPlatform, State)                                     \
    ROW(1150073, QUORDMM_ATTR_AC_MAX_FREQ, ViReal64, RW, Session, IQUORDmmAC, FrequencyMax)                            \
    ROW(1150074, QUORDMM_ATTR_AC_MIN_FREQ, ViReal64, RW, Session, IQUORDmmAC, FrequencyMin)                            \
    ROW(1150075, QUORDMM_ATTR_ACTUAL_RANGE, ViReal64, R, Session, IQUORDmmAdvanced, ActualRange)                       \
    ROW(1150076, QUORDMM_ATTR_APERTURE_TIME, ViReal64, RW, Session, IQUORDmmAdvanced, ApertureTime)                    \
    ROW(1150077, QUORDMM_ATTR_APERTURE_TIME_UNITS, ViInt32, R, Session, IQUORDmmAdvanced, ApertureTimeUnits)           \
    ROW(1150078, QUORDMM_ATTR_AUTO_ZERO, ViInt32, RW, Session, IQUORDmmAdvanced, AutoZero)                             \
    ROW(1150079, QUORDMM_ATTR_POWERLINE_FREQ, ViReal64, RW, Session, IQUORDmmAdvanced, PowerlineFrequency)             \
    ROW(1150080, QUORDMM_ATTR_FREQ_VOLTAGE_RANGE, ViReal64, RW, Session, IQUORDmmFrequency, VoltageRange)              \
    ROW(1150039, QUORDMM_ATTR_FIFO_COUNT, ViInt32, R, Session, IQUORDmmMeasurement, FIFOCount)                         \
    ROW(1150067, QUORDMM_ATTR_INPUT, ViInt32, RW, Session, IQUORDmmMeasurement, Input)                                 \
    ROW(1150091, QUORDMM_ATTR_TEMP_TRANSDUCER_TYPE, ViInt32, RW, Session, IQUORDmmTemperature, TransducerType)         \
    ROW(1150047, QUORDMM_ATTR_TEMP_RTD_TYPE, ViInt32, RW, Session, IQUORDmmRTD, Type)                                  \
    ROW(1150083, QUORDMM_ATTR_TEMP_RTD_ALPHA, ViReal64, RW, Session, IQUORDmmRTD, Alpha)                               \
    ROW(1150084, QUORDMM_ATTR_TEMP_RTD_BETA, ViReal64, RW, Session, IQUORDmmRTD, Beta)                                 \
    ROW(1150085, QUORDMM_ATTR_TEMP_RTD_DELTA, ViReal64, RW, Session, IQUORDmmRTD, Delta)                               \
    ROW(1150086, QUORDMM_ATTR_TEMP_RTD_RES, ViReal64, RW, Session, IQUORDmmRTD, Resistance)                            \
    ROW(1150048, QUORDMM_ATTR_TEMP_THERMISTOR_A, ViReal64, RW, Session, IQUORDmmThermistor, A)                         \
    ROW(1150049, QUORDMM_ATTR_TEMP_THERMISTOR_B, ViReal64, RW, Session, IQUORDmmThermistor, B)                         \
    ROW(1150051, QUORDMM_ATTR_TEMP_THERMISTOR_C, ViReal64, RW, Session, IQUORDmmThermistor, C)                         \
    ROW(1150087, QUORDMM_ATTR_TEMP_THERMISTOR_RES, ViReal64, RW, Session, IQUORDmmThermistor, Resistance)              \
    ROW(1150088, QUORDMM_ATTR_TEMP_TC_FIXED_REF_JUNC, ViReal64, RW, Session, IQUORDmmThermocouple, FixedRefJunction)   \
    ROW(1150089, QUORDMM_ATTR_TEMP_TC_REF_JUNC_TYPE, ViInt32, RW, Session, IQUORDmmThermocouple, RefJunctionType)      \
    ROW(1150090, QUORDMM_ATTR_TEMP_TC_TYPE, ViInt32, RW, Session, IQUORDmmThermocouple, Type)                          \
    ROW(1150050, QUORDMM_ATTR_TRIGGER_BUFFERED, ViBoolean, RW, StoreOnStatus, IQUORDmmTrigger, Buffered)               \
    ROW(1150092, QUORDMM_ATTR_TRIGGER_DELAY, ViReal64, RW, Session, IQUORDmmTrigger, Delay)                            \
    ROW(1150093, QUORDMM_ATTR_TRIGGER_SLOPE, ViInt32, RW, Session, IQUORDmmTrigger, Slope)                             \
    ROW(1150094, QUORDMM_ATTR_TRIGGER_SOURCE, ViInt32, RW, Session, IQUORDmmTrigger, Source)                           \
    ROW(1150053, QUORDMM_ATTR_SAMPLE_DELAY, ViReal64, RW, Session, IQUORDmmMultiPoint, SampleDelay)                    \
    ROW(1150068, QUORDMM_ATTR_SAMPLE_TRIGGER_SLOPE, ViInt32, RW, Session, IQUORDmmMultiPoint, SampleTriggerSlope)      \
    ROW(1150069, QUORDMM_ATTR_SAMPLE_TRIGGER, ViInt32, RW, Session, IQUORDmmMultiPoint, SampleTrigger)                 \
    ROW(1150072, QUORDMM_ATTR_MEAS_COMPLETE_DEST, ViInt32, RW, Session, IQUORDmmMultiPoint, MeasurementComplete)       \
    ROW(1150095, QUORDMM_ATTR_TRIGGER_COUNT, ViInt32, RW, Session, IQUORDmmMultiPoint, Count)                          \
    ROW(1150096, QUORDMM_ATTR_SAMPLE_COUNT, ViInt32, RW, Session, IQUORDmmMultiPoint, SampleCount)                     \
    ROW(1150097, QUORDMM_ATTR_SAMPLE_INTERVAL, ViReal64, RW, Session, IQUORDmmMultiPoint, SampleInterval)
// clang-format on
