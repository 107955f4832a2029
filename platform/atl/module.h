// The module: counts what keeps the library in use (every live object, every LockServer) and guards the
// one-time creation of class factories.
#pragma once

#include <atomic>
#include <mutex>

#include "platform/com/types.h"

class CAtlModule {
public:
    LONG Lock() { return ++lockCount_; }
    LONG Unlock() { return --lockCount_; }
    LONG GetLockCount() const { return lockCount_; }

    // The module critical section.
    std::mutex& ClassFactoryMutex() { return classFactoryMutex_; }

private:
    std::atomic<LONG> lockCount_{0};
    std::mutex classFactoryMutex_;
};

// The process's one module.
CAtlModule& AtlModule();
