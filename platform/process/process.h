// Identifiers of the running process and thread.
#pragma once

#include "platform/com/types.h"

// The system's id of the calling thread (gettid), distinct for every live thread of the system.
DWORD GetCurrentThreadId();
// A stand-in handle that means "the calling process".
HANDLE GetCurrentProcess();
// The process id of `process`; 0 for a handle that is not GetCurrentProcess().
DWORD GetProcessId(HANDLE process);
