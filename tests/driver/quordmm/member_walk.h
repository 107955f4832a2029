// The walk over the rows of the driver class's members, in simulation: a property row is put and read back,
// a call row calls its member once and finds, in the library's log, the operation its row names.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "member_driver.h"
#include "platform/com/bstr.h"
#include "platform/com/safearray.h"
#include "support/temp_folder.h"

template <class T>
struct PropertyRow {
    const char* name;
    HRESULT (QUORDmm::*get)(T*);
    HRESULT (QUORDmm::*put)(T);
    T value;
};

template <class T>
void PrintTo(const PropertyRow<T>& row, std::ostream* out) {
    *out << row.name;
}

inline const auto kRowName = [](const auto& info) { return std::string(info.param.name); };

// One member called once, and the library operation its row names.
struct CallRow {
    const char* operation;
    std::function<HRESULT(QUORDmm&)> call;
};

inline void PrintTo(const CallRow& row, std::ostream* out) {
    *out << row.operation;
}

// The out arguments of the call rows; the texts and arrays are freed after each row.
namespace walk {
inline double d;
inline LONG l;
inline VARIANT_BOOL b;
inline BSTR s;
inline SAFEARRAY* a1;
inline SAFEARRAY* a2;
inline SAFEARRAY* a3;
}  // namespace walk

#define QUOR_CALL(operation, ...)     \
    CallRow {                         \
        operation, [](QUORDmm& dmm) { \
            using namespace walk;     \
            return dmm.__VA_ARGS__;   \
        }                             \
    }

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

    void ExpectReachesTheOperationOfItsRow() {
        const std::size_t before = ReadWholeFile(log_).size();
        static_cast<void>(GetParam().call(driver()));
        const std::string line = FirstTraceAfter(before);
        EXPECT_NE(line.find(std::string("  ") + GetParam().operation + " "), std::string::npos) << line;
    }

    TempFolder folder_;
    std::string log_ = folder_ / "members.log";
};

// Test names of call rows: the operation without its class, numbered, since classes share operation names.
inline const auto kCallRowName = [](const auto& info) {
    std::string name = info.param.operation;
    return name.substr(name.find("::") + 2) + "_" + std::to_string(info.index);
};
