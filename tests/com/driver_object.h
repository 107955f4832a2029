// One driver object of class D (a QUORDmm) as the class factory makes it, released at the end of the test; its
// faces are reached by cast, the same pointers its interface map hands out.
#pragma once

#include <gtest/gtest.h>

#include "driver/quordmm/driver_face.h"
#include "driver/quordmm/quordmm.h"
#include "platform/atl/creator.h"

template <class D>
class DriverObject {
public:
    DriverObject() {
        ISupportErrorInfo* object = nullptr;
        EXPECT_EQ(CComCreator<D>::CreateInstance(nullptr, IID_ISupportErrorInfo, reinterpret_cast<void**>(&object)),
                  S_OK);
        driver_ = static_cast<D*>(object);
    }
    DriverObject(const DriverObject&) = delete;
    DriverObject& operator=(const DriverObject&) = delete;
    ~DriverObject() {
        if (driver_ != nullptr) static_cast<ISupportErrorInfo*>(driver_)->Release();
    }

    D& operator*() const { return *driver_; }
    D* operator->() const { return driver_; }

private:
    D* driver_ = nullptr;
};
