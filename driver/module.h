// CQUORDmmModule: the driver's module, one per process, made when the library loads. It makes the class
// QUORDmm creatable in the process and its type library known, keeps the class factory and the per-user
// registration switch.
#pragma once

#include <array>
#include <atomic>

#include "platform/atl/object_map.h"

class CQUORDmmModule {
public:
    CQUORDmmModule();
    ~CQUORDmmModule();
    CQUORDmmModule(const CQUORDmmModule&) = delete;
    CQUORDmmModule& operator=(const CQUORDmmModule&) = delete;

    // False when the set-up at load failed; the module then makes no objects.
    bool IsInitialized() const { return initialized_; }
    std::span<ObjectMapEntry> ObjectMap() { return objectMap_; }

    bool IsPerUser() const { return perUser_; }
    // Once set, for the life of the loaded library.
    void SetPerUser() { perUser_ = true; }

private:
    std::array<ObjectMapEntry, 1> objectMap_;
    bool initialized_ = false;
    std::atomic<bool> perUser_{false};
};

CQUORDmmModule& QUORDmmModule();
