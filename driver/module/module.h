// CQUORDmmModule: the driver's module, one per process, made when the library loads and never destroyed. It makes
// the class QUORDmm creatable in the process and its type library known, keeps the class factory, the process's
// Global Interface Table and the per-user registration switch.
#pragma once

#include <array>
#include <atomic>

#include "platform/atl/object_map.h"
#include "platform/com/git.h"

class CQUORDmmModule {
public:
    CQUORDmmModule();
    CQUORDmmModule(const CQUORDmmModule&) = delete;
    CQUORDmmModule& operator=(const CQUORDmmModule&) = delete;

    // False when the set-up at load failed; the module then makes no objects.
    bool IsInitialized() const { return initialized_; }
    std::span<ObjectMapEntry> ObjectMap() { return objectMap_; }

    // The process's Global Interface Table, fetched while the library loads and kept, so that no call makes it
    // under a lock a fork could leave held; null when it could not be had.
    IGlobalInterfaceTable* GlobalInterfaceTable() const { return globalInterfaceTable_; }

    bool IsPerUser() const { return perUser_; }
    // Once set, for the life of the loaded library.
    void SetPerUser() { perUser_ = true; }

private:
    std::array<ObjectMapEntry, 1> objectMap_;
    bool initialized_ = false;
    std::atomic<bool> perUser_{false};
    IGlobalInterfaceTable* globalInterfaceTable_ = nullptr;
};

CQUORDmmModule& QUORDmmModule();
