// Task memory: blocks that one side allocates and the other frees, such as the text ProgIDFromCLSID returns.
#pragma once

#include <cstddef>

// Null on failure.
void* CoTaskMemAlloc(std::size_t size);
// Null is accepted.
void CoTaskMemFree(void* block);
