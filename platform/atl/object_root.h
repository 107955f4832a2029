// The root of every object of the object model: its reference count and its object lock.
#pragma once

#include <atomic>

#include "platform/com/hresult.h"
#include "platform/com/types.h"
#include "platform/sync/bounded_wait_lock.h"

class CComObjectRootEx {
public:
    // Recursive: a call that holds it may call the object's own interfaces on the same thread. Bounded: a thread
    // waiting for it gets it after at most the call in progress and about a millisecond of the holder's next
    // calls. Only the holder unlocks it, and it is never closed, so neither call can be refused.
    void Lock() { static_cast<void>(objectLock_.Lock()); }
    void Unlock() { static_cast<void>(objectLock_.Unlock()); }

    // Holds the object lock for a scope.
    class ObjectLock {
    public:
        explicit ObjectLock(CComObjectRootEx* object) : object_(object) { object_->Lock(); }
        ~ObjectLock() { object_->Unlock(); }
        ObjectLock(const ObjectLock&) = delete;
        ObjectLock& operator=(const ObjectLock&) = delete;

    private:
        CComObjectRootEx* object_;
    };

    // Run once after construction (under a temporary reference) and once before destruction.
    HRESULT FinalConstruct() { return S_OK; }
    void FinalRelease() {}

    // Change the count without destroying anything; the object types decide what zero means.
    ULONG InternalAddRef() { return ++refCount_; }
    ULONG InternalRelease() { return --refCount_; }

    // Set while an object is being destroyed, so that references taken and given back by FinalRelease
    // cannot bring the count to zero a second time.
    static constexpr ULONG kDestroyingCount = 0x40000000;

protected:
    CComObjectRootEx() = default;
    ~CComObjectRootEx() = default;

    std::atomic<ULONG> refCount_{0};
    BoundedWaitLock objectLock_;
};
