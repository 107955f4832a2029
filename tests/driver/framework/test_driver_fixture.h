// A fresh test driver object per test, held through its IIviDriverOperation and IIviDriverUtility faces, on an
// empty error-object slot.
#pragma once

#include <gtest/gtest.h>

#include "driver/errors/error_slot_test.h"
#include "platform/atl/creator.h"
#include "test_driver.h"

class TestDriverTest : public ErrorSlotTest {
protected:
    // If an assertion here fails, the rest of the set-up is skipped but TearDown still runs.
    void SetUp() override {
        ErrorSlotTest::SetUp();
        ASSERT_EQ(CComCreator<TestDriver>::CreateInstance(nullptr, IID_IIviDriverOperation,
                                                          reinterpret_cast<void**>(&operation_)),
                  S_OK);
        // The interface pointer is cast down in two steps, first to the face that implements it
        // and then to the driver.
        driver_ = static_cast<TestDriver*>(static_cast<DriverOperationFace<TestDriver>*>(operation_));
        ASSERT_EQ(operation_->QueryInterface(&utility_), S_OK);
    }
    void TearDown() override {
        // Either pointer can still be null after a failed set-up.
        if (utility_ != nullptr) utility_->Release();
        if (operation_ != nullptr) operation_->Release();
        ErrorSlotTest::TearDown();
    }

    IIviDriverOperation* operation_ = nullptr;
    IIviDriverUtility* utility_ = nullptr;
    // Borrowed, without a reference of its own; it is valid only while the interface pointers hold
    // the object.
    TestDriver* driver_ = nullptr;
};
