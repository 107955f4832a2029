// Hooks for tests: make the next call of a kind fail with a chosen status, before it does anything; see who
// waits for a session's lock.
#pragma once

#include <cstddef>

#include "platform/ivisession/ivic_types.h"

namespace ivi_session_testing {

enum class Call { kNew, kDispose, kSetDataPtr, kGetDataPtr, kCount };

void FailNextCall(Call call, ViStatus status);

// The threads waiting for the lock of `vi`, in a call or in IviSession_Lock; 0 for a handle that is no session.
std::size_t LockWaiters(ViSession vi);

}  // namespace ivi_session_testing
