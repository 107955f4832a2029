// Tests of the session bridge against the driver double: the double takes the driver's CLSID for the length of
// each test, the driver's own class comes back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <thread>

#include "driver/errors/error_slot_test.h"
#include "driver/interfaces/guids.h"
#include "driver/module/exports.h"
#include "driver/module/module.h"
#include "driver_double.h"
#include "ivic/QUORDmm.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "session_error.h"

enum class Apartment { kNone, kSingleThreaded, kMultithreaded };

// Runs `body` on a new thread that is first put into `apartment`, and leaves that apartment after it.
template <typename Body>
void OnNewThread(Apartment apartment, Body body) {
    std::thread([&] {
        const bool entered =
            apartment != Apartment::kNone &&
            SUCCEEDED(CoInitializeEx(
                nullptr, apartment == Apartment::kSingleThreaded ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED));
        body();
        if (entered) CoUninitialize();
    }).join();
}

class BridgeTest : public ErrorSlotTest {
protected:
    void SetUp() override {
        ErrorSlotTest::SetUp();
        driver_double::gScript = &script_;
        // The module registered the driver's class when the program started.
        ASSERT_TRUE(QUORDmmModule().IsInitialized());
        ASSERT_EQ(CoRevokeInprocClass(CLSID_QUORDmm), S_OK);
        ASSERT_EQ(CoRegisterInprocClass(CLSID_QUORDmm, &driver_double::GetClassObject), S_OK);
    }
    void TearDown() override {
        EXPECT_EQ(script_.alive, 0) << "a driver object outlived the test";
        EXPECT_EQ(CoRevokeInprocClass(CLSID_QUORDmm), S_OK);
        EXPECT_EQ(CoRegisterInprocClass(CLSID_QUORDmm, &DllGetClassObject), S_OK);
        driver_double::gScript = nullptr;
        ErrorSlotTest::TearDown();
    }

    // A session on a new driver double; fails the test when none opens.
    ViSession Open() {
        ViSession vi = VI_NULL;
        EXPECT_EQ(QUORDmm_InitWithOptions("TCPIP0::127.0.0.1::INSTR", VI_FALSE, VI_FALSE, "", &vi), VI_SUCCESS);
        EXPECT_NE(vi, VI_NULL);
        return vi;
    }

    driver_double::Script script_;
};
