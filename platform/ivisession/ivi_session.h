// The IVI-C session library: session handles, each with a data pointer, a lock and an error record. Handles are
// nonzero and never given out twice in a process. Every call answers for itself: none throws.
#pragma once

#include "platform/ivisession/ivic_types.h"

namespace ivi_session {

// Statuses of the library's own.
inline constexpr ViStatus kInvalidSession = static_cast<ViStatus>(0xBFFA1190u);
inline constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);
inline constexpr ViStatus kOutOfMemory = static_cast<ViStatus>(0xBFFA0056u);
// An unlock by a thread that does not hold the session's lock.
inline constexpr ViStatus kNotLocked = static_cast<ViStatus>(0xBFFF009Cu);

}  // namespace ivi_session

// A new session with a null data pointer and no error; kNullPointer for a null `vi`, kOutOfMemory when no
// handle is left.
[[nodiscard]] ViStatus IviSession_New(ViSession* vi) noexcept;
// Ends a session once no other thread holds its lock (waiting its turn for it, as Lock does); threads still
// waiting for the lock are refused, and the handle stays refused.
[[nodiscard]] ViStatus IviSession_Dispose(ViSession vi) noexcept;
[[nodiscard]] ViStatus IviSession_SetDataPtr(ViSession vi, ViAddr data) noexcept;
[[nodiscard]] ViStatus IviSession_GetDataPtr(ViSession vi, ViAddr* data) noexcept;

// The session's lock, recursive within a thread. With a `callerHasLock` flag, Lock does nothing when the flag is
// already true and sets it when it locks, and Unlock does nothing when the flag is false and clears it when it
// unlocks; a null flag locks and unlocks unconditionally. Lock waits while another thread holds the lock, and
// waiting threads get it in the order they asked, before any thread that asks later.
[[nodiscard]] ViStatus IviSession_Lock(ViSession vi, ViBoolean* callerHasLock) noexcept;
[[nodiscard]] ViStatus IviSession_Unlock(ViSession vi, ViBoolean* callerHasLock) noexcept;

// The error record: one per session, and one per thread under VI_NULL. SetError replaces it (a null text is
// the empty text). GetError writes the status through `code` when that is not null and copies the text by the
// IVI-C buffer rule (platform/ivisession/text_buffer.h), returning that rule's result; the record is cleared
// once its whole text was delivered.
[[nodiscard]] ViStatus IviSession_SetError(ViSession vi, ViStatus status, ViConstString description) noexcept;
[[nodiscard]] ViStatus IviSession_GetError(ViSession vi, ViInt32 bufferSize, ViStatus* code,
                                           ViChar description[]) noexcept;
[[nodiscard]] ViStatus IviSession_ClearError(ViSession vi) noexcept;
