// The tables that turn status codes of the instrument libraries into messages of the driver's message table.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "driver/resources/message_table.h"

struct LibraryErrorTable {
    int32_t libraryCode;
    int32_t messageId;
    // How many of the error record's inserts the message takes, in order: 0 to 3.
    int32_t insertCount;
};

namespace detail {
constexpr int32_t Code(uint32_t bits) {
    return static_cast<int32_t>(bits);
}
}  // namespace detail

// The IVI inherent codes. Each code is also the HRESULT of its message, so it reaches the caller unchanged.
inline constexpr std::array<LibraryErrorTable, 41> kInherentLibraryErrors{{
    {detail::Code(0x00000000), 0x00, 0},
    {detail::Code(0x80047061), kMsgAlreadyInitialized, 0},
    {detail::Code(0x8004704B), kMsgUnknownOptionName, 1},
    {detail::Code(0x8004704C), kMsgUnknownOptionValue, 1},
    {detail::Code(0x80047066), kMsgBadlyFormedSelector, 0},
    {detail::Code(0x80047062), kMsgSimulationStateCannotChange, 0},
    {detail::Code(0x80047002), kMsgCannotOpenFile, 0},
    {detail::Code(0x80047000), kMsgUnrecoverableFailure, 0},
    {detail::Code(0x80047044), kMsgChannelNameRequired, 0},
    {detail::Code(0x8004705B), kMsgFileNotFound, 0},
    {detail::Code(0x8004705E), kMsgIdQueryFailed, 0},
    {detail::Code(0x80047001), kMsgInstrumentErrorDetected, 0},
    {detail::Code(0x8004705C), kMsgInvalidFileFormat, 0},
    {detail::Code(0x80047063), kMsgInvalidSelectorLevels, 1},
    {detail::Code(0x8004700B), kMsgInvalidPathName, 0},
    {detail::Code(0x80047064), kMsgInvalidSelectorRange, 2},
    {detail::Code(0x80047010), kMsgInvalidValue, 3},
    {detail::Code(0x80047011), kMsgMethodNotSupported, 1},
    {detail::Code(0x80047049), kMsgMissingOptionName, 0},
    {detail::Code(0x8004704A), kMsgMissingOptionValue, 0},
    {detail::Code(0x8004701D), kMsgNotInitialized, 0},
    {detail::Code(0x80047058), kMsgNullPointer, 2},
    {detail::Code(0x80047057), kMsgOperationPending, 0},
    {detail::Code(0x80047056), kMsgOutOfMemory, 0},
    {detail::Code(0x80047012), kMsgPropertyNotSupported, 1},
    {detail::Code(0x80047003), kMsgFileReadError, 0},
    {detail::Code(0x8004705F), kMsgResetFailed, 0},
    {detail::Code(0x80047060), kMsgUnknownResource, 0},
    {detail::Code(0x8004705D), kMsgStatusNotAvailable, 0},
    {detail::Code(0x80047023), kMsgTooManyOpenFiles, 0},
    {detail::Code(0x80047059), kMsgUnexpectedResponse, 0},
    {detail::Code(0x80047020), kMsgUnknownChannelName, 0},
    {detail::Code(0x80047065), kMsgUnknownSelectorName, 0},
    {detail::Code(0x80047067), kMsgUnknownPhysicalSelector, 0},
    {detail::Code(0x80047013), kMsgEnumValueNotSupported, 3},
    {detail::Code(0x80047004), kMsgFileWriteError, 0},
    {detail::Code(0x00047068), kMsgErrorQueryNotSupported, 0},
    {detail::Code(0x00047065), kMsgIdQueryNotSupported, 0},
    {detail::Code(0x00047066), kMsgResetNotSupported, 0},
    {detail::Code(0x00047069), kMsgRevisionQueryNotSupported, 0},
    {detail::Code(0x00047067), kMsgSelfTestNotSupported, 0},
}};

// The DMM class codes of the libraries' common code table.
inline constexpr std::array<LibraryErrorTable, 3> kDmmLibraryErrors{{
    {detail::Code(0x80020001), kMsgMaxTimeExceeded, 0},
    {detail::Code(0x80020002), kMsgTriggerNotSoftware, 0},
    {detail::Code(0x00020001), kMsgOverRange, 0},
}};

// Codes unique, insert counts within what a report takes.
constexpr bool IsValidLibraryErrorTable(std::span<const LibraryErrorTable> table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].insertCount < 0 || table[i].insertCount > 3) return false;
        for (std::size_t j = i + 1; j < table.size(); ++j) {
            if (table[i].libraryCode == table[j].libraryCode) return false;
        }
    }
    return true;
}
static_assert(IsValidLibraryErrorTable(kInherentLibraryErrors));
static_assert(IsValidLibraryErrorTable(kDmmLibraryErrors));
