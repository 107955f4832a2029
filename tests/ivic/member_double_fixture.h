// Tests of the C functions against the member double: a session open on it for each test, the calls and
// queries it saw forgotten once the session is open, and the driver's own class back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "class_double.h"
#include "driver/errors/error_slot_test.h"
#include "ivic/QUORDmm.h"
#include "member_double.h"
#include "resource_name.h"
#include "session_error.h"

class MemberDoubleTest : public ErrorSlotTest {
protected:
    void SetUp() override {
        ErrorSlotTest::SetUp();
        member_double::gScript = &script_;
        RegisterDriverDouble<member_double::MemberDouble>();
        ASSERT_EQ(QUORDmm_InitWithOptions(ResourceName("TCPIP0::127.0.0.1::INSTR"), VI_FALSE, VI_FALSE, "", &vi_),
                  VI_SUCCESS);
        Forget();
    }
    void TearDown() override {
        script_.result = S_OK;
        script_.results.clear();
        EXPECT_EQ(QUORDmm_close(vi_), VI_SUCCESS);
        EXPECT_EQ(script_.alive, 0) << "a driver object outlived the test";
        RestoreDriverClass();
        member_double::gScript = nullptr;
        ErrorSlotTest::TearDown();
    }

    void Forget() {
        script_.calls.clear();
        script_.queries = 0;
    }

    // A handle that was an open session once.
    ViSession ClosedHandle() {
        ViSession closed = VI_NULL;
        EXPECT_EQ(QUORDmm_InitWithOptions(ResourceName("TCPIP0::127.0.0.1::INSTR"), VI_FALSE, VI_FALSE, "", &closed),
                  VI_SUCCESS);
        EXPECT_EQ(QUORDmm_close(closed), VI_SUCCESS);
        Forget();
        return closed;
    }

    member_double::Script script_;
    ViSession vi_ = VI_NULL;
};
