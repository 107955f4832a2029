// The wrapper's steps around a call that passes its checks, on a driver whose implementations are scripted:
// what the implementation finds, what the trace records, nested calls, and implementations that throw.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <new>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "driver/errors/error_object_reader.h"
#include "open_trace_test.h"
#include "platform/com/testing.h"
#include "scripted_quordmm.h"
#include "support/watchdog.h"

namespace {

using detail::Hr;
using namespace std::chrono_literals;

// What the implementations of the step tests find when they run.
struct Seen {
    double timeSeconds = 0.0;
    double timeFraction = 0.0;
    double value = -1.0;
    LONG code = 0;
    BSTR text = nullptr;
    bool errorObject = true;
    std::string member;
};

// Whether the thread has an error object; one that is there is put back.
bool ThreadHasErrorObject() {
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return false;
    SetErrorInfo(0, info);
    info->Release();
    return true;
}

class StepDriver : public ScriptedQUORDmm {
public:
    HRESULT IQUORDmmMath_FetchCalculation(LONG, double* TimeSeconds, double* TimeFraction, double* val) override {
        Look();
        seen.timeSeconds = *TimeSeconds;
        seen.timeFraction = *TimeFraction;
        seen.value = *val;
        *TimeSeconds = 2.0;
        *TimeFraction = 0.25;
        *val = 7.5;
        return S_OK;
    }
    HRESULT IIviDriverUtility_ErrorQuery(LONG* ErrorCode, BSTR* ErrorMessage) override {
        return LookAtOutputs(ErrorCode, ErrorMessage);
    }
    HRESULT IIviDriverUtility_SelfTest(LONG* TestResult, BSTR* TestMessage) override {
        return LookAtOutputs(TestResult, TestMessage);
    }

    Seen seen;

private:
    void Look() {
        seen.errorObject = ThreadHasErrorObject();
        seen.member = GetCallContext()->MemberName();
    }
    HRESULT LookAtOutputs(LONG* code, BSTR* text) {
        Look();
        seen.code = *code;
        seen.text = *text;
        return S_OK;
    }
};

class WrapperStepsTest : public OpenTraceTest<StepDriver> {
protected:
    static std::vector<std::string> Parameters(const pugi::xml_node& method) {
        std::vector<std::string> written;
        for (const pugi::xml_node parameter : method.children("Parameter")) {
            written.push_back(std::string(parameter.attribute("Name").value()) + " " +
                              parameter.attribute("Direction").value() + " " + parameter.attribute("Value").value());
        }
        return written;
    }
    // The driver's call-context stack is empty again.
    void ExpectNoCallInProgress() { EXPECT_THROW(driver_->GetCallContext(), HResultError); }
};

// Checks passed: the error object left by an earlier call is gone, the Out value is empty, the InOut values are
// the caller's; the trace shows In and InOut values at entry, Out and InOut values and the result at exit.
TEST_F(WrapperStepsTest, TheImplementationFindsOutValuesEmptiedAndInOutValuesKept) {
    LeaveErrorObject("an earlier failure");
    double seconds = 1.5;
    double fraction = 0.5;
    double value = 9.0;
    EXPECT_EQ(Face<IQUORDmmMath>(*driver_).FetchCalculation(1001, &seconds, &fraction, &value), S_OK);
    EXPECT_FALSE(driver_->seen.errorObject);
    EXPECT_EQ(driver_->seen.member, "FetchCalculation");
    EXPECT_EQ(driver_->seen.timeSeconds, 1.5);
    EXPECT_EQ(driver_->seen.timeFraction, 0.5);
    EXPECT_EQ(driver_->seen.value, 0.0);
    EXPECT_FALSE(TakePublishedError().present) << "a success leaves no error object";
    ExpectNoCallInProgress();

    const pugi::xml_document document = FinishTrace();
    const pugi::xml_node method = document.child("TraceRecords").child("Method");
    EXPECT_STREQ(method.attribute("Name").value(), "FetchCalculation");
    EXPECT_STREQ(method.attribute("Interface").value(), "IQUORDmmMath");
    EXPECT_EQ(Parameters(method),
              (std::vector<std::string>{"Request In 1001", "TimeSeconds InOut 1.5", "TimeFraction InOut 0.5",
                                        "TimeSeconds InOut 2", "TimeFraction InOut 0.25", "val Out 7.5"}));
    EXPECT_STREQ(method.child("HRESULT").attribute("Value").value(), "0x00000000");
}

// SelfTest and ErrorQuery empty their outputs as every member does: what the caller's variables held is neither
// read nor freed, and stays the caller's to free.
TEST_F(WrapperStepsTest, SelfTestAndErrorQueryEmptyTheOutputsWithoutFreeingThem) {
    using Member = HRESULT (IIviDriverUtility::*)(LONG*, BSTR*);
    for (const Member member : {&IIviDriverUtility::SelfTest, &IIviDriverUtility::ErrorQuery}) {
        LONG code = 42;
        BSTR mine = SysAllocString(u"the caller's");
        BSTR text = mine;
        EXPECT_EQ((Face<IIviDriverUtility>(*driver_).*member)(&code, &text), S_OK);
        EXPECT_EQ(driver_->seen.code, 0);
        EXPECT_EQ(driver_->seen.text, nullptr);
        EXPECT_EQ(std::u16string_view(mine), u"the caller's");
        SysFreeString(mine);
    }
}

// An implementation calling another member of its object: the inner call runs the whole sequence inside the
// outer one, its error names the inner interface, and both contexts are gone afterwards.
TEST_F(WrapperStepsTest, ANestedCallIsAWholeCallInsideTheOuterOne) {
    constexpr HRESULT kInnerFailure = Hr(0x80047000);
    driver_->onCall = [this](const MemberRow& row) -> HRESULT {
        if (&row == &member_rows::IQUORDmm_get_Range) return driver_->ReportErrorId(kMsgUnrecoverableFailure);
        double range = 0.0;
        return Face<IQUORDmm>(*driver_).get_Range(&range);
    };
    EXPECT_EQ(Face<IIviDriverUtility>(*driver_).Reset(), kInnerFailure);
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.description, "QUORDmm: Unrecoverable failure.");
    EXPECT_EQ(error.guid, IID_IQUORDmm);
    ExpectNoCallInProgress();

    const pugi::xml_document document = FinishTrace();
    const pugi::xml_node outer = document.child("TraceRecords").child("Method");
    EXPECT_STREQ(outer.attribute("Name").value(), "Reset");
    EXPECT_STREQ(outer.attribute("Interface").value(), "IIviDriverUtility");
    const pugi::xml_node inner = outer.child("Method");
    EXPECT_STREQ(inner.attribute("Name").value(), "get_Range");
    EXPECT_STREQ(inner.attribute("Interface").value(), "IQUORDmm");
    EXPECT_STREQ(inner.child("HRESULT").attribute("Value").value(), "0x80047000");
    EXPECT_STREQ(outer.child("HRESULT").attribute("Value").value(), "0x80047000");
    EXPECT_TRUE(outer.next_sibling("Method").empty());
}

struct Throw {
    const char* name;
    void (*raise)();
    HRESULT expected;
};

void PrintTo(const Throw& row, std::ostream* out) {
    *out << row.name;
}

const Throw kThrows[] = {
    {"HResultError", [] { throw HResultError(Hr(0x80047011)); }, Hr(0x80047011)},
    {"bad_alloc", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY},
    {"other", [] { throw std::runtime_error("unexpected"); }, E_UNEXPECTED},
};

class ThrowingImplementationTest : public WrapperStepsTest, public testing::WithParamInterface<Throw> {};

// The exception becomes the call's result, reported nowhere; the trace, the context and the lock are all
// given back, so another thread can call the object at once.
TEST_P(ThrowingImplementationTest, BecomesTheResultAndEverythingIsGivenBack) {
    const Watchdog watchdog;
    driver_->onCall = [](const MemberRow&) -> HRESULT {
        GetParam().raise();
        return S_OK;
    };
    double range = 1.0;
    EXPECT_EQ(Face<IQUORDmm>(*driver_).get_Range(&range), GetParam().expected);
    EXPECT_FALSE(TakePublishedError().present);
    ExpectNoCallInProgress();

    driver_->onCall = nullptr;
    auto other = std::async(std::launch::async, [this] { return Face<IIviDriverUtility>(*driver_).Reset(); });
    ASSERT_EQ(other.wait_for(30s), std::future_status::ready) << "the object lock was kept";
    EXPECT_EQ(other.get(), S_OK);

    const pugi::xml_document document = FinishTrace();
    const pugi::xml_node method = document.child("TraceRecords").child("Method");
    EXPECT_STREQ(method.attribute("Name").value(), "get_Range");
    char expected[16];
    std::snprintf(expected, sizeof expected, "0x%08X", static_cast<unsigned>(GetParam().expected));
    EXPECT_STREQ(method.child("HRESULT").attribute("Value").value(), expected);
}

INSTANTIATE_TEST_SUITE_P(Exceptions, ThrowingImplementationTest, testing::ValuesIn(kThrows),
                         [](const auto& info) { return std::string(info.param.name); });

// A trace record that cannot be made ends the call before the implementation; the records made before it are
// freed (the leak checker would see them otherwise).
TEST_F(WrapperStepsTest, ARecordThatCannotBeMadeEndsTheCallBeforeTheImplementation) {
    const BSTR mode = SysAllocString(u"w");
    com_testing::FailNextBstrAllocation();
    EXPECT_EQ(Face<IQUORDmmPlatform>(*driver_).OpenLogFile(nullptr, mode), E_OUTOFMEMORY);
    SysFreeString(mode);
    EXPECT_TRUE(driver_->reached.empty());
    EXPECT_FALSE(TakePublishedError().present);
    ExpectNoCallInProgress();
}

}  // namespace
