// The walk over the rows of the driver class's members (core_member_rows.h), in simulation: a call row calls
// its member once and finds, in the library's log, the operation its row names.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "core_member_rows.h"
#include "member_driver.h"
#include "platform/com/bstr.h"
#include "platform/com/safearray.h"
#include "support/temp_folder.h"

class CallRowTest : public MemberDriverTest, public ::testing::WithParamInterface<CallRow> {
protected:
    void SetUp() override {
        MemberDriverTest::SetUp();
        OpenSimulated();
        ASSERT_EQ(driver().Library().Platform->OpenLogFile(log_, "w"), 0);
    }
    void TearDown() override {
        SysFreeString(walk::s);
        walk::s = nullptr;
        for (SAFEARRAY** array : {&walk::a1, &walk::a2, &walk::a3}) {
            SafeArrayDestroy(*array);
            *array = nullptr;
        }
        MemberDriverTest::TearDown();
    }

    // The first trace line the log holds past `offset`: the operation a member called, before the ones that
    // operation calls in turn.
    std::string FirstTraceAfter(std::size_t offset) {
        std::istringstream lines(ReadWholeFile(log_).substr(offset));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("Function call:", 0) == 0) return line;
        }
        return {};
    }

    // The row's call of the core's operation, or `call`: the same member reached another way.
    void ExpectReachesTheOperationOfItsRow(const std::function<HRESULT(QUORDmm&)>& call = {}) {
        const std::size_t before = ReadWholeFile(log_).size();
        static_cast<void>((call ? call : GetParam().call)(driver()));
        const std::string line = FirstTraceAfter(before);
        EXPECT_NE(line.find(std::string("  ") + GetParam().operation + " "), std::string::npos) << line;
    }

    TempFolder folder_;
    std::string log_ = folder_ / "members.log";
};
