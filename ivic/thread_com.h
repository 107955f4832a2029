// Each thread that calls into the C face needs COM; a thread that has none is put into the multithreaded
// apartment once and stays there. A thread already in an apartment keeps it.
#pragma once

#include "platform/com/types.h"

// Negative only when COM cannot be entered; callers test for nothing else.
[[nodiscard]] HRESULT EnsureThreadComInitialized() noexcept;
