// The driver's message table: every message id with its text (%1-style inserts), the HRESULT that a report of
// it returns and its help context. The error reporter formats from here.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "driver/resources/error_codes.h"
#include "platform/com/hresult.h"
#include "platform/msgtable/format_message.h"

// Named message ids; they convert to the plain numbers that reports take.
enum MessageId : uint32_t {
    // Ids start at 1, so 0 has no row and a lookup of it gives null. They run without a break to
    // 0x29 and resume at 0x2D: 41 ids and then 9, which makes the 50 rows of the table. A new id
    // needs a row at its sorted place and a larger array size.
    kMsgSuccess = 0x01,
    kMsgUnrecoverableFailure = 0x02,
    kMsgInstrumentErrorDetected = 0x03,
    kMsgCannotOpenFile = 0x04,
    kMsgFileReadError = 0x05,
    kMsgFileWriteError = 0x06,
    kMsgInvalidPathName = 0x07,
    // Inserts are positional: the value, then the method, then the parameter.
    // kMsgEnumValueNotSupported takes parameter before method, so the arguments of one report
    // cannot be reused for the other.
    kMsgInvalidValue = 0x08,
    kMsgMethodNotSupported = 0x09,
    // Its HRESULT, 0x80047012, is repeated as kPropertyNotSupported in the root members, where
    // ResetWithDefaults passes over it for the first five settings. Changing it in the table alone
    // would make the reset stop at the first unsupported setting.
    kMsgPropertyNotSupported = 0x0A,
    // Insert order is value, parameter, method.
    kMsgEnumValueNotSupported = 0x0B,
    kMsgNotInitialized = 0x0C,
    kMsgUnknownChannelName = 0x0D,
    kMsgTooManyOpenFiles = 0x0E,
    kMsgChannelNameRequired = 0x0F,
    kMsgMissingOptionName = 0x10,
    kMsgMissingOptionValue = 0x11,
    kMsgUnknownOptionName = 0x12,
    kMsgUnknownOptionValue = 0x13,
    // HandOutReadings reports this when a result array cannot be made, which includes a count too
    // large for a LONG index. The client gets 0x80047056, not the system's E_OUTOFMEMORY.
    kMsgOutOfMemory = 0x14,
    kMsgOperationPending = 0x15,
    // Two inserts, the method and then the parameter.
    kMsgNullPointer = 0x16,
    kMsgUnexpectedResponse = 0x17,
    kMsgFileNotFound = 0x18,
    kMsgInvalidFileFormat = 0x19,
    kMsgStatusNotAvailable = 0x1A,
    kMsgIdQueryFailed = 0x1B,
    kMsgResetFailed = 0x1C,
    kMsgUnknownResource = 0x1D,
    kMsgAlreadyInitialized = 0x1E,
    kMsgSimulationStateCannotChange = 0x1F,
    kMsgInvalidSelectorLevels = 0x20,
    // The range comes first and the capability second, while kMsgInvalidSelectorLevels takes the
    // capability as its only insert.
    kMsgInvalidSelectorRange = 0x21,
    kMsgUnknownSelectorName = 0x22,
    kMsgBadlyFormedSelector = 0x23,
    kMsgUnknownPhysicalSelector = 0x24,
    // The five ids from here to 0x29 carry HRESULTs with the top bit clear, so SUCCEEDED is true
    // for them and they act as warnings. Their low words overlap with errors: 0x00047065 here and
    // 0x80047065 for kMsgUnknownSelectorName differ only in severity, so compare the whole
    // HRESULT, never the code part alone.
    kMsgIdQueryNotSupported = 0x25,
    kMsgResetNotSupported = 0x26,
    kMsgSelfTestNotSupported = 0x27,
    kMsgErrorQueryNotSupported = 0x28,
    kMsgRevisionQueryNotSupported = 0x29,
    // The rows from this id to kMsgDriverMessage take their HRESULTs by name from the driver's
    // enumeration rather than as literals, so those values are changed there and not in the table.
    kMsgIoError = 0x2D,
    kMsgIoTimeout = 0x2E,
    kMsgModelNotSupported = 0x2F,
    kMsgWrappedDriverError = 0x30,
    kMsgNoIviRepresentation = 0x31,
    // Carries free text behind the driver's prefix. With kTimeStampCountMismatch as its insert the
    // client reads "QUORDmm: Time stamp arrays and sample array have different sizes".
    kMsgDriverMessage = 0x32,
    kMsgTriggerNotSoftware = 0x33,
    kMsgMaxTimeExceeded = 0x34,
    // A success code, 0x00042001: a caller that tests only FAILED does not notice it.
    // kMsgMaxTimeExceeded just above, 0x80042003, is a failure.
    kMsgOverRange = 0x35,
};

// Rows are filled by position, so the field order is part of the table's layout. The text is a
// view of a string literal, so a row owns nothing and can be copied freely. A helpContext of 0
// means that the message has no help.
struct MessageTableRow {
    MessageId id;
    std::string_view text;
    HRESULT hr;
    DWORD helpContext;
};

// Help file and context of the measurement messages (0x33 to 0x35); all others carry no help.
inline constexpr const OLECHAR* kHelpFile = u"QUORDmm.chm";
// Shared by the three measurement rows, so the context alone does not tell which of them was
// reported.
inline constexpr DWORD kMeasurementHelpContext = 200;

// Sorted by id.
inline constexpr std::array<MessageTableRow, 50> kMessageTable{{
    {kMsgSuccess, "QUORDmm: Success.", detail::Hr(0x00000000), 0},
    {kMsgUnrecoverableFailure, "QUORDmm: Unrecoverable failure.", detail::Hr(0x80047000), 0},
    {kMsgInstrumentErrorDetected, "QUORDmm: Instrument error detected.  Use ErrorQuery() to determine error(s).",
     detail::Hr(0x80047001), 0},
    {kMsgCannotOpenFile, "QUORDmm: Cannot open file.", detail::Hr(0x80047002), 0},
    {kMsgFileReadError, "QUORDmm: Error reading file.", detail::Hr(0x80047003), 0},
    {kMsgFileWriteError, "QUORDmm: Error writing file.", detail::Hr(0x80047004), 0},
    {kMsgInvalidPathName, "QUORDmm: The path name is invalid.", detail::Hr(0x8004700B), 0},
    {kMsgInvalidValue, "QUORDmm: Invalid value '%1' for method '%2', parameter '%3'.", detail::Hr(0x80047010), 0},
    {kMsgMethodNotSupported, "QUORDmm: Does not support this class-compliant feature: method '%1'.",
     detail::Hr(0x80047011), 0},
    {kMsgPropertyNotSupported, "QUORDmm: Does not support this class-compliant feature: property '%1'.",
     detail::Hr(0x80047012), 0},
    {kMsgEnumValueNotSupported,
     "QUORDmm: Does not support this class-compliant feature: Enumeration value '%1' passed as the value for "
     "parameter '%2' in method '%3'.",
     detail::Hr(0x80047013), 0},
    {kMsgNotInitialized, "QUORDmm: A connection to the instrument has not been established.", detail::Hr(0x8004701D),
     0},
    {kMsgUnknownChannelName, "QUORDmm: Unknown channel name.", detail::Hr(0x80047020), 0},
    {kMsgTooManyOpenFiles, "QUORDmm: Too many files are opened.", detail::Hr(0x80047023), 0},
    {kMsgChannelNameRequired, "QUORDmm: A channel name is required.", detail::Hr(0x80047044), 0},
    {kMsgMissingOptionName, "QUORDmm: The option string is missing an option name.", detail::Hr(0x80047049), 0},
    {kMsgMissingOptionValue, "QUORDmm: The option string is missing an option value.", detail::Hr(0x8004704A), 0},
    {kMsgUnknownOptionName, "QUORDmm: The '%1' name in the option string is unknown.", detail::Hr(0x8004704B), 0},
    {kMsgUnknownOptionValue, "QUORDmm: The '%1' value in the option string is unknown.", detail::Hr(0x8004704C), 0},
    {kMsgOutOfMemory, "QUORDmm: Could not allocate necessary memory.", detail::Hr(0x80047056), 0},
    {kMsgOperationPending, "QUORDmm: Operation in progress.", detail::Hr(0x80047057), 0},
    {kMsgNullPointer, "QUORDmm: Null pointer passed for method '%1', parameter '%2'.", detail::Hr(0x80047058), 0},
    {kMsgUnexpectedResponse, "QUORDmm: Unexpected response from the instrument.", detail::Hr(0x80047059), 0},
    {kMsgFileNotFound, "QUORDmm: File not found.", detail::Hr(0x8004705B), 0},
    {kMsgInvalidFileFormat, "QUORDmm: Invalid file format.", detail::Hr(0x8004705C), 0},
    {kMsgStatusNotAvailable, "QUORDmm: The instrument status is not available.", detail::Hr(0x8004705D), 0},
    {kMsgIdQueryFailed, "QUORDmm: Instrument ID query failed.", detail::Hr(0x8004705E), 0},
    {kMsgResetFailed, "QUORDmm: Instrument reset failed.", detail::Hr(0x8004705F), 0},
    {kMsgUnknownResource, "QUORDmm: Unknown resource.", detail::Hr(0x80047060), 0},
    {kMsgAlreadyInitialized, "QUORDmm: The driver is already initialized.", detail::Hr(0x80047061), 0},
    {kMsgSimulationStateCannotChange, "QUORDmm: The simulation state cannot be changed.", detail::Hr(0x80047062), 0},
    {kMsgInvalidSelectorLevels,
     "QUORDmm: The number of levels in the selector is not valid for the '%1' repeated capability.",
     detail::Hr(0x80047063), 0},
    {kMsgInvalidSelectorRange, "QUORDmm: The range '%1' is not valid for the repeated capability '%2'.",
     detail::Hr(0x80047064), 0},
    {kMsgUnknownSelectorName, "QUORDmm: Unknown name in selector.", detail::Hr(0x80047065), 0},
    {kMsgBadlyFormedSelector, "QUORDmm: The repeated capability selector is badly-formed.", detail::Hr(0x80047066), 0},
    {kMsgUnknownPhysicalSelector, "QUORDmm: Unknown physical repeated capability selector.", detail::Hr(0x80047067), 0},
    {kMsgIdQueryNotSupported, "QUORDmm: ID Query is not supported by this instrument.", detail::Hr(0x00047065), 0},
    {kMsgResetNotSupported, "QUORDmm: Reset is not supported by this instrument.", detail::Hr(0x00047066), 0},
    {kMsgSelfTestNotSupported, "QUORDmm: Self test is not supported by this instrument.", detail::Hr(0x00047067), 0},
    {kMsgErrorQueryNotSupported, "QUORDmm: Error query is not supported by this instrument.", detail::Hr(0x00047068),
     0},
    {kMsgRevisionQueryNotSupported, "QUORDmm: Firmware revision query is not supported by this instrument.",
     detail::Hr(0x00047069), 0},
    {kMsgIoError, "QUORDmm: IO error: %1.", E_QUORDMM_IO_GENERAL, 0},
    {kMsgIoTimeout, "QUORDmm: IO timeout error: %1.", E_QUORDMM_IO_TIMEOUT, 0},
    {kMsgModelNotSupported, "QUORDmm: Instrument model does not support this feature: %1.",
     E_QUORDMM_MODEL_NOT_SUPPORTED, 0},
    {kMsgWrappedDriverError, "QUORDmm: Error in call to wrapped driver: ViStatus = %1.", E_QUORDMM_WRAPPED_DRIVER_ERROR,
     0},
    {kMsgNoIviRepresentation,
     "QUORDmm: The DMM's configuration for %1 has the value %2 - there is no class compliant representation for "
     "it.",
     E_QUORDMM_NO_IVI_REPRESENTATION, 0},
    {kMsgDriverMessage, "QUORDmm: %1", E_QUORDMM_SPECIFIC_DRIVER_EXCEPTION, 0},
    {kMsgTriggerNotSoftware, "QUORDmm: The trigger source is not set to software trigger.", detail::Hr(0x80041001),
     kMeasurementHelpContext},
    {kMsgMaxTimeExceeded, "QUORDmm: Max Time Exceeded", detail::Hr(0x80042003), kMeasurementHelpContext},
    {kMsgOverRange, "QUORDmm: Over Range", detail::Hr(0x00042001), kMeasurementHelpContext},
}};
// Stops the build when a row is out of order or an id appears twice, which a lookup by id relies
// on. It also catches an array size left larger than the number of rows: the spare rows would be
// zero-filled, and id 0 after 0x35 breaks the order.
static_assert(msgtable::IsSortedUnique(std::span<const MessageTableRow>(kMessageTable)));

// The row of an id, or null for an id the table lacks.
inline const MessageTableRow* FindMessageRow(uint32_t id) {
    // Takes a plain number, so ids outside the enumeration can arrive: 0x2A falls in the gap and
    // gives null, which the caller has to test for. A row that is found lives in the constant
    // table and stays valid for the life of the program.
    return msgtable::FindMessage(std::span<const MessageTableRow>(kMessageTable), id);
}
