// The named report operations of the error reporter, one row each, in the reporter's operation order. The
// interface declares them and the driver's reporter defines them from these same rows. Shapes:
//   PLAIN(name, id)                               no inserts of its own
//   TEXTS(name, id, (parameters), (inserts))      its own arguments are the inserts %1, %2, ... in order
//   IO(name, id)                                  %1 is the description of the thread's current error object
//   FOR_CALL(name, target, (parameters), (args))  calls `target` with `member`, the member name of the call
// Every operation takes the extra text last. The invalid-value family, between the two lists below, has a
// value form per type and is declared by hand.
#pragma once

// Lists the report operations as rows that expand into whatever four macros the user passes in, so
// a declaration and its definition cannot differ in name or parameters. The interface passes its
// PLAIN macro for IO too, because both have the same signature; only the definitions differ, by
// reading the current error description. As the rows become virtual functions in this order,
// moving or inserting one shifts the vtable slots after it, and everything built against the
// interface must be rebuilt. ReportModelNotSupported, for example, becomes a function taking
// feature and extra, which reports kMsgModelNotSupported with feature as %1.
#define QUOR_REPORTS_BEFORE_INVALID_VALUE(PLAIN, TEXTS, IO, FOR_CALL)                               \
    IO(ReportIoError, kMsgIoError)                                                                  \
    IO(ReportIoTimeout, kMsgIoTimeout)                                                              \
    TEXTS(ReportModelNotSupported, kMsgModelNotSupported, (const std::string& feature), (feature))  \
    TEXTS(ReportMethodNotSupported, kMsgMethodNotSupported, (const char* method), (method))         \
    FOR_CALL(ReportMethodNotSupportedForCall, ReportMethodNotSupported, (), (member))               \
    TEXTS(ReportPropertyNotSupported, kMsgPropertyNotSupported, (const char* property), (property)) \
    FOR_CALL(ReportPropertyNotSupportedForCall, ReportPropertyNotSupported, (), (member))

// Rows whose virtual functions follow the invalid-value family. The inserts list fixes which
// argument fills which placeholder, and a FOR_CALL row must pass its arguments in the parameter
// order of its target: ReportNullPointerForCall puts member first, since ReportNullPointer takes
// the method first, while ReportEnumValueNotSupportedForCall puts it last. All of these are text,
// so a swapped pair would still compile and only the message would be wrong. The name member is a
// local variable of the defining macro and has to match it. No row here uses IO; the parameter
// keeps the lists' signatures alike.
#define QUOR_REPORTS_AFTER_INVALID_VALUE(PLAIN, TEXTS, IO, FOR_CALL)                                                 \
    PLAIN(ReportAlreadyInitialized, kMsgAlreadyInitialized)                                                          \
    TEXTS(ReportUnknownOptionName, kMsgUnknownOptionName, (const char* name), (name))                                \
    TEXTS(ReportUnknownOptionValue, kMsgUnknownOptionValue, (const char* value), (value))                            \
    PLAIN(ReportBadlyFormedSelector, kMsgBadlyFormedSelector)                                                        \
    PLAIN(ReportSimulationStateCannotChange, kMsgSimulationStateCannotChange)                                        \
    PLAIN(ReportCannotOpenFile, kMsgCannotOpenFile)                                                                  \
    PLAIN(ReportUnrecoverableFailure, kMsgUnrecoverableFailure)                                                      \
    PLAIN(ReportChannelNameRequired, kMsgChannelNameRequired)                                                        \
    PLAIN(ReportFileNotFound, kMsgFileNotFound)                                                                      \
    PLAIN(ReportIdQueryFailed, kMsgIdQueryFailed)                                                                    \
    PLAIN(ReportInstrumentErrorDetected, kMsgInstrumentErrorDetected)                                                \
    PLAIN(ReportInvalidFileFormat, kMsgInvalidFileFormat)                                                            \
    TEXTS(ReportInvalidSelectorLevels, kMsgInvalidSelectorLevels, (const char* repeatedCapability),                  \
          (repeatedCapability))                                                                                      \
    PLAIN(ReportInvalidPathName, kMsgInvalidPathName)                                                                \
    TEXTS(ReportInvalidSelectorRange, kMsgInvalidSelectorRange, (const char* range, const char* repeatedCapability), \
          (range, repeatedCapability))                                                                               \
    PLAIN(ReportMissingOptionName, kMsgMissingOptionName)                                                            \
    PLAIN(ReportMissingOptionValue, kMsgMissingOptionValue)                                                          \
    PLAIN(ReportNotInitialized, kMsgNotInitialized)                                                                  \
    FOR_CALL(ReportNullPointerForCall, ReportNullPointer, (const char* parameter), (member, parameter))              \
    TEXTS(ReportNullPointer, kMsgNullPointer, (const char* method, const char* parameter), (method, parameter))      \
    PLAIN(ReportOperationPending, kMsgOperationPending)                                                              \
    PLAIN(ReportOutOfMemory, kMsgOutOfMemory)                                                                        \
    PLAIN(ReportFileReadError, kMsgFileReadError)                                                                    \
    PLAIN(ReportResetFailed, kMsgResetFailed)                                                                        \
    PLAIN(ReportUnknownResource, kMsgUnknownResource)                                                                \
    PLAIN(ReportStatusNotAvailable, kMsgStatusNotAvailable)                                                          \
    PLAIN(ReportTooManyOpenFiles, kMsgTooManyOpenFiles)                                                              \
    PLAIN(ReportUnexpectedResponse, kMsgUnexpectedResponse)                                                          \
    PLAIN(ReportUnknownChannelName, kMsgUnknownChannelName)                                                          \
    PLAIN(ReportUnknownSelectorName, kMsgUnknownSelectorName)                                                        \
    PLAIN(ReportUnknownPhysicalSelector, kMsgUnknownPhysicalSelector)                                                \
    FOR_CALL(ReportEnumValueNotSupportedForCall, ReportEnumValueNotSupported,                                        \
             (const char* value, const char* parameter), (value, parameter, member))                                 \
    TEXTS(ReportEnumValueNotSupported, kMsgEnumValueNotSupported,                                                    \
          (const char* value, const char* parameter, const char* method), (value, parameter, method))                \
    PLAIN(ReportFileWriteError, kMsgFileWriteError)                                                                  \
    PLAIN(ReportErrorQueryNotSupported, kMsgErrorQueryNotSupported)                                                  \
    PLAIN(ReportIdQueryNotSupported, kMsgIdQueryNotSupported)                                                        \
    PLAIN(ReportResetNotSupported, kMsgResetNotSupported)                                                            \
    PLAIN(ReportRevisionQueryNotSupported, kMsgRevisionQueryNotSupported)                                            \
    PLAIN(ReportSelfTestNotSupported, kMsgSelfTestNotSupported)

// The operations of the driver's own messages, after FormatErrorMessage and RaiseError.
#define QUOR_REPORTS_OF_DRIVER_MESSAGES(PLAIN, TEXTS, IO, FOR_CALL)                                     \
    TEXTS(ReportWrappedDriverError, kMsgWrappedDriverError, (const char* status), (status))             \
    TEXTS(ReportNoIviRepresentation, kMsgNoIviRepresentation, (const char* setting, const char* value), \
          (setting, value))                                                                             \
    TEXTS(ReportDriverMessage, kMsgDriverMessage, (const char* text), (text))                           \
    PLAIN(ReportTriggerNotSoftware, kMsgTriggerNotSoftware)                                             \
    PLAIN(ReportMaxTimeExceeded, kMsgMaxTimeExceeded)                                                   \
    PLAIN(ReportOverRange, kMsgOverRange)

// Helpers for the rows: the parameter list of an operation with the extra text appended, and a
// parenthesised list without its parentheses.
#define QUOR_WITH_EXTRA(...) (__VA_ARGS__ __VA_OPT__(, ) const std::string& extra)
// Works by being placed before an argument that is itself a parenthesised list: with (member,
// parameter) as args, QUOR_UNPAREN args becomes member, parameter. The row's parentheses keep such
// a list together as one macro argument despite its commas. An empty list leaves nothing behind
// and would break the definitions, which put a comma next to it, so a row without inserts has to
// be a PLAIN or IO one. Parameter lists may be empty, as in ReportMethodNotSupportedForCall,
// because QUOR_WITH_EXTRA drops its comma through __VA_OPT__ and yields just the extra parameter.
#define QUOR_UNPAREN(...) __VA_ARGS__
