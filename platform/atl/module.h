// The module: counts what keeps the library in use (every live object, every LockServer).
#pragma once

#include <atomic>

#include "platform/com/types.h"

class CAtlModule {
public:
    LONG Lock() { return ++lockCount_; }
    LONG Unlock() { return --lockCount_; }
    LONG GetLockCount() const { return lockCount_; }

private:
    std::atomic<LONG> lockCount_{0};
};

// The process's one module.
CAtlModule& AtlModule();
