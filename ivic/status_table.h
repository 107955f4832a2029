// The C face's statuses: each IVI-C status with the driver HRESULT that maps to it and its standard text. The
// HRESULTs are exactly those of the driver's message table; the few statuses without one are raised by the C
// face itself or come from the session library. Texts keep their %1-style placeholders: only the driver's own
// messages have them filled in.
#pragma once

#include <array>
#include <optional>

#include "ivic/QUORDmm.h"
#include "platform/com/hresult.h"

// The status of an HRESULT that has none of its own, and of the C face's failures that have none either.
inline constexpr ViStatus kUnmappedStatus = static_cast<ViStatus>(0x80000000u);

namespace detail {

// One status with its driver HRESULT and its text. The indexes over these rows are built by the
// compiler, so each member must be usable in a constant expression. They refer to a row by its
// position in the array.
struct StatusRow {
    // The key of the text lookup, and the value handed back when the row is found by its HRESULT.
    // Two rows with the same status stop the build at the `KeysUnique` assertion, so two HRESULTs
    // cannot share a status by way of two rows.
    ViStatus status;
    // The key of the lookup from HRESULT to status, unique among the rows that have one. An empty
    // value keeps the row out of that index: its status can be described, but no HRESULT finds it.
    // Giving a row an HRESULT also means raising `kHResultPairs` and having the same HRESULT in
    // the driver's message table, or the static_asserts fail.
    std::optional<HRESULT> hr;
    // Points to a string literal, which `GetStatusMessage` hands out as it is: a caller may keep
    // the pointer and must not free it. The text must be neither null nor empty, since
    // `DescribeStatus` reads its first character and takes an empty text for an unknown status.
    const char* text;
};

// An empty optional, which is not the same as `Hr(0x00000000)`: that one is a key like the others,
// the key of S_OK, and counts as a pair.
inline constexpr std::optional<HRESULT> kNoHResult;

// Of the 57 rows 50 have an HRESULT and 7 have none; the first number must agree with
// `kHResultPairs`. The order of the rows is free, because each index sorts its own keys. An
// initializer too many does not compile. One too few leaves a zeroed row at the end, whose status
// 0 repeats VI_SUCCESS and so fails the uniqueness assertion. As an example, 0x80047002 is found
// in the HRESULT index with row number 9, counted from 0, and that row gives both
// IVI_ERROR_CANNOT_OPEN_FILE and "Cannot open file."
inline constexpr std::array<StatusRow, 57> kStatusRows{{
    {VI_SUCCESS, Hr(0x00000000), "Success."},
    {IVI_WARN_NSUP_ID_QUERY, Hr(0x00047065), "ID Query is not supported by this instrument."},
    {IVI_WARN_NSUP_RESET, Hr(0x00047066), "Reset is not supported by this instrument."},
    {IVI_WARN_NSUP_SELF_TEST, Hr(0x00047067), "Self test is not supported by this instrument."},
    {IVI_WARN_NSUP_ERROR_QUERY, Hr(0x00047068), "Error query is not supported by this instrument."},
    {IVI_WARN_NSUP_REV_QUERY, Hr(0x00047069), "Firmware revision query is not supported by this instrument."},
    {IVIDMM_WARN_OVER_RANGE, Hr(0x00042001), "Over Range"},
    {IVI_ERROR_CANNOT_RECOVER, Hr(0x80047000), "Failure cannot recover."},
    {IVI_ERROR_INSTRUMENT_STATUS, Hr(0x80047001),
     "Instrument error detected.  Use ErrorQuery() to determine the error(s)."},
    {IVI_ERROR_CANNOT_OPEN_FILE, Hr(0x80047002), "Cannot open file."},
    {IVI_ERROR_READING_FILE, Hr(0x80047003), "Error reading file."},
    {IVI_ERROR_WRITING_FILE, Hr(0x80047004), "Error writing file."},
    {IVI_ERROR_INVALID_PATHNAME, Hr(0x8004700B), "The pathname is invalid."},
    {IVI_ERROR_INVALID_ATTRIBUTE, kNoHResult, "Attribute ID not recognized."},
    {IVI_ERROR_IVI_ATTR_NOT_WRITABLE, kNoHResult, "Attribute is read-only."},
    {IVI_ERROR_IVI_ATTR_NOT_READABLE, kNoHResult, "Attribute is write-only."},
    {IVI_ERROR_INVALID_VALUE, Hr(0x80047010), "Invalid value (%1) for method %2, parameter %3."},
    {IVI_ERROR_FUNCTION_NOT_SUPPORTED, Hr(0x80047011), "Does not support this class-compliant feature: method %1"},
    {IVI_ERROR_ATTRIBUTE_NOT_SUPPORTED, Hr(0x80047012), "Does not support this class-compliant feature: property %1."},
    {IVI_ERROR_VALUE_NOT_SUPPORTED, Hr(0x80047013),
     "Does not support this class-compliant feature:  (enumeration) value %1 passed as the value for parameter %2 in "
     "method %3."},
    {IVI_ERROR_TYPES_DO_NOT_MATCH, kNoHResult, "Wrong attribute accessor invoked for attribute type."},
    {IVI_ERROR_NOT_INITIALIZED, Hr(0x8004701D), "A connection to the instrument has not been established."},
    {IVI_ERROR_UNKNOWN_CHANNEL_NAME, Hr(0x80047020), "Unknown channel name."},
    {IVI_ERROR_TOO_MANY_OPEN_FILES, Hr(0x80047023), "Too many files are open."},
    {IVI_ERROR_CHANNEL_NAME_REQUIRED, Hr(0x80047044), "A channel name is required."},
    {IVI_ERROR_MISSING_OPTION_NAME, Hr(0x80047049), "The option string is missing an option name."},
    {IVI_ERROR_MISSING_OPTION_VALUE, Hr(0x8004704A), "The option string is missing an option value."},
    {IVI_ERROR_BAD_OPTION_NAME, Hr(0x8004704B), "The %1 name in the option string is unknown."},
    {IVI_ERROR_BAD_OPTION_VALUE, Hr(0x8004704C), "The %1 value in the option string is unknown."},
    {IVI_ERROR_OUT_OF_MEMORY, Hr(0x80047056), "Could not allocate necessary memory."},
    {IVI_ERROR_OPERATION_PENDING, Hr(0x80047057), "Operation in progress."},
    {IVI_ERROR_NULL_POINTER, Hr(0x80047058), "Null pointer passed for method %1, parameter %2."},
    {IVI_ERROR_UNEXPECTED_RESPONSE, Hr(0x80047059), "Unexpected response from instrument."},
    {IVI_ERROR_FILE_NOT_FOUND, Hr(0x8004705B), "File not found."},
    {IVI_ERROR_INVALID_FILE_FORMAT, Hr(0x8004705C), "Invalid file format."},
    {IVI_ERROR_STATUS_NOT_AVAILABLE, Hr(0x8004705D), "The instrument status is not available."},
    {IVI_ERROR_ID_QUERY_FAILED, Hr(0x8004705E), "Instrument ID query failed."},
    {IVI_ERROR_RESET_FAILED, Hr(0x8004705F), "Instrument reset failed."},
    {IVI_ERROR_RESOURCE_UNKNOWN, Hr(0x80047060), "Unknown resource."},
    {IVI_ERROR_ALREADY_INITIALIZED, Hr(0x80047061), "The driver is already initialized."},
    {IVI_ERROR_CANNOT_CHANGE_SIMULATION_STATE, Hr(0x80047062), "The simulation state cannot be changed."},
    {IVI_ERROR_INVALID_NUMBER_OF_LEVELS_IN_SELECTOR, Hr(0x80047063),
     "The number of levels in the selector is not valid for the %1 repeated capability."},
    {IVI_ERROR_INVALID_RANGE_IN_SELECTOR, Hr(0x80047064), "The range %1 is not valid for the repeated capability %2."},
    {IVI_ERROR_UNKNOWN_NAME_IN_SELECTOR, Hr(0x80047065), "Unknown name in selector."},
    {IVI_ERROR_BADLY_FORMED_SELECTOR, Hr(0x80047066), "The repeated capability selector is badly-formed."},
    {IVI_ERROR_UNKNOWN_PHYSICAL_IDENTIFIER, Hr(0x80047067), "Unknown physical repeated capability selector."},
    {IVIDMM_ERROR_TRIGGER_NOT_SOFTWARE, Hr(0x80041001), "The trigger source is not set to software trigger."},
    {IVI_ERROR_INVALID_SESSION_HANDLE, kNoHResult, "Invalid session handle."},
    {QUORDMM_ERROR_SESSION_NOT_LOCKED, kNoHResult, "The calling thread does not hold the session's lock."},
    {IVIDMM_ERROR_MAX_TIME_EXCEEDED, Hr(0x80042003), "Max time exceeded."},
    {QUORDMM_ERROR_NO_IVI_REPRESENTATION, Hr(0x80044001),
     "The DMM's configuration for %1 has the value %2 - there is no class compliant representation for it."},
    {QUORDMM_ERROR_SPECIFIC_DRIVER_EXCEPTION, Hr(0x80044002), "%1"},
    {QUORDMM_ERROR_IO_GENERAL, Hr(0x80044214), "IO error: %1."},
    {QUORDMM_ERROR_IO_TIMEOUT, Hr(0x80044215), "IO timeout error: %1."},
    {QUORDMM_ERROR_MODEL_NOT_SUPPORTED, Hr(0x80044216), "Instrument model does not support this feature: %1."},
    {QUORDMM_ERROR_WRAPPED_DRIVER_ERROR, Hr(0x80044218), "Error in call to wrapped driver: ViStatus = %1."},
    {kUnmappedStatus, kNoHResult, "Failure without an IVI-C status of its own."},
}};

}  // namespace detail
