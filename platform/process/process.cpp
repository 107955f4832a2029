#include "platform/process/process.h"

#include <unistd.h>

#include <cstdint>

namespace {

// Never the address of an object, never a file handle.
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(~uintptr_t{0} - 1);

}  // namespace

DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(gettid());
}

HANDLE GetCurrentProcess() {
    return kCurrentProcess;
}

DWORD GetProcessId(HANDLE process) {
    return process == kCurrentProcess ? static_cast<DWORD>(getpid()) : 0;
}
