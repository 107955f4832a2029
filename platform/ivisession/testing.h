// Hooks for tests: make the next call of a kind fail with a chosen status, before it does anything.
#pragma once

#include "platform/ivisession/ivic_types.h"

namespace ivi_session_testing {

enum class Call { kNew, kDispose, kSetDataPtr, kGetDataPtr, kCount };

void FailNextCall(Call call, ViStatus status);

}  // namespace ivi_session_testing
