/* QUORDmm: the C interface of the QUORDmm digital multimeter driver, for C99 and C++.
 *
 * Every function returns a ViStatus: 0 success, negative an error, positive a warning. After a failure the
 * session's error record holds the status and its text: QUORDmm_GetError reads it, under VI_NULL for a failed
 * init. Any thread may use a session.
 *
 * It may come before or after a VISA type header and an IVI-style header, in C11 and later and in C++: the types
 * and values it shares with them are written as they write them, token for token (ivic_types.h, and the IVI_
 * bases, statuses and attribute ids below), so that a repeated definition is the same definition. Each IVI_ value
 * is also defined here only when a header before it has not defined it, which spares one that spells it otherwise.
 * C99 forbids a repeated typedef, so there the VISA type header comes first. */
#ifndef QUORDMM_H
#define QUORDMM_H

#include "ivic_types.h"
#include "quordmm_enums.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The bases of the IVI statuses and attribute ids; the IVI_ values below are offsets from them. */
#ifndef IVI_STATUS_CODE_BASE
#define IVI_STATUS_CODE_BASE 0x3FFA0000L
#endif
#ifndef IVI_WARN_BASE
#define IVI_WARN_BASE (IVI_STATUS_CODE_BASE)
#endif
#ifndef IVI_ERROR_BASE
#define IVI_ERROR_BASE (_VI_ERROR + IVI_STATUS_CODE_BASE)
#endif
#ifndef IVI_ATTR_BASE
#define IVI_ATTR_BASE 1000000
#endif
#ifndef IVI_INHERENT_ATTR_BASE
#define IVI_INHERENT_ATTR_BASE (IVI_ATTR_BASE + 50000)
#endif

/* Warnings. */
#ifndef IVI_WARN_NSUP_ID_QUERY
#define IVI_WARN_NSUP_ID_QUERY (IVI_WARN_BASE + 0x65L)
#endif
#ifndef IVI_WARN_NSUP_RESET
#define IVI_WARN_NSUP_RESET (IVI_WARN_BASE + 0x66L)
#endif
#ifndef IVI_WARN_NSUP_SELF_TEST
#define IVI_WARN_NSUP_SELF_TEST (IVI_WARN_BASE + 0x67L)
#endif
#ifndef IVI_WARN_NSUP_ERROR_QUERY
#define IVI_WARN_NSUP_ERROR_QUERY (IVI_WARN_BASE + 0x68L)
#endif
#ifndef IVI_WARN_NSUP_REV_QUERY
#define IVI_WARN_NSUP_REV_QUERY (IVI_WARN_BASE + 0x69L)
#endif
#define IVIDMM_WARN_OVER_RANGE ((ViStatus)0x3FFA2001)

/* Errors of the IVI inherent capabilities. */
#ifndef IVI_ERROR_CANNOT_RECOVER
#define IVI_ERROR_CANNOT_RECOVER (IVI_ERROR_BASE + 0x00L)
#endif
#ifndef IVI_ERROR_INSTRUMENT_STATUS
#define IVI_ERROR_INSTRUMENT_STATUS (IVI_ERROR_BASE + 0x01L)
#endif
#ifndef IVI_ERROR_CANNOT_OPEN_FILE
#define IVI_ERROR_CANNOT_OPEN_FILE (IVI_ERROR_BASE + 0x02L)
#endif
#ifndef IVI_ERROR_READING_FILE
#define IVI_ERROR_READING_FILE (IVI_ERROR_BASE + 0x03L)
#endif
#ifndef IVI_ERROR_WRITING_FILE
#define IVI_ERROR_WRITING_FILE (IVI_ERROR_BASE + 0x04L)
#endif
#ifndef IVI_ERROR_INVALID_PATHNAME
#define IVI_ERROR_INVALID_PATHNAME (IVI_ERROR_BASE + 0x0BL)
#endif
#ifndef IVI_ERROR_INVALID_ATTRIBUTE
#define IVI_ERROR_INVALID_ATTRIBUTE (IVI_ERROR_BASE + 0x0CL)
#endif
#ifndef IVI_ERROR_IVI_ATTR_NOT_WRITABLE
#define IVI_ERROR_IVI_ATTR_NOT_WRITABLE (IVI_ERROR_BASE + 0x0DL)
#endif
#ifndef IVI_ERROR_IVI_ATTR_NOT_READABLE
#define IVI_ERROR_IVI_ATTR_NOT_READABLE (IVI_ERROR_BASE + 0x0EL)
#endif
#ifndef IVI_ERROR_INVALID_VALUE
#define IVI_ERROR_INVALID_VALUE (IVI_ERROR_BASE + 0x10L)
#endif
#ifndef IVI_ERROR_FUNCTION_NOT_SUPPORTED
#define IVI_ERROR_FUNCTION_NOT_SUPPORTED (IVI_ERROR_BASE + 0x11L)
#endif
#ifndef IVI_ERROR_ATTRIBUTE_NOT_SUPPORTED
#define IVI_ERROR_ATTRIBUTE_NOT_SUPPORTED (IVI_ERROR_BASE + 0x12L)
#endif
#ifndef IVI_ERROR_VALUE_NOT_SUPPORTED
#define IVI_ERROR_VALUE_NOT_SUPPORTED (IVI_ERROR_BASE + 0x13L)
#endif
#ifndef IVI_ERROR_TYPES_DO_NOT_MATCH
#define IVI_ERROR_TYPES_DO_NOT_MATCH (IVI_ERROR_BASE + 0x15L)
#endif
#ifndef IVI_ERROR_NOT_INITIALIZED
#define IVI_ERROR_NOT_INITIALIZED (IVI_ERROR_BASE + 0x1DL)
#endif
#ifndef IVI_ERROR_UNKNOWN_CHANNEL_NAME
#define IVI_ERROR_UNKNOWN_CHANNEL_NAME (IVI_ERROR_BASE + 0x20L)
#endif
#ifndef IVI_ERROR_TOO_MANY_OPEN_FILES
#define IVI_ERROR_TOO_MANY_OPEN_FILES (IVI_ERROR_BASE + 0x23L)
#endif
#ifndef IVI_ERROR_CHANNEL_NAME_REQUIRED
#define IVI_ERROR_CHANNEL_NAME_REQUIRED (IVI_ERROR_BASE + 0x44L)
#endif
#ifndef IVI_ERROR_MISSING_OPTION_NAME
#define IVI_ERROR_MISSING_OPTION_NAME (IVI_ERROR_BASE + 0x49L)
#endif
#ifndef IVI_ERROR_MISSING_OPTION_VALUE
#define IVI_ERROR_MISSING_OPTION_VALUE (IVI_ERROR_BASE + 0x4AL)
#endif
#ifndef IVI_ERROR_BAD_OPTION_NAME
#define IVI_ERROR_BAD_OPTION_NAME (IVI_ERROR_BASE + 0x4BL)
#endif
#ifndef IVI_ERROR_BAD_OPTION_VALUE
#define IVI_ERROR_BAD_OPTION_VALUE (IVI_ERROR_BASE + 0x4CL)
#endif
#ifndef IVI_ERROR_OUT_OF_MEMORY
#define IVI_ERROR_OUT_OF_MEMORY (IVI_ERROR_BASE + 0x56L)
#endif
#ifndef IVI_ERROR_OPERATION_PENDING
#define IVI_ERROR_OPERATION_PENDING (IVI_ERROR_BASE + 0x57L)
#endif
#ifndef IVI_ERROR_NULL_POINTER
#define IVI_ERROR_NULL_POINTER (IVI_ERROR_BASE + 0x58L)
#endif
#ifndef IVI_ERROR_UNEXPECTED_RESPONSE
#define IVI_ERROR_UNEXPECTED_RESPONSE (IVI_ERROR_BASE + 0x59L)
#endif
#ifndef IVI_ERROR_FILE_NOT_FOUND
#define IVI_ERROR_FILE_NOT_FOUND (IVI_ERROR_BASE + 0x5BL)
#endif
#ifndef IVI_ERROR_INVALID_FILE_FORMAT
#define IVI_ERROR_INVALID_FILE_FORMAT (IVI_ERROR_BASE + 0x5CL)
#endif
#ifndef IVI_ERROR_STATUS_NOT_AVAILABLE
#define IVI_ERROR_STATUS_NOT_AVAILABLE (IVI_ERROR_BASE + 0x5DL)
#endif
#ifndef IVI_ERROR_ID_QUERY_FAILED
#define IVI_ERROR_ID_QUERY_FAILED (IVI_ERROR_BASE + 0x5EL)
#endif
#ifndef IVI_ERROR_RESET_FAILED
#define IVI_ERROR_RESET_FAILED (IVI_ERROR_BASE + 0x5FL)
#endif
#ifndef IVI_ERROR_RESOURCE_UNKNOWN
#define IVI_ERROR_RESOURCE_UNKNOWN (IVI_ERROR_BASE + 0x60L)
#endif
#ifndef IVI_ERROR_ALREADY_INITIALIZED
#define IVI_ERROR_ALREADY_INITIALIZED (IVI_ERROR_BASE + 0x61L)
#endif
#ifndef IVI_ERROR_CANNOT_CHANGE_SIMULATION_STATE
#define IVI_ERROR_CANNOT_CHANGE_SIMULATION_STATE (IVI_ERROR_BASE + 0x62L)
#endif
#ifndef IVI_ERROR_INVALID_NUMBER_OF_LEVELS_IN_SELECTOR
#define IVI_ERROR_INVALID_NUMBER_OF_LEVELS_IN_SELECTOR (IVI_ERROR_BASE + 0x63L)
#endif
#ifndef IVI_ERROR_INVALID_RANGE_IN_SELECTOR
#define IVI_ERROR_INVALID_RANGE_IN_SELECTOR (IVI_ERROR_BASE + 0x64L)
#endif
#ifndef IVI_ERROR_UNKNOWN_NAME_IN_SELECTOR
#define IVI_ERROR_UNKNOWN_NAME_IN_SELECTOR (IVI_ERROR_BASE + 0x65L)
#endif
#ifndef IVI_ERROR_BADLY_FORMED_SELECTOR
#define IVI_ERROR_BADLY_FORMED_SELECTOR (IVI_ERROR_BASE + 0x66L)
#endif
#ifndef IVI_ERROR_UNKNOWN_PHYSICAL_IDENTIFIER
#define IVI_ERROR_UNKNOWN_PHYSICAL_IDENTIFIER (IVI_ERROR_BASE + 0x67L)
#endif
/* A handle that is not an open session. */
#ifndef IVI_ERROR_INVALID_SESSION_HANDLE
#define IVI_ERROR_INVALID_SESSION_HANDLE (IVI_ERROR_BASE + 0x1190L)
#endif

/* Errors of the DMM class. */
#define IVIDMM_ERROR_TRIGGER_NOT_SOFTWARE ((ViStatus)0xBFFA1001)
#define IVIDMM_ERROR_MAX_TIME_EXCEEDED ((ViStatus)0xBFFA2003)

/* Errors of this driver. */
#define QUORDMM_ERROR_NO_IVI_REPRESENTATION ((ViStatus)0xBFFA4001)
#define QUORDMM_ERROR_SPECIFIC_DRIVER_EXCEPTION ((ViStatus)0xBFFA4002)
#define QUORDMM_ERROR_IO_GENERAL ((ViStatus)0xBFFA4214)
#define QUORDMM_ERROR_IO_TIMEOUT ((ViStatus)0xBFFA4215)
#define QUORDMM_ERROR_MODEL_NOT_SUPPORTED ((ViStatus)0xBFFA4216)
#define QUORDMM_ERROR_WRAPPED_DRIVER_ERROR ((ViStatus)0xBFFA4218)
/* QUORDmm_UnlockSession by a thread that does not hold the session's lock: the session library's status. */
#define QUORDMM_ERROR_SESSION_NOT_LOCKED ((ViStatus)0xBFFF009C)

/* Attributes of the IVI inherent capabilities. */
#ifndef IVI_ATTR_SPECIFIC_DRIVER_DESCRIPTION
#define IVI_ATTR_SPECIFIC_DRIVER_DESCRIPTION (IVI_INHERENT_ATTR_BASE + 514L)
#endif
#ifndef IVI_ATTR_SPECIFIC_DRIVER_PREFIX
#define IVI_ATTR_SPECIFIC_DRIVER_PREFIX (IVI_INHERENT_ATTR_BASE + 302L)
#endif
#ifndef IVI_ATTR_SPECIFIC_DRIVER_VENDOR
#define IVI_ATTR_SPECIFIC_DRIVER_VENDOR (IVI_INHERENT_ATTR_BASE + 513L)
#endif
#ifndef IVI_ATTR_SPECIFIC_DRIVER_REVISION
#define IVI_ATTR_SPECIFIC_DRIVER_REVISION (IVI_INHERENT_ATTR_BASE + 551L)
#endif
#ifndef IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION
#define IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION (IVI_INHERENT_ATTR_BASE + 515L)
#endif
#ifndef IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION
#define IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION (IVI_INHERENT_ATTR_BASE + 516L)
#endif
#ifndef IVI_ATTR_RANGE_CHECK
#define IVI_ATTR_RANGE_CHECK (IVI_INHERENT_ATTR_BASE + 2L)
#endif
#ifndef IVI_ATTR_QUERY_INSTRUMENT_STATUS
#define IVI_ATTR_QUERY_INSTRUMENT_STATUS (IVI_INHERENT_ATTR_BASE + 3L)
#endif
#ifndef IVI_ATTR_CACHE
#define IVI_ATTR_CACHE (IVI_INHERENT_ATTR_BASE + 4L)
#endif
#ifndef IVI_ATTR_SIMULATE
#define IVI_ATTR_SIMULATE (IVI_INHERENT_ATTR_BASE + 5L)
#endif
#ifndef IVI_ATTR_RECORD_COERCIONS
#define IVI_ATTR_RECORD_COERCIONS (IVI_INHERENT_ATTR_BASE + 6L)
#endif
#ifndef IVI_ATTR_INTERCHANGE_CHECK
#define IVI_ATTR_INTERCHANGE_CHECK (IVI_INHERENT_ATTR_BASE + 21L)
#endif
#ifndef IVI_ATTR_LOGICAL_NAME
#define IVI_ATTR_LOGICAL_NAME (IVI_INHERENT_ATTR_BASE + 305L)
#endif
#ifndef IVI_ATTR_IO_RESOURCE_DESCRIPTOR
#define IVI_ATTR_IO_RESOURCE_DESCRIPTOR (IVI_INHERENT_ATTR_BASE + 304L)
#endif
#ifndef IVI_ATTR_DRIVER_SETUP
#define IVI_ATTR_DRIVER_SETUP (IVI_INHERENT_ATTR_BASE + 7L)
#endif
#ifndef IVI_ATTR_GROUP_CAPABILITIES
#define IVI_ATTR_GROUP_CAPABILITIES (IVI_INHERENT_ATTR_BASE + 401L)
#endif
#ifndef IVI_ATTR_SUPPORTED_INSTRUMENT_MODELS
#define IVI_ATTR_SUPPORTED_INSTRUMENT_MODELS (IVI_INHERENT_ATTR_BASE + 327L)
#endif
#ifndef IVI_ATTR_INSTRUMENT_FIRMWARE_REVISION
#define IVI_ATTR_INSTRUMENT_FIRMWARE_REVISION (IVI_INHERENT_ATTR_BASE + 510L)
#endif
#ifndef IVI_ATTR_INSTRUMENT_MANUFACTURER
#define IVI_ATTR_INSTRUMENT_MANUFACTURER (IVI_INHERENT_ATTR_BASE + 511L)
#endif
#ifndef IVI_ATTR_INSTRUMENT_MODEL
#define IVI_ATTR_INSTRUMENT_MODEL (IVI_INHERENT_ATTR_BASE + 512L)
#endif

/* Attributes of the DMM class. */
#define IVIDMM_ATTR_FUNCTION 1250001
#define IVIDMM_ATTR_RANGE 1250002
#define IVIDMM_ATTR_RESOLUTION_ABSOLUTE 1250008
#define IVIDMM_ATTR_AC_MAX_FREQ 1250007
#define IVIDMM_ATTR_AC_MIN_FREQ 1250006
#define IVIDMM_ATTR_ACTUAL_RANGE 1250331
#define IVIDMM_ATTR_APERTURE_TIME 1250321
#define IVIDMM_ATTR_APERTURE_TIME_UNITS 1250322
#define IVIDMM_ATTR_AUTO_ZERO 1250332
#define IVIDMM_ATTR_POWERLINE_FREQ 1250333
#define IVIDMM_ATTR_FREQ_VOLTAGE_RANGE 1250101
#define IVIDMM_ATTR_TRIGGER_COUNT 1250304
#define IVIDMM_ATTR_MEAS_COMPLETE_DEST 1250305
#define IVIDMM_ATTR_SAMPLE_COUNT 1250301
#define IVIDMM_ATTR_SAMPLE_INTERVAL 1250303
#define IVIDMM_ATTR_SAMPLE_TRIGGER 1250302
#define IVIDMM_ATTR_TEMP_TRANSDUCER_TYPE 1250201
#define IVIDMM_ATTR_TEMP_RTD_ALPHA 1250241
#define IVIDMM_ATTR_TEMP_RTD_RES 1250242
#define IVIDMM_ATTR_TEMP_THERMISTOR_RES 1250251
#define IVIDMM_ATTR_TEMP_TC_FIXED_REF_JUNC 1250233
#define IVIDMM_ATTR_TEMP_TC_REF_JUNC_TYPE 1250232
#define IVIDMM_ATTR_TEMP_TC_TYPE 1250231
#define IVIDMM_ATTR_TRIGGER_DELAY 1250005
#define IVIDMM_ATTR_TRIGGER_SLOPE 1250334
#define IVIDMM_ATTR_TRIGGER_SOURCE 1250004

/* Attributes of this driver; the enumerated ones take the values of the enumeration named beside them. */
#define QUORDMM_ATTR_FUNCTION_OPTION 1150037 /* QUORDmmFunctionOptionEnum */
#define QUORDMM_ATTR_FUNCTION 1150081        /* QUORDmmFunctionEnum */
#define QUORDMM_ATTR_RANGE_CHANGE_DELAY 1150040
#define QUORDMM_ATTR_RESOLUTION 1150082
#define QUORDMM_ATTR_RANGE 1150098
#define QUORDMM_ATTR_CONFIGURATION_COUNT 1150055
#define QUORDMM_ATTR_CONFIGURATION_LIST 1150056
#define QUORDMM_ATTR_LOW_FREQ_AC_CAL_BYPASS_K2 1150052
#define QUORDMM_ATTR_LIMIT_DEST 1150063 /* QUORDmmSampleLimitDestEnum */
#define QUORDMM_ATTR_LIMIT_HIGH 1150064
#define QUORDMM_ATTR_LIMIT_LOW 1150065
#define QUORDMM_ATTR_MATH_DB_REFERENCE 1150059
#define QUORDMM_ATTR_MATH_DBM_REFERENCE 1150060
#define QUORDMM_ATTR_MATH_FACTOR 1150058
#define QUORDMM_ATTR_MATH_OFFSET 1150057
#define QUORDMM_ATTR_MATH_RATIO_REFERENCE 1150038
#define QUORDMM_ATTR_INTERNAL_TEMPERATURE 1150046
#define QUORDMM_ATTR_SERIAL_NUMBER 1150061
#define QUORDMM_ATTR_STATE 1150062 /* QUORDmmStateEnum */
#define QUORDMM_ATTR_AC_MAX_FREQ 1150073
#define QUORDMM_ATTR_AC_MIN_FREQ 1150074
#define QUORDMM_ATTR_ACTUAL_RANGE 1150075
#define QUORDMM_ATTR_APERTURE_TIME 1150076
#define QUORDMM_ATTR_APERTURE_TIME_UNITS 1150077 /* QUORDmmApertureTimeUnitsEnum */
#define QUORDMM_ATTR_AUTO_ZERO 1150078           /* QUORDmmAutoZeroEnum */
#define QUORDMM_ATTR_POWERLINE_FREQ 1150079
#define QUORDMM_ATTR_FREQ_VOLTAGE_RANGE 1150080
#define QUORDMM_ATTR_FIFO_COUNT 1150039
#define QUORDMM_ATTR_INPUT 1150067                /* QUORDmmInputSelectEnum */
#define QUORDMM_ATTR_TEMP_TRANSDUCER_TYPE 1150091 /* QUORDmmTransducerTypeEnum */
#define QUORDMM_ATTR_TEMP_RTD_TYPE 1150047        /* QUORDmmRtdTypeEnum */
#define QUORDMM_ATTR_TEMP_RTD_ALPHA 1150083
#define QUORDMM_ATTR_TEMP_RTD_BETA 1150084
#define QUORDMM_ATTR_TEMP_RTD_DELTA 1150085
#define QUORDMM_ATTR_TEMP_RTD_RES 1150086
#define QUORDMM_ATTR_TEMP_THERMISTOR_A 1150048
#define QUORDMM_ATTR_TEMP_THERMISTOR_B 1150049
#define QUORDMM_ATTR_TEMP_THERMISTOR_C 1150051
#define QUORDMM_ATTR_TEMP_THERMISTOR_RES 1150087
#define QUORDMM_ATTR_TEMP_TC_FIXED_REF_JUNC 1150088
#define QUORDMM_ATTR_TEMP_TC_REF_JUNC_TYPE 1150089 /* QUORDmmRefJunctionTypeEnum */
#define QUORDMM_ATTR_TEMP_TC_TYPE 1150090          /* QUORDmmThermocoupleTypeEnum */
#define QUORDMM_ATTR_TRIGGER_BUFFERED 1150050
#define QUORDMM_ATTR_TRIGGER_DELAY 1150092
#define QUORDMM_ATTR_TRIGGER_SLOPE 1150093  /* QUORDmmTriggerSlopeEnum */
#define QUORDMM_ATTR_TRIGGER_SOURCE 1150094 /* QUORDmmTriggerSourceEnum */
#define QUORDMM_ATTR_SAMPLE_DELAY 1150053
#define QUORDMM_ATTR_SAMPLE_TRIGGER_SLOPE 1150068 /* QUORDmmSampleTriggerSlopeEnum */
#define QUORDMM_ATTR_SAMPLE_TRIGGER 1150069       /* QUORDmmSampleTriggerEnum */
#define QUORDMM_ATTR_MEAS_COMPLETE_DEST 1150072   /* QUORDmmMeasCompleteDestEnum */
#define QUORDMM_ATTR_TRIGGER_COUNT 1150095
#define QUORDMM_ATTR_SAMPLE_COUNT 1150096
#define QUORDMM_ATTR_SAMPLE_INTERVAL 1150097

/* Attributes by id.
 *
 * Twelve accessors, one Get and one Set per value type; the attributes are of ViInt32, ViReal64, ViBoolean or
 * ViString, so the ViInt64 and ViSession accessors never succeed. Each accessor first refuses, recording the
 * standard text for Vi (whatever Vi is) and calling nothing: an id that is no attribute
 * (IVI_ERROR_INVALID_ATTRIBUTE), an attribute of another type (IVI_ERROR_TYPES_DO_NOT_MATCH), a Set of a
 * read-only attribute (IVI_ERROR_IVI_ATTR_NOT_WRITABLE; no string attribute is writable). Otherwise the attribute
 * is read or written through the one property of the driver's interfaces it stands for, with that property's
 * statuses and texts. RepCapIdentifier plays no part.
 *
 * A ViInt32 is passed unchanged: for the IVIDMM_ attributes a value of the class's enumerations, for the
 * QUORDMM_ ones a value of the enumeration named beside the id. The two ways in refuse some values differently:
 * transducer type 1001 written as IVIDMM_ATTR_TEMP_TRANSDUCER_TYPE gives IVI_ERROR_VALUE_NOT_SUPPORTED, while
 * QUORDmm_ConfigureTransducerType refuses it with the driver's own code 0x80047010. A ViBoolean written is true
 * for any nonzero value and reads back as VI_TRUE.
 *
 * The six identity attributes IVI_ATTR_SPECIFIC_DRIVER_DESCRIPTION, _VENDOR, _REVISION, _CLASS_SPEC_MAJOR_VERSION,
 * _CLASS_SPEC_MINOR_VERSION and IVI_ATTR_SUPPORTED_INSTRUMENT_MODELS also answer with Vi VI_NULL, from a driver
 * object made for the call and never initialized; IVI_ATTR_GROUP_CAPABILITIES then gives IVI_ERROR_NOT_INITIALIZED.
 * IVI_ATTR_SPECIFIC_DRIVER_PREFIX is "QUORDmm" for any Vi, open session or not, and records nothing. Every other
 * attribute needs an open session. */

/* A null AttributeValue gives IVI_ERROR_NULL_POINTER with "Parameter AttributeValue is VI_NULL.", nothing else
 * done, except for IVI_ATTR_QUERY_INSTRUMENT_STATUS, which reads the setting first and then returns 0x80000000
 * for a success (a warning stays), with nothing recorded. The value is written when the status is not an error;
 * IVI_ATTR_RANGE_CHECK, _QUERY_INSTRUMENT_STATUS, _CACHE, _SIMULATE, _RECORD_COERCIONS, _INTERCHANGE_CHECK,
 * IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION and _MINOR_VERSION write it whenever the driver's result is
 * no failure, also when the status is 0x80000000 for a success the driver has no status for. */
ViStatus QUORDmm_GetAttributeViInt32(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                     ViInt32* AttributeValue);
ViStatus QUORDmm_GetAttributeViInt64(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                     ViInt64* AttributeValue);
ViStatus QUORDmm_GetAttributeViReal64(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                      ViReal64* AttributeValue);
ViStatus QUORDmm_GetAttributeViBoolean(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                       ViBoolean* AttributeValue);
ViStatus QUORDmm_GetAttributeViSession(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                       ViSession* AttributeValue);
/* The text by the buffer rule: 0 when it fit, else the size it needs with its terminator (a null buffer or a
 * size of 0 asks for that size; a negative size vouches that the buffer is large enough). A warning of the
 * driver is returned instead of the size, except for QUORDMM_ATTR_CONFIGURATION_LIST and
 * QUORDMM_ATTR_SERIAL_NUMBER, whose text is copied after a warning too and which return what the copy gives. */
ViStatus QUORDmm_GetAttributeViString(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                      ViInt32 AttributeValueBufferSize, ViChar AttributeValue[]);
ViStatus QUORDmm_SetAttributeViInt32(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                     ViInt32 AttributeValue);
ViStatus QUORDmm_SetAttributeViInt64(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                     ViInt64 AttributeValue);
ViStatus QUORDmm_SetAttributeViReal64(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                      ViReal64 AttributeValue);
ViStatus QUORDmm_SetAttributeViBoolean(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                       ViBoolean AttributeValue);
ViStatus QUORDmm_SetAttributeViSession(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                       ViSession AttributeValue);
ViStatus QUORDmm_SetAttributeViString(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                      ViConstString AttributeValue);

/* Sessions. */

/* Opens a session with the default options: QUORDmm_InitWithOptions with an empty option string.
 * IVI_ERROR_NULL_POINTER, nothing recorded, when Vi is NULL. */
ViStatus QUORDmm_init(ViRsrc ResourceName, ViBoolean IdQuery, ViBoolean Reset, ViSession* Vi);
/* Opens a session on the instrument that ResourceName names (an address or a name of the IVI configuration
 * store), with an option string such as "Simulate=True,DriverSetup=Slots=(3)". Vi receives the session, or
 * VI_NULL when the driver refused; its reason is then recorded under VI_NULL. A warning comes with an open
 * session and is recorded on it. */
ViStatus QUORDmm_InitWithOptions(ViRsrc ResourceName, ViBoolean IdQuery, ViBoolean Reset, ViConstString OptionString,
                                 ViSession* Vi);
/* Closes the instrument and ends the session, also when closing the instrument failed (that status is
 * returned); a call in progress on the session ends first. A handle that is not an open session is refused and
 * nothing changes. */
ViStatus QUORDmm_close(ViSession Vi);

/* The error record of a session, or of the calling thread under VI_NULL: the status through ErrorCode (may be
 * NULL) and the text into Description by the buffer rule: 0 when it fit, else the size it needs with its
 * terminator (a BufferSize of 0 asks for that size; a negative one vouches that the buffer is large enough).
 * Reading the whole text clears the record. */
ViStatus QUORDmm_GetError(ViSession Vi, ViStatus* ErrorCode, ViInt32 BufferSize, ViChar Description[]);
ViStatus QUORDmm_ClearError(ViSession Vi);
/* The session's lock, recursive within a thread. Every function below that reaches the session's driver, and
 * QUORDmm_close, holds it for its whole call, from finding the session to the last output copied: a series of
 * calls between LockSession and UnlockSession is never interleaved with another thread's call on the session,
 * while calls on other sessions do not wait. Threads waiting for it get it in the order they asked, before the
 * holder's next call. A call still waiting when another thread closes the session returns
 * IVI_ERROR_INVALID_SESSION_HANDLE. With CallerHasLock, locking does nothing while *CallerHasLock is VI_TRUE and
 * sets it, unlocking does nothing while it is VI_FALSE and clears it; NULL locks and unlocks unconditionally. */
ViStatus QUORDmm_LockSession(ViSession Vi, ViBoolean* CallerHasLock);
/* QUORDMM_ERROR_SESSION_NOT_LOCKED, recorded on the session, when the calling thread does not hold the lock. */
ViStatus QUORDmm_UnlockSession(ViSession Vi, ViBoolean* CallerHasLock);

/* The functions below reach the session's driver. Besides the statuses named beside each, every one returns:
 * - 0, or the status of the driver's warning or error, with the driver's text recorded for the session;
 * - for a handle that is not an open session, the session library's status (IVI_ERROR_INVALID_SESSION_HANDLE),
 *   nothing recorded; IVI_ERROR_CANNOT_RECOVER, recorded, when the session's driver cannot be reached;
 * - 0x80000000 for a driver result that has no status of its own; IVI_ERROR_OUT_OF_MEMORY.
 * These are the "driver statuses" of the comments. A NULL output pointer that a comment names gives
 * IVI_ERROR_NULL_POINTER and "Parameter <name> is VI_NULL." before the session is looked up. Outputs are written
 * only when the status is not negative, so a warning still delivers them.
 *
 * Reading arrays: the function takes every reading the driver hands back, copies as many as the array's size
 * holds and writes their number; a smaller array receives what fits and the status stays 0. Before any reading
 * is taken, a negative size gives IVI_ERROR_INVALID_VALUE (its text recorded) and a NULL array 0x80000000
 * (nothing recorded). */

/* Inherent functions. The 256-byte buffers receive at most 255 bytes and a terminator; a positive status is the
 * size a text that was cut needed. */

/* IIviDriverIdentity::get_Revision, get_InstrumentFirmwareRevision: driver statuses; > 0: InstrRev was cut. */
ViStatus QUORDmm_revision_query(ViSession Vi, ViChar DriverRev[256], ViChar InstrRev[256]);
/* No COM call, any Vi: the standard text of ErrorCode, placeholders unfilled; for a status no table knows,
 * "Unknown status 0x<8 hex digits>."; > 0 without a buffer. */
ViStatus QUORDmm_error_message(ViSession Vi, ViStatus ErrorCode, ViChar ErrorMessage[256]);
/* IIviDriverUtility::ErrorQuery: driver statuses; IVI_ERROR_NULL_POINTER (ErrorCode); > 0: message cut. */
ViStatus QUORDmm_error_query(ViSession Vi, ViInt32* ErrorCode, ViChar ErrorMessage[256]);
/* IIviDriverUtility::SelfTest, its result's low 16 bits: driver statuses; IVI_ERROR_NULL_POINTER (TestResult). */
ViStatus QUORDmm_self_test(ViSession Vi, ViInt16* TestResult, ViChar TestMessage[256]);
/* IIviDriverUtility::Reset: driver statuses. */
ViStatus QUORDmm_reset(ViSession Vi);
/* IIviDriverUtility::ResetWithDefaults: driver statuses. */
ViStatus QUORDmm_ResetWithDefaults(ViSession Vi);
/* IIviDriverUtility::Disable, a reset in this driver: driver statuses. */
ViStatus QUORDmm_Disable(ViSession Vi);
/* IIviDriverOperation::InvalidateAllAttributes: driver statuses. */
ViStatus QUORDmm_InvalidateAllAttributes(ViSession Vi);
/* IIviDriverOperation::ClearInterchangeWarnings: driver statuses. */
ViStatus QUORDmm_ClearInterchangeWarnings(ViSession Vi);
/* IIviDriverOperation::ResetInterchangeCheck: driver statuses. */
ViStatus QUORDmm_ResetInterchangeCheck(ViSession Vi);
/* IIviDriverOperation::GetNextInterchangeWarning by the buffer rule: driver statuses; > 0: the size needed. */
ViStatus QUORDmm_GetNextInterchangeWarning(ViSession Vi, ViInt32 BufferSize, ViChar InterchangeWarning[]);
/* IIviDriverOperation::GetNextCoercionRecord by the buffer rule: driver statuses; > 0: the size needed. */
ViStatus QUORDmm_GetNextCoercionRecord(ViSession Vi, ViInt32 BufferSize, ViChar CoercionRecord[]);

/* Class functions. Enumerated values take the numbers of the DMM class, and the driver refuses others: a Function
 * with IVI_ERROR_INVALID_VALUE, the other enumerations with IVI_ERROR_VALUE_NOT_SUPPORTED. */

/* IIviDmm::Configure: driver statuses; IVI_ERROR_INVALID_VALUE for a Function outside the class. */
ViStatus QUORDmm_ConfigureMeasurement(ViSession Vi, ViInt32 Function, ViReal64 Range, ViReal64 Resolution);
/* IIviDmmAC::ConfigureBandwidth: driver statuses. */
ViStatus QUORDmm_ConfigureACBandwidth(ViSession Vi, ViReal64 MinFreq, ViReal64 MaxFreq);
/* IIviDmmRTD::Configure: driver statuses. */
ViStatus QUORDmm_ConfigureRTD(ViSession Vi, ViReal64 Alpha, ViReal64 Resistance);
/* IIviDmmThermocouple::Configure: driver statuses. */
ViStatus QUORDmm_ConfigureThermocouple(ViSession Vi, ViInt32 Type, ViInt32 RefJunctionType);
/* IIviDmmTrigger::Configure: driver statuses. */
ViStatus QUORDmm_ConfigureTrigger(ViSession Vi, ViInt32 TriggerSource, ViReal64 TriggerDelay);
/* IIviDmmMultiPoint::Configure: driver statuses. */
ViStatus QUORDmm_ConfigureMultiPoint(ViSession Vi, ViInt32 TriggerCount, ViInt32 SampleCount, ViInt32 SampleTrigger,
                                     ViReal64 SampleInterval);
/* IIviDmmMeasurement::Initiate: driver statuses. */
ViStatus QUORDmm_Initiate(ViSession Vi);
/* IIviDmmMeasurement::Abort: driver statuses. */
ViStatus QUORDmm_Abort(ViSession Vi);
/* IIviDmmMeasurement::SendSoftwareTrigger: driver statuses. */
ViStatus QUORDmm_SendSoftwareTrigger(ViSession Vi);
/* IIviDmmMeasurement::Read: driver statuses; IVI_ERROR_NULL_POINTER (Reading). */
ViStatus QUORDmm_Read(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViReal64* Reading);
/* IIviDmmMeasurement::Fetch: driver statuses; IVI_ERROR_NULL_POINTER (Reading). */
ViStatus QUORDmm_Fetch(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViReal64* Reading);
/* IIviDmmMeasurement::ReadMultiPoint: driver statuses and the array's; IVI_ERROR_NULL_POINTER (ActualPts). */
ViStatus QUORDmm_ReadMultiPoint(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViInt32 ArraySize, ViReal64 ReadingArray[],
                                ViInt32* ActualPts);
/* IIviDmmMeasurement::FetchMultiPoint: driver statuses and the array's; IVI_ERROR_NULL_POINTER (ActualPts). */
ViStatus QUORDmm_FetchMultiPoint(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViInt32 ArraySize, ViReal64 ReadingArray[],
                                 ViInt32* ActualPts);
/* IIviDmmMeasurement::IsOverRange: driver statuses; IVI_ERROR_NULL_POINTER (IsOverRange). */
ViStatus QUORDmm_IsOverRange(ViSession Vi, ViReal64 MeasurementValue, ViBoolean* IsOverRange);

/* Class-extension functions. Those that test their value return the driver's own code for an invalid value,
 * 0x80047010 (QUORDmm_GetApertureTimeInfo: 0x80044001), as it is, with their text recorded, after the session
 * was looked up; the driver is then not called. QUORDmm_GetApertureTimeInfo writes ApertureTime first, then reads
 * the units and tests them last: units 0 are stored even when their read failed (the status is that failure),
 * and units without a class value are refused with ApertureTime already written. */

/* IQUORDmmFrequency::put_VoltageRange: driver statuses. */
ViStatus QUORDmm_ConfigureFrequencyVoltageRange(ViSession Vi, ViReal64 VoltageRange);
/* IQUORDmmTemperature::put_TransducerType: driver statuses; 0x80047010 for a type other than 1 to 4. */
ViStatus QUORDmm_ConfigureTransducerType(ViSession Vi, ViInt32 TransducerType);
/* IQUORDmmThermocouple::put_FixedRefJunction: driver statuses. */
ViStatus QUORDmm_ConfigureFixedRefJunction(ViSession Vi, ViReal64 FixedRefJunction);
/* IQUORDmmThermistor::put_Resistance: driver statuses. */
ViStatus QUORDmm_ConfigureThermistor(ViSession Vi, ViReal64 Resistance);
/* IQUORDmmTrigger::put_Slope: driver statuses; 0x80047010 for a Polarity other than 0 or 1. */
ViStatus QUORDmm_ConfigureTriggerSlope(ViSession Vi, ViInt32 Polarity);
/* IQUORDmmAdvanced::get_ApertureTime, get_ApertureTimeUnits; 0x80044001; NULL_POINTER (ApertureTimeUnits). */
ViStatus QUORDmm_GetApertureTimeInfo(ViSession Vi, ViReal64* ApertureTime, ViInt32* ApertureTimeUnits);
/* IQUORDmmAdvanced::get_ActualRange: driver statuses (the driver refuses a NULL ActualRange). */
ViStatus QUORDmm_GetAutoRangeValue(ViSession Vi, ViReal64* ActualRange);
/* IQUORDmmAdvanced::put_AutoZero: driver statuses; 0x80047010 for an AutoZero other than 0 to 2. */
ViStatus QUORDmm_ConfigureAutoZeroMode(ViSession Vi, ViInt32 AutoZero);
/* IQUORDmmAdvanced::put_PowerlineFrequency: driver statuses. */
ViStatus QUORDmm_ConfigurePowerLineFrequency(ViSession Vi, ViReal64 PowerlineFrequency);
/* IQUORDmmMultiPoint::put_MeasurementComplete: driver statuses; 0x80047010 for a destination other than -1 or 2. */
ViStatus QUORDmm_ConfigureMeasCompleteDest(ViSession Vi, ViInt32 MeasCompleteDest);

/* Driver-specific functions. Enumerated values take the numbers of this driver's enumerations. The time-stamped
 * multipoint functions copy readings, seconds and fractions in that order, each into its own array; the first
 * copy that fails decides the status. */

/* IQUORDmm::Configure: driver statuses. */
ViStatus QUORDmm_Configure(ViSession Vi, ViInt32 Function, ViReal64 Range, ViReal64 Resolution);
/* IQUORDmmAC::ConfigureBandwidth: driver statuses. */
ViStatus QUORDmm_ConfigureBandwidth(ViSession Vi, ViReal64 MinFreq, ViReal64 MaxFreq);
/* IQUORDmmRTD::Configure: driver statuses. */
ViStatus QUORDmm_ConfigureRTDEx(ViSession Vi, ViReal64 Alpha, ViReal64 Resistance);
/* IQUORDmmThermocouple::Configure: driver statuses. */
ViStatus QUORDmm_ConfigureThermocoupleEx(ViSession Vi, ViInt32 Type, ViInt32 RefJunctionType);
/* IQUORDmmTrigger::Configure: driver statuses. */
ViStatus QUORDmm_ConfigureTriggerEx(ViSession Vi, ViInt32 TriggerSource, ViReal64 TriggerDelay);
/* IQUORDmmMultiPoint::Configure: driver statuses. */
ViStatus QUORDmm_ConfigureMultipointEx(ViSession Vi, ViInt32 TriggerCount, ViInt32 SampleCount, ViInt32 SampleTrigger,
                                       ViReal64 SampleInterval);
/* IQUORDmmMeasurement::Initiate: driver statuses. */
ViStatus QUORDmm_InitiateEx(ViSession Vi);
/* IQUORDmmMeasurement::Abort: driver statuses. */
ViStatus QUORDmm_AbortEx(ViSession Vi);
/* IQUORDmmMeasurement::SendSoftwareTrigger: driver statuses. */
ViStatus QUORDmm_SendSoftwareTriggerEx(ViSession Vi);
/* IQUORDmmMeasurement::ClearFIFO: driver statuses. */
ViStatus QUORDmm_MeasurementClearFIFO(ViSession Vi);
/* IQUORDmmMeasurement::Read: driver statuses; IVI_ERROR_NULL_POINTER (Reading). */
ViStatus QUORDmm_ReadEx(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViReal64* Reading);
/* IQUORDmmMeasurement::Fetch: driver statuses; IVI_ERROR_NULL_POINTER (Reading). */
ViStatus QUORDmm_FetchEx(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViReal64* Reading);
/* IQUORDmmMeasurement::ReadMultiPoint: driver statuses and the array's; IVI_ERROR_NULL_POINTER (the count). */
ViStatus QUORDmm_ReadMultiPointEx(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViInt32 ArraySize, ViReal64 ReadingArray[],
                                  ViInt32* ReadingArrayActualSize);
/* IQUORDmmMeasurement::FetchMultiPoint: driver statuses and the array's; IVI_ERROR_NULL_POINTER (the count). */
ViStatus QUORDmm_FetchMultiPointEx(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViInt32 ArraySize,
                                   ViReal64 ReadingArray[], ViInt32* ReadingArrayActualSize);
/* IQUORDmmMeasurement::IsOverRange: driver statuses; IVI_ERROR_NULL_POINTER (Val). */
ViStatus QUORDmm_IsOverRangeEx(ViSession Vi, ViReal64 MeasurementValue, ViBoolean* Val);
/* IQUORDmmMeasurement::ReadTimeStamped: driver statuses; IVI_ERROR_NULL_POINTER (each pointer). */
ViStatus QUORDmm_MeasurementReadTimeStamped(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViReal64* Reading,
                                            ViReal64* TimeSeconds, ViReal64* TimeFraction);
/* IQUORDmmMeasurement::FetchTimeStamped: driver statuses; IVI_ERROR_NULL_POINTER (each pointer). */
ViStatus QUORDmm_MeasurementFetchTimeStamped(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViReal64* Reading,
                                             ViReal64* TimeSeconds, ViReal64* TimeFraction);
/* IQUORDmmMeasurement::ReadMultiPointTimeStamped: driver statuses and the arrays'; NULL_POINTER (each count). */
ViStatus QUORDmm_MeasurementReadMutliPointTimeStamped(ViSession Vi, ViInt32 MaxTimeMilliseconds,
                                                      ViInt32 ReadingArraySize, ViReal64 ReadingArray[],
                                                      ViInt32* ReadingArrayActualSize, ViInt32 TimeSecondsArraySize,
                                                      ViReal64 TimeSeconds[], ViInt32* TimeSecondsActualSize,
                                                      ViInt32 TimeFractionArraySize, ViReal64 TimeFraction[],
                                                      ViInt32* TimeFractionActualSize);
/* IQUORDmmMeasurement::FetchMultiPointTimeStamped: driver statuses and the arrays'; NULL_POINTER (each count). */
ViStatus QUORDmm_MeasurementFetchMultiPointTimeStamped(ViSession Vi, ViInt32 MaxTimeMilliseconds,
                                                       ViInt32 ReadingArraySize, ViReal64 ReadingArray[],
                                                       ViInt32* ReadingArrayActualSize, ViInt32 TimeSecondsArraySize,
                                                       ViReal64 TimeSeconds[], ViInt32* TimeSecondsActualSize,
                                                       ViInt32 TimeFractionArraySize, ViReal64 TimeFraction[],
                                                       ViInt32* TimeFractionActualSize);
/* IQUORDmmConfiguration::Load: driver statuses. */
ViStatus QUORDmm_ConfigurationLoad(ViSession Vi, ViConstString ConfigurationName);
/* IQUORDmmConfiguration::Save: driver statuses. */
ViStatus QUORDmm_ConfigurationSave(ViSession Vi, ViConstString ConfigurationName);
/* IQUORDmmConfiguration::Delete: driver statuses. */
ViStatus QUORDmm_ConfigurationDelete(ViSession Vi, ViConstString ConfigurationName);
/* IQUORDmmConfiguration::DeleteAll: driver statuses. */
ViStatus QUORDmm_ConfigurationDeleteAll(ViSession Vi);
/* IQUORDmmConfiguration::GetFunction, a QUORDmmFunctionEnum value: driver statuses; IVI_ERROR_NULL_POINTER (RetVal). */
ViStatus QUORDmm_ConfigurationGetFunction(ViSession Vi, ViConstString ConfigurationName, ViInt32* RetVal);
/* IQUORDmmConfiguration::Exists: driver statuses; IVI_ERROR_NULL_POINTER (RetVal). */
ViStatus QUORDmm_ConfigurationExists(ViSession Vi, ViConstString ConfigurationName, ViBoolean* RetVal);
/* IQUORDmmCalibration::LoadData: driver statuses. */
ViStatus QUORDmm_LoadCalibrationData(ViSession Vi, ViInt32 CalibrationSet);
/* IQUORDmmCalibration::SaveData: driver statuses. */
ViStatus QUORDmm_SaveCalibrationData(ViSession Vi, ViInt32 CalibrationSet);
/* IQUORDmmCalibration::ReadData: driver statuses; IVI_ERROR_NULL_POINTER (Data). */
ViStatus QUORDmm_ReadCalibrationData(ViSession Vi, ViInt32 Function, ViInt32 Option, ViInt32 Item, ViReal64 Range,
                                     ViReal64* Data);
/* IQUORDmmCalibration::WriteData: driver statuses. */
ViStatus QUORDmm_WriteCalibrationData(ViSession Vi, ViInt32 Function, ViInt32 Option, ViInt32 Item, ViReal64 Range,
                                      ViReal64 Data);
/* IQUORDmmCalibration::ReadDate: driver statuses; IVI_ERROR_NULL_POINTER (Day, Month, Year). */
ViStatus QUORDmm_ReadDate(ViSession Vi, ViInt32* Day, ViInt32* Month, ViInt32* Year);
/* IQUORDmmCalibration::ReadDueDate: driver statuses; IVI_ERROR_NULL_POINTER (Day, Month, Year). */
ViStatus QUORDmm_ReadDueDate(ViSession Vi, ViInt32* Day, ViInt32* Month, ViInt32* Year);
/* IQUORDmmCalibration::WriteDate: driver statuses. */
ViStatus QUORDmm_WriteDate(ViSession Vi, ViInt32 Day, ViInt32 Month, ViInt32 Year);
/* IQUORDmmCalibration::WriteDueDate: driver statuses. */
ViStatus QUORDmm_WriteDueDate(ViSession Vi, ViInt32 Day, ViInt32 Month, ViInt32 Year);
/* IQUORDmmMath::FetchCalculation: driver statuses; IVI_ERROR_NULL_POINTER (TimeSeconds, TimeFraction, RetVal). */
ViStatus QUORDmm_FetchCalculation(ViSession Vi, ViInt32 Request, ViReal64* TimeSeconds, ViReal64* TimeFraction,
                                  ViReal64* RetVal);
/* IQUORDmmPlatform::OpenLogFile, AccessMode "w" or "a": driver statuses. */
ViStatus QUORDmm_PlatformOpenLogFile(ViSession Vi, ViConstString FileName, ViConstString AccessMode);
/* IQUORDmmPlatform::CloseLogFile: driver statuses. */
ViStatus QUORDmm_PlatformCloseLogFile(ViSession Vi);

#ifdef __cplusplus
}
#endif

#endif /* QUORDMM_H */
