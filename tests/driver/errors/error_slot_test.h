// The fixture of tests that read the thread's error object: a fresh system root (the registry that the
// error objects' source comes from) and an empty error-object slot before and after each test.
#pragma once

#include <gtest/gtest.h>

#include "platform/com/error_info.h"
#include "support/temp_system_root.h"

class ErrorSlotTest : public testing::Test {
protected:
    void SetUp() override { SetErrorInfo(0, nullptr); }
    void TearDown() override { SetErrorInfo(0, nullptr); }

    TempSystemRoot root_;
};
