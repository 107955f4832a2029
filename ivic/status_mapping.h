// How the C functions report their outcome: a driver HRESULT becomes an IVI-C status, and a failure's text is
// recorded as the session's error (VI_NULL: the calling thread's). None of these throws.
#pragma once

#include <optional>
#include <string>

#include "ivic/QUORDmm.h"
#include "ivic/status_table.h"
#include "platform/com/types.h"

// Records `status` with a copy of `text` (null: the empty text) and returns `status`; the session library's
// own answer is not the caller's concern.
[[nodiscard]] ViStatus SetSessionError(ViSession vi, ViStatus status, const char* text) noexcept;
// Takes the thread's COM error object and records its description with `status`. Without an error object
// nothing is recorded; a description that cannot be read is recorded as the empty text. Returns `status`.
[[nodiscard]] ViStatus SetSessionErrorFromErrorInfo(ViSession vi, ViStatus status) noexcept;
// kUnmappedStatus, recorded with the thread's COM error text when there is one.
[[nodiscard]] ViStatus ReportUnmappedHResult(ViSession vi) noexcept;
// The status of an HRESULT when it has one of its own (S_OK: VI_SUCCESS), nothing recorded.
[[nodiscard]] std::optional<ViStatus> LookupStatus(HRESULT hr) noexcept;
// The one way a COM result becomes a C function's status: 0 stays 0 with nothing recorded (a pending error
// object stays on the thread); a driver HRESULT becomes its status, recorded with the error object's text;
// any other becomes kUnmappedStatus, positive ones such as S_FALSE included.
[[nodiscard]] ViStatus MapHResultToStatus(ViSession vi, HRESULT hr) noexcept;
// The standard text of a status, placeholders unfilled; the empty text for a status without one. A driver error
// code, which a few functions return as it is, has the text of the status it maps to.
[[nodiscard]] const char* GetStatusMessage(ViStatus status) noexcept;
// The text of any status: its standard text, or for one that no table knows a text that says so and gives its
// number, so that no status reads as success with nothing to say.
[[nodiscard]] std::string DescribeStatus(ViStatus status);
