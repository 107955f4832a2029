// Tests of the session bridge against the driver double: the double takes the driver's CLSID for the length of
// each test, the driver's own class comes back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "apartment_probe.h"
#include "class_double.h"
#include "driver/errors/error_slot_test.h"
#include "driver/interfaces/guids.h"
#include "driver/module/exports.h"
#include "driver/module/module.h"
#include "driver_double.h"
#include "ivic/QUORDmm.h"
#include "platform/com/activation.h"
#include "resource_name.h"
#include "session_error.h"

class BridgeTest : public ErrorSlotTest {
protected:
    void SetUp() override {
        ErrorSlotTest::SetUp();
        driver_double::gScript = &script_;
        RegisterDriverDouble<driver_double::DriverDouble>();
    }
    void TearDown() override {
        EXPECT_EQ(script_.alive, 0) << "a driver object outlived the test";
        RestoreDriverClass();
        driver_double::gScript = nullptr;
        ErrorSlotTest::TearDown();
    }

    // A session on a new driver double; fails the test when none opens.
    ViSession Open() {
        ViSession vi = VI_NULL;
        EXPECT_EQ(QUORDmm_InitWithOptions(ResourceName("TCPIP0::127.0.0.1::INSTR"), VI_FALSE, VI_FALSE, "", &vi),
                  VI_SUCCESS);
        EXPECT_NE(vi, VI_NULL);
        return vi;
    }

    driver_double::Script script_;
};
