// The driver class over the real DMM library, made as COM makes it, with Initialize and Close called as
// their COM wrappers call them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "driver/initialize/init_driver.h"
#include "support/temp_folder.h"
#include "test_quordmm.h"

class QUORDmmInitializeTest : public ErrorSlotTest {
protected:
    static constexpr char kResource[] = "TCPIP0::127.0.0.2::INSTR";

    void SetUp() override {
        ErrorSlotTest::SetUp();
        // Set before the object is made, because creation is what picks the library. The switch is
        // static, so TearDown puts it back for the tests that follow.
        TestQUORDmm::nextLibrary = TestQUORDmm::Library::kReal;
        ASSERT_EQ(CComCreator<TestQUORDmm>::CreateInstance(nullptr, IID_ISupportErrorInfo, unknown_.putVoid()), S_OK);
        // The pointer was requested as ISupportErrorInfo, so the cast goes back through that base
        // before it goes down to the class. driver_ owns no reference and is valid only while
        // unknown_ holds the object.
        driver_ = static_cast<TestQUORDmm*>(static_cast<ISupportErrorInfo*>(unknown_.get()));
    }
    void TearDown() override {
        unknown_ = {};
        TestQUORDmm::nextLibrary = TestQUORDmm::Library::kRecording;
        ErrorSlotTest::TearDown();
    }

    HRESULT Initialize(const std::string& options, VARIANT_BOOL idQuery = VARIANT_FALSE) {
        // Both arguments are locals here, so their texts outlive the traced call that uses them.
        const BstrArgument resource(kResource);
        const BstrArgument optionString(options);
        return CallTraced(*driver_, InitializeContext(), [&] {
            return driver_->IIviDriver_Initialize(resource.get(), idQuery, VARIANT_FALSE, optionString.get());
        });
    }
    HRESULT Close() {
        return CallTraced(*driver_, CloseContext(), [&] { return driver_->IIviDriver_Close(); });
    }

    TempFolder folder_;
    ComRef<IUnknown> unknown_;
    TestQUORDmm* driver_ = nullptr;
};
