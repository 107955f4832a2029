// The process's current directory.
#pragma once

#include "platform/com/types.h"

// Copies the current directory into `buffer` and returns its length. When `size` is too small, returns the
// size needed (terminating zero included) and writes nothing; 0 on failure.
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);
