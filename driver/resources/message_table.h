// The driver's message table: every message id with its text (%1-style inserts), the HRESULT that a report of
// it returns and its help context. The error reporter formats from here.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "driver/resources/error_codes.h"
#include "platform/com/types.h"
#include "platform/msgtable/format_message.h"

enum class MessageId : uint32_t {
    Success = 0x01,
    UnrecoverableFailure = 0x02,
    InstrumentErrorDetected = 0x03,
    CannotOpenFile = 0x04,
    FileReadError = 0x05,
    FileWriteError = 0x06,
    InvalidPathName = 0x07,
    InvalidValue = 0x08,
    MethodNotSupported = 0x09,
    PropertyNotSupported = 0x0A,
    EnumValueNotSupported = 0x0B,
    NotInitialized = 0x0C,
    UnknownChannelName = 0x0D,
    TooManyOpenFiles = 0x0E,
    ChannelNameRequired = 0x0F,
    MissingOptionName = 0x10,
    MissingOptionValue = 0x11,
    UnknownOptionName = 0x12,
    UnknownOptionValue = 0x13,
    OutOfMemory = 0x14,
    OperationPending = 0x15,
    NullPointer = 0x16,
    UnexpectedResponse = 0x17,
    FileNotFound = 0x18,
    InvalidFileFormat = 0x19,
    StatusNotAvailable = 0x1A,
    IdQueryFailed = 0x1B,
    ResetFailed = 0x1C,
    UnknownResource = 0x1D,
    AlreadyInitialized = 0x1E,
    SimulationStateCannotChange = 0x1F,
    InvalidSelectorLevels = 0x20,
    InvalidSelectorRange = 0x21,
    UnknownSelectorName = 0x22,
    BadlyFormedSelector = 0x23,
    UnknownPhysicalSelector = 0x24,
    IdQueryNotSupported = 0x25,
    ResetNotSupported = 0x26,
    SelfTestNotSupported = 0x27,
    ErrorQueryNotSupported = 0x28,
    RevisionQueryNotSupported = 0x29,
    IoError = 0x2D,
    IoTimeout = 0x2E,
    ModelNotSupported = 0x2F,
    WrappedDriverError = 0x30,
    NoIviRepresentation = 0x31,
    DriverMessage = 0x32,
    TriggerNotSoftware = 0x33,
    MaxTimeExceeded = 0x34,
    OverRange = 0x35,
};

struct MessageTableRow {
    MessageId id;
    std::string_view text;
    HRESULT hr;
    DWORD helpContext;
};

// Help file and context of the measurement messages (0x33 to 0x35); all others carry no help.
inline constexpr std::string_view kHelpFile = "QUORDmm.chm";
inline constexpr DWORD kMeasurementHelpContext = 200;

namespace detail {
constexpr HRESULT MsgHr(uint32_t bits) { return static_cast<HRESULT>(bits); }
}  // namespace detail

// Sorted by id.
inline constexpr std::array<MessageTableRow, 50> kMessageTable{{
    {MessageId::Success, "QUORDmm: Success.", detail::MsgHr(0x00000000), 0},
    {MessageId::UnrecoverableFailure, "QUORDmm: Unrecoverable failure.", detail::MsgHr(0x80047000), 0},
    {MessageId::InstrumentErrorDetected,
     "QUORDmm: Instrument error detected.  Use ErrorQuery() to determine error(s).", detail::MsgHr(0x80047001), 0},
    {MessageId::CannotOpenFile, "QUORDmm: Cannot open file.", detail::MsgHr(0x80047002), 0},
    {MessageId::FileReadError, "QUORDmm: Error reading file.", detail::MsgHr(0x80047003), 0},
    {MessageId::FileWriteError, "QUORDmm: Error writing file.", detail::MsgHr(0x80047004), 0},
    {MessageId::InvalidPathName, "QUORDmm: The path name is invalid.", detail::MsgHr(0x8004700B), 0},
    {MessageId::InvalidValue, "QUORDmm: Invalid value '%1' for method '%2', parameter '%3'.",
     detail::MsgHr(0x80047010), 0},
    {MessageId::MethodNotSupported, "QUORDmm: Does not support this class-compliant feature: method '%1'.",
     detail::MsgHr(0x80047011), 0},
    {MessageId::PropertyNotSupported, "QUORDmm: Does not support this class-compliant feature: property '%1'.",
     detail::MsgHr(0x80047012), 0},
    {MessageId::EnumValueNotSupported,
     "QUORDmm: Does not support this class-compliant feature: Enumeration value '%1' passed as the value for "
     "parameter '%2' in method '%3'.",
     detail::MsgHr(0x80047013), 0},
    {MessageId::NotInitialized, "QUORDmm: A connection to the instrument has not been established.",
     detail::MsgHr(0x8004701D), 0},
    {MessageId::UnknownChannelName, "QUORDmm: Unknown channel name.", detail::MsgHr(0x80047020), 0},
    {MessageId::TooManyOpenFiles, "QUORDmm: Too many files are opened.", detail::MsgHr(0x80047023), 0},
    {MessageId::ChannelNameRequired, "QUORDmm: A channel name is required.", detail::MsgHr(0x80047044), 0},
    {MessageId::MissingOptionName, "QUORDmm: The option string is missing an option name.",
     detail::MsgHr(0x80047049), 0},
    {MessageId::MissingOptionValue, "QUORDmm: The option string is missing an option value.",
     detail::MsgHr(0x8004704A), 0},
    {MessageId::UnknownOptionName, "QUORDmm: The '%1' name in the option string is unknown.",
     detail::MsgHr(0x8004704B), 0},
    {MessageId::UnknownOptionValue, "QUORDmm: The '%1' value in the option string is unknown.",
     detail::MsgHr(0x8004704C), 0},
    {MessageId::OutOfMemory, "QUORDmm: Could not allocate necessary memory.", detail::MsgHr(0x80047056), 0},
    {MessageId::OperationPending, "QUORDmm: Operation in progress.", detail::MsgHr(0x80047057), 0},
    {MessageId::NullPointer, "QUORDmm: Null pointer passed for method '%1', parameter '%2'.",
     detail::MsgHr(0x80047058), 0},
    {MessageId::UnexpectedResponse, "QUORDmm: Unexpected response from the instrument.",
     detail::MsgHr(0x80047059), 0},
    {MessageId::FileNotFound, "QUORDmm: File not found.", detail::MsgHr(0x8004705B), 0},
    {MessageId::InvalidFileFormat, "QUORDmm: Invalid file format.", detail::MsgHr(0x8004705C), 0},
    {MessageId::StatusNotAvailable, "QUORDmm: The instrument status is not available.",
     detail::MsgHr(0x8004705D), 0},
    {MessageId::IdQueryFailed, "QUORDmm: Instrument ID query failed.", detail::MsgHr(0x8004705E), 0},
    {MessageId::ResetFailed, "QUORDmm: Instrument reset failed.", detail::MsgHr(0x8004705F), 0},
    {MessageId::UnknownResource, "QUORDmm: Unknown resource.", detail::MsgHr(0x80047060), 0},
    {MessageId::AlreadyInitialized, "QUORDmm: The driver is already initialized.", detail::MsgHr(0x80047061), 0},
    {MessageId::SimulationStateCannotChange, "QUORDmm: The simulation state cannot be changed.",
     detail::MsgHr(0x80047062), 0},
    {MessageId::InvalidSelectorLevels,
     "QUORDmm: The number of levels in the selector is not valid for the '%1' repeated capability.",
     detail::MsgHr(0x80047063), 0},
    {MessageId::InvalidSelectorRange, "QUORDmm: The range '%1' is not valid for the repeated capability '%2'.",
     detail::MsgHr(0x80047064), 0},
    {MessageId::UnknownSelectorName, "QUORDmm: Unknown name in selector.", detail::MsgHr(0x80047065), 0},
    {MessageId::BadlyFormedSelector, "QUORDmm: The repeated capability selector is badly-formed.",
     detail::MsgHr(0x80047066), 0},
    {MessageId::UnknownPhysicalSelector, "QUORDmm: Unknown physical repeated capability selector.",
     detail::MsgHr(0x80047067), 0},
    {MessageId::IdQueryNotSupported, "QUORDmm: ID Query is not supported by this instrument.",
     detail::MsgHr(0x00047065), 0},
    {MessageId::ResetNotSupported, "QUORDmm: Reset is not supported by this instrument.",
     detail::MsgHr(0x00047066), 0},
    {MessageId::SelfTestNotSupported, "QUORDmm: Self test is not supported by this instrument.",
     detail::MsgHr(0x00047067), 0},
    {MessageId::ErrorQueryNotSupported, "QUORDmm: Error query is not supported by this instrument.",
     detail::MsgHr(0x00047068), 0},
    {MessageId::RevisionQueryNotSupported, "QUORDmm: Firmware revision query is not supported by this instrument.",
     detail::MsgHr(0x00047069), 0},
    {MessageId::IoError, "QUORDmm: IO error: %1.", E_QUORDMM_IO_GENERAL, 0},
    {MessageId::IoTimeout, "QUORDmm: IO timeout error: %1.", E_QUORDMM_IO_TIMEOUT, 0},
    {MessageId::ModelNotSupported, "QUORDmm: Instrument model does not support this feature: %1.",
     E_QUORDMM_MODEL_NOT_SUPPORTED, 0},
    {MessageId::WrappedDriverError, "QUORDmm: Error in call to wrapped driver: ViStatus = %1.",
     E_QUORDMM_WRAPPED_DRIVER_ERROR, 0},
    {MessageId::NoIviRepresentation,
     "QUORDmm: The DMM's configuration for %1 has the value %2 - there is no class compliant representation for "
     "it.",
     E_QUORDMM_NO_IVI_REPRESENTATION, 0},
    {MessageId::DriverMessage, "QUORDmm: %1", E_QUORDMM_SPECIFIC_DRIVER_EXCEPTION, 0},
    {MessageId::TriggerNotSoftware, "QUORDmm: The trigger source is not set to software trigger.",
     detail::MsgHr(0x80041001), kMeasurementHelpContext},
    {MessageId::MaxTimeExceeded, "QUORDmm: Max Time Exceeded", detail::MsgHr(0x80042003), kMeasurementHelpContext},
    {MessageId::OverRange, "QUORDmm: Over Range", detail::MsgHr(0x00042001), kMeasurementHelpContext},
}};
static_assert(msgtable::IsSortedUnique(std::span<const MessageTableRow>(kMessageTable)));

// The row of an id, or null for an id the table lacks.
inline const MessageTableRow* FindMessageRow(uint32_t id) {
    return msgtable::FindMessage(std::span<const MessageTableRow>(kMessageTable), id);
}
