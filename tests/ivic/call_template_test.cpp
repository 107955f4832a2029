// The one sequence of the C functions that reach the driver, against the member double: which member each one
// calls with which arguments, what reaches the caller after a success, a warning and an error, what a handle
// that is no session and a NULL output pointer get, and that every array and text received is freed.
#include "ivic/call_template.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "function_calls.h"
#include "ivic/status_mapping.h"
#include "member_double_fixture.h"
#include "platform/com/testing.h"

namespace {

using function_calls::FunctionCall;
using function_calls::Outputs;
using member_double::Call;

// Runs the C functions against a scripted double and checks both sides of each call: what the
// double was asked and what the caller got. The entries of AllFunctionCalls carry their own
// script, call and expected results, so one set of tests serves them all. Two further tables hold
// calls refused before the driver is reached, and the last tests cover copying, booleans, text
// inputs and interface lookups. `script_` is the shared state: a test sets its answers before the
// call and reads its `calls` and `queries` afterwards. An error recorded beforehand shows whether
// a call touched the session's record.
constexpr HRESULT kOverRangeHr = 0x00042001;
// The top bit makes this a failure, while kOverRangeHr has it clear and so counts as a success
// that carries information. The cast is needed because the literal is too large for a signed
// 32-bit value.
constexpr HRESULT kTimeoutHr = static_cast<HRESULT>(0x80044215);

class FunctionCallTest : public MemberDoubleTest, public testing::WithParamInterface<FunctionCall> {
protected:
    void SetUp() override {
        MemberDoubleTest::SetUp();
        // Arranged before the test body runs, so a result or message that a body assigns
        // afterwards is the one that counts.
        GetParam().arrange(script_);
    }

    ViStatus CallWith(Outputs& outputs) { return GetParam().call(vi_, outputs); }
};

TEST_P(FunctionCallTest, ReachesItsMemberWithItsArgumentsAndDeliversItsOutputs) {
    const FunctionCall& function = GetParam();
    // Recorded first so that the last check can tell that a plain success neither clears nor
    // replaces what the session already holds.
    RecordEarlierError(vi_);
    Outputs outputs;
    EXPECT_EQ(CallWith(outputs), VI_SUCCESS);
    // Compares the whole list, so a second member call, a missing one or a changed order fails as
    // well as a wrong argument.
    EXPECT_EQ(script_.calls, function.calls);
    EXPECT_EQ(script_.queries, 1) << "one interface asked for";
    EXPECT_EQ(outputs, function.delivered);
    EXPECT_EQ(TakeSessionError(vi_), kEarlierError);
}

// A warning takes both paths at once: the outputs are stored as after a success, and the status
// and text are recorded as after an error.
TEST_P(FunctionCallTest, AWarningStillDeliversTheOutputs) {
    script_.result = kOverRangeHr;
    script_.message = "over range";
    Outputs outputs;
    EXPECT_EQ(CallWith(outputs), IVIDMM_WARN_OVER_RANGE);
    EXPECT_EQ(outputs, GetParam().delivered);
    EXPECT_EQ(TakeSessionError(vi_), (SessionError{IVIDMM_WARN_OVER_RANGE, "over range"}));
}

TEST_P(FunctionCallTest, AnErrorLeavesTheOutputsAsTheCallerSetThem) {
    script_.result = kTimeoutHr;
    script_.message = "timed out";
    Outputs outputs;
    EXPECT_EQ(CallWith(outputs), QUORDMM_ERROR_IO_TIMEOUT);
    // A default Outputs is what the caller started with, so equality means that not one output was
    // written.
    EXPECT_EQ(outputs, Outputs{});
    EXPECT_EQ(TakeSessionError(vi_), (SessionError{QUORDMM_ERROR_IO_TIMEOUT, "timed out"}));
}

TEST_P(FunctionCallTest, EveryArrayAndTextReceivedIsFreed) {
    // Later counts are compared with these and not with zero, so arrays and texts that were alive
    // before the calls do not matter.
    const long arrays = com_testing::LiveArrayCount();
    const long texts = com_testing::LiveBstrCount();
    // One result for each way out of a call: success, warning and error. A leak on any of them
    // shows in the round that caused it, and the message names the result.
    for (const HRESULT result : {S_OK, kOverRangeHr, kTimeoutHr}) {
        script_.result = result;
        // Outputs handed back with an error too, which the object face never does: they are freed all the same.
        script_.outputsOnFailure = true;
        Outputs outputs;
        // The status is dropped on purpose; the tests above check it, and here only the live
        // counts matter.
        static_cast<void>(CallWith(outputs));
        EXPECT_EQ(com_testing::LiveArrayCount(), arrays) << "after " << result;
        EXPECT_EQ(com_testing::LiveBstrCount(), texts) << "after " << result;
    }
}

TEST_P(FunctionCallTest, AHandleThatIsNoSessionIsRefusedWithoutACall) {
    const ViSession closed = ClosedHandle();
    // Recorded under VI_NULL, where a refusal without a session could leave its reason. The check
    // at the end shows that neither of the two refusals did.
    RecordEarlierError(VI_NULL);
    Outputs outputs;
    EXPECT_EQ(GetParam().call(closed, outputs), IVI_ERROR_INVALID_SESSION_HANDLE);
    // VI_NULL gets the same answer as a handle whose session was closed.
    EXPECT_EQ(GetParam().call(VI_NULL, outputs), IVI_ERROR_INVALID_SESSION_HANDLE);
    EXPECT_EQ(script_.queries, 0);
    EXPECT_TRUE(script_.calls.empty());
    EXPECT_EQ(outputs, Outputs{});
    EXPECT_EQ(TakeSessionError(VI_NULL), kEarlierError);
}

// The entry's name becomes part of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Functions, FunctionCallTest, testing::ValuesIn(function_calls::AllFunctionCalls()),
                         [](const testing::TestParamInfo<FunctionCall>& info) { return std::string(info.param.name); });

// A NULL output pointer: refused before the session is looked up, so on a handle that is no session too.
struct NullPointer {
    const char* name;
    // Takes the session alone, with the other arguments fixed in the lambda, so that the test can
    // make the same call on an open and on a closed handle.
    std::function<ViStatus(ViSession)> call;
    // The name as the refusal text gives it, which need not resemble the case's name: SelfTest
    // expects "Parameter TestResult is VI_NULL."
    const char* parameter;
};

// Found by googletest through argument-dependent lookup; without it a failure would print the
// bytes of the struct.
void PrintTo(const NullPointer& c, std::ostream* out) {
    *out << c.name;
}

class NullPointerTest : public MemberDoubleTest, public testing::WithParamInterface<NullPointer> {};

TEST_P(NullPointerTest, IsRefusedNamingTheParameterWithoutACall) {
    const NullPointer& c = GetParam();
    EXPECT_EQ(c.call(vi_), IVI_ERROR_NULL_POINTER);
    // On an open session the refusal is recorded there, with the text that names the parameter.
    EXPECT_EQ(TakeSessionError(vi_),
              (SessionError{IVI_ERROR_NULL_POINTER, std::string("Parameter ") + c.parameter + " is VI_NULL."}));
    // The same status on a closed handle proves the order: had the session been looked up first,
    // the answer would be IVI_ERROR_INVALID_SESSION_HANDLE.
    EXPECT_EQ(c.call(ClosedHandle()), IVI_ERROR_NULL_POINTER);
    // Covers both calls above, so the open session was not asked for an interface either.
    EXPECT_EQ(script_.queries, 0);
    EXPECT_TRUE(script_.calls.empty());
}

// Valid targets for the parameters a case does not test. The cases share them freely, since each
// call is refused before it stores anything.
ViReal64 gReal = 0.0;
ViInt32 gLong = 0;
ViReal64 gBuffer[4] = {};

// When a case passes NULL for several output values, the leftmost is the one named.
// ReadTimeStampedReading passes three and expects Reading; ReadTimeStampedSeconds supplies the
// reading and expects TimeSeconds. Cases that supply the earlier values therefore show that the
// later ones are tested too.
INSTANTIATE_TEST_SUITE_P(
    Cases, NullPointerTest,
    testing::ValuesIn(std::initializer_list<NullPointer>{
        {"ErrorQuery", [](ViSession vi) { return QUORDmm_error_query(vi, nullptr, nullptr); }, "ErrorCode"},
        {"SelfTest", [](ViSession vi) { return QUORDmm_self_test(vi, nullptr, nullptr); }, "TestResult"},
        {"Read", [](ViSession vi) { return QUORDmm_Read(vi, 10, nullptr); }, "Reading"},
        {"Fetch", [](ViSession vi) { return QUORDmm_Fetch(vi, 10, nullptr); }, "Reading"},
        {"ReadMultiPoint", [](ViSession vi) { return QUORDmm_ReadMultiPoint(vi, 10, 4, gBuffer, nullptr); },
         "ActualPts"},
        // The count is tested before the array's size and buffer.
        {"FetchMultiPoint", [](ViSession vi) { return QUORDmm_FetchMultiPoint(vi, 10, -1, nullptr, nullptr); },
         "ActualPts"},
        {"IsOverRange", [](ViSession vi) { return QUORDmm_IsOverRange(vi, 1.0, nullptr); }, "IsOverRange"},
        {"ApertureTimeUnits", [](ViSession vi) { return QUORDmm_GetApertureTimeInfo(vi, &gReal, nullptr); },
         "ApertureTimeUnits"},
        {"ReadEx", [](ViSession vi) { return QUORDmm_ReadEx(vi, 10, nullptr); }, "Reading"},
        {"FetchEx", [](ViSession vi) { return QUORDmm_FetchEx(vi, 10, nullptr); }, "Reading"},
        {"ReadMultiPointEx", [](ViSession vi) { return QUORDmm_ReadMultiPointEx(vi, 10, 4, gBuffer, nullptr); },
         "ReadingArrayActualSize"},
        {"FetchMultiPointEx", [](ViSession vi) { return QUORDmm_FetchMultiPointEx(vi, 10, 4, gBuffer, nullptr); },
         "ReadingArrayActualSize"},
        {"IsOverRangeEx", [](ViSession vi) { return QUORDmm_IsOverRangeEx(vi, 1.0, nullptr); }, "Val"},
        {"ReadTimeStampedReading",
         [](ViSession vi) { return QUORDmm_MeasurementReadTimeStamped(vi, 10, nullptr, nullptr, nullptr); }, "Reading"},
        {"ReadTimeStampedSeconds",
         [](ViSession vi) { return QUORDmm_MeasurementReadTimeStamped(vi, 10, &gReal, nullptr, nullptr); },
         "TimeSeconds"},
        {"FetchTimeStampedFraction",
         [](ViSession vi) { return QUORDmm_MeasurementFetchTimeStamped(vi, 10, &gReal, &gReal, nullptr); },
         "TimeFraction"},
        {"ReadMultiPointTimeStampedReadings",
         [](ViSession vi) {
             // All three counts are NULL, and the readings' count is named because it comes first.
             return QUORDmm_MeasurementReadMutliPointTimeStamped(vi, 10, 4, gBuffer, nullptr, 4, gBuffer, nullptr, 4,
                                                                 gBuffer, nullptr);
         },
         "ReadingArrayActualSize"},
        {"FetchMultiPointTimeStampedSeconds",
         [](ViSession vi) {
             // Only the middle count is NULL, so the refusal must name the seconds and neither of
             // its neighbours.
             return QUORDmm_MeasurementFetchMultiPointTimeStamped(vi, 10, 4, gBuffer, &gLong, 4, gBuffer, nullptr, 4,
                                                                  gBuffer, &gLong);
         },
         "TimeSecondsActualSize"},
        {"ReadMultiPointTimeStampedFractions",
         [](ViSession vi) {
             // The first two counts are given, so the test has to go on to the last one.
             return QUORDmm_MeasurementReadMutliPointTimeStamped(vi, 10, 4, gBuffer, &gLong, 4, gBuffer, &gLong, 4,
                                                                 gBuffer, nullptr);
         },
         "TimeFractionActualSize"},
        {"ConfigurationGetFunction",
         [](ViSession vi) { return QUORDmm_ConfigurationGetFunction(vi, "bench", nullptr); }, "RetVal"},
        {"ConfigurationExists", [](ViSession vi) { return QUORDmm_ConfigurationExists(vi, "bench", nullptr); },
         "RetVal"},
        {"ReadCalibrationData", [](ViSession vi) { return QUORDmm_ReadCalibrationData(vi, 1, 2, 1000, 1.0, nullptr); },
         "Data"},
        {"ReadDateDay", [](ViSession vi) { return QUORDmm_ReadDate(vi, nullptr, nullptr, nullptr); }, "Day"},
        {"ReadDateMonth", [](ViSession vi) { return QUORDmm_ReadDate(vi, &gLong, nullptr, &gLong); }, "Month"},
        {"ReadDueDateYear", [](ViSession vi) { return QUORDmm_ReadDueDate(vi, &gLong, &gLong, nullptr); }, "Year"},
        {"FetchCalculationSeconds",
         [](ViSession vi) { return QUORDmm_FetchCalculation(vi, 1, nullptr, nullptr, nullptr); }, "TimeSeconds"},
        {"FetchCalculationFraction",
         [](ViSession vi) { return QUORDmm_FetchCalculation(vi, 1, &gReal, nullptr, &gReal); }, "TimeFraction"},
        {"FetchCalculationResult",
         [](ViSession vi) { return QUORDmm_FetchCalculation(vi, 1, &gReal, &gReal, nullptr); }, "RetVal"},
    }),
    [](const testing::TestParamInfo<NullPointer>& info) { return std::string(info.param.name); });

// A reading array that could not take the readings: refused before they are taken, so none is lost. A negative
// size is refused with its text, a NULL buffer with kUnmappedStatus alone; every size is tested before any buffer.
struct UnusableArray {
    const char* name;
    // The count comes from the test, which checks that the refused call left it alone. The
    // time-stamped cases pass the same pointer for all three counts.
    std::function<ViStatus(ViSession, ViInt32* count)> call;
    ViStatus status;
    // Empty when the refusal records nothing; the test then expects the earlier error to be there
    // still.
    std::optional<SessionError> recorded;
};

void PrintTo(const UnusableArray& c, std::ostream* out) {
    *out << c.name;
}

class UnusableArrayTest : public MemberDoubleTest, public testing::WithParamInterface<UnusableArray> {};

TEST_P(UnusableArrayTest, IsRefusedBeforeAnyReadingIsTaken) {
    const UnusableArray& c = GetParam();
    RecordEarlierError(vi_);
    // A marker value, so that even a count of 0 stored by the refused call would be noticed.
    ViInt32 count = function_calls::kUnsetLong;
    EXPECT_EQ(c.call(vi_, &count), c.status);
    // For ReadMultiPointNoBuffer this expects kEarlierError, for ReadMultiPointNegativeSize the
    // error with its InvalidSize text.
    EXPECT_EQ(TakeSessionError(vi_), c.recorded.value_or(kEarlierError));
    EXPECT_EQ(count, function_calls::kUnsetLong);
    EXPECT_EQ(script_.queries, 0);
    EXPECT_TRUE(script_.calls.empty());
}

// InvalidSize(-1, "QUORDmm_ReadMultiPoint", "ArraySize") gives "Invalid value (-1) for method
// QUORDmm_ReadMultiPoint, parameter ArraySize."
std::string InvalidSize(ViInt32 size, const std::string& function, const std::string& parameter) {
    return "Invalid value (" + std::to_string(size) + ") for method " + function + ", parameter " + parameter + ".";
}

// Two cases fix the limits of the rules. ReadMultiPointExNoBuffer passes size 0, so a NULL buffer
// is refused even where nothing would be copied. FetchMultiPointNegativeSizeAndNoBuffer breaks
// both rules, and the size decides the status and the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableArrayTest,
    testing::ValuesIn(std::initializer_list<UnusableArray>{
        {"ReadMultiPointNoBuffer",
         [](ViSession vi, ViInt32* count) { return QUORDmm_ReadMultiPoint(vi, 10, 4, nullptr, count); },
         kUnmappedStatus, std::nullopt},
        {"ReadMultiPointNegativeSize",
         [](ViSession vi, ViInt32* count) { return QUORDmm_ReadMultiPoint(vi, 10, -1, gBuffer, count); },
         IVI_ERROR_INVALID_VALUE,
         SessionError{IVI_ERROR_INVALID_VALUE, InvalidSize(-1, "QUORDmm_ReadMultiPoint", "ArraySize")}},
        {"FetchMultiPointNegativeSizeAndNoBuffer",
         [](ViSession vi, ViInt32* count) { return QUORDmm_FetchMultiPoint(vi, 10, -5, nullptr, count); },
         IVI_ERROR_INVALID_VALUE,
         SessionError{IVI_ERROR_INVALID_VALUE, InvalidSize(-5, "QUORDmm_FetchMultiPoint", "ArraySize")}},
        {"ReadMultiPointExNoBuffer",
         [](ViSession vi, ViInt32* count) { return QUORDmm_ReadMultiPointEx(vi, 10, 0, nullptr, count); },
         kUnmappedStatus, std::nullopt},
        {"FetchMultiPointExNegativeSize",
         [](ViSession vi, ViInt32* count) { return QUORDmm_FetchMultiPointEx(vi, 10, -1, gBuffer, count); },
         IVI_ERROR_INVALID_VALUE,
         SessionError{IVI_ERROR_INVALID_VALUE, InvalidSize(-1, "QUORDmm_FetchMultiPointEx", "ArraySize")}},
        {"TimeStampedNoSecondsBuffer",
         [](ViSession vi, ViInt32* count) {
             // The readings' own array is usable here; a missing buffer for the seconds alone is
             // enough to refuse the whole call.
             return QUORDmm_MeasurementReadMutliPointTimeStamped(vi, 10, 4, gBuffer, count, 4, nullptr, count, 4,
                                                                 gBuffer, count);
         },
         kUnmappedStatus, std::nullopt},
        {"TimeStampedNoFractionBuffer",
         [](ViSession vi, ViInt32* count) {
             // The same for the last array: all three buffers are tested before the driver is
             // asked.
             return QUORDmm_MeasurementFetchMultiPointTimeStamped(vi, 10, 4, gBuffer, count, 4, gBuffer, count, 4,
                                                                  nullptr, count);
         },
         kUnmappedStatus, std::nullopt},
        {"TimeStampedNegativeReadingSize",
         [](ViSession vi, ViInt32* count) {
             // With three sizes in one call, the text has to say which one was wrong, here
             // ReadingArraySize.
             return QUORDmm_MeasurementFetchMultiPointTimeStamped(vi, 10, -1, gBuffer, count, 4, gBuffer, count, 4,
                                                                  gBuffer, count);
         },
         IVI_ERROR_INVALID_VALUE,
         SessionError{IVI_ERROR_INVALID_VALUE,
                      InvalidSize(-1, "QUORDmm_MeasurementFetchMultiPointTimeStamped", "ReadingArraySize")}},
        {"TimeStampedNegativeSecondsSize",
         [](ViSession vi, ViInt32* count) {
             // The value -3 differs from the other sizes, so the text proves that the number
             // reported is the one of the array it names.
             return QUORDmm_MeasurementReadMutliPointTimeStamped(vi, 10, 4, gBuffer, count, -3, gBuffer, count, 4,
                                                                 gBuffer, count);
         },
         IVI_ERROR_INVALID_VALUE,
         SessionError{IVI_ERROR_INVALID_VALUE,
                      InvalidSize(-3, "QUORDmm_MeasurementReadMutliPointTimeStamped", "TimeSecondsArraySize")}},
        // The last array's negative size is found before the first array's missing buffer.
        {"TimeStampedNegativeFractionSizeBeforeNoReadingBuffer",
         [](ViSession vi, ViInt32* count) {
             return QUORDmm_MeasurementReadMutliPointTimeStamped(vi, 10, 4, nullptr, count, 4, gBuffer, count, -1,
                                                                 gBuffer, count);
         },
         IVI_ERROR_INVALID_VALUE,
         SessionError{IVI_ERROR_INVALID_VALUE,
                      InvalidSize(-1, "QUORDmm_MeasurementReadMutliPointTimeStamped", "TimeFractionArraySize")}},
    }),
    [](const testing::TestParamInfo<UnusableArray>& info) { return std::string(info.param.name); });

// The readings copied into arrays of other sizes than the driver's count.
TEST_F(MemberDoubleTest, AMultipointReadCopiesWhatFitsAndCountsIt) {
    // The double then hands out five readings, 200 to 204.
    script_.points = 5;
    // A size below the driver's count, one above it and none at all. Size 3 stores 200, 201 and
    // 202 and counts 3; size 10 stores all five and counts 5; size 0 stores nothing and counts 0.
    // Each is a plain success, so the count does not tell the caller that readings were left out.
    for (const ViInt32 size : {3, 10, 0}) {
        // Always ten elements, whatever size the call is told, so a write beyond that size lands
        // in a marked element and fails the comparison instead of running over the buffer.
        std::vector<ViReal64> buffer(10, function_calls::kUnsetReal);
        ViInt32 count = function_calls::kUnsetLong;
        EXPECT_EQ(QUORDmm_ReadMultiPoint(vi_, 1000, size, buffer.data(), &count), VI_SUCCESS);
        const ViInt32 copied = std::min(size, 5);
        EXPECT_EQ(count, copied) << "size " << size;
        std::vector<ViReal64> expected(10, function_calls::kUnsetReal);
        for (ViInt32 i = 0; i < copied; ++i) expected[static_cast<std::size_t>(i)] = 200 + i;
        EXPECT_EQ(buffer, expected) << "size " << size;
    }
}

TEST_F(MemberDoubleTest, ATimeStampedMultipointReadCopiesEachArrayByItsOwnSize) {
    // Four points for arrays of size 2, 5 and 5: the first is cut short and the other two are
    // filled only up to the fourth element.
    script_.points = 4;
    std::vector<ViReal64> readings(5, -1.0);
    std::vector<ViReal64> seconds(5, -1.0);
    std::vector<ViReal64> fractions(5, -1.0);
    ViInt32 counts[3] = {-1, -1, -1};
    EXPECT_EQ(
        QUORDmm_MeasurementFetchMultiPointTimeStamped(vi_, 1000, 2, readings.data(), &counts[0], 5, seconds.data(),
                                                      &counts[1], 5, fractions.data(), &counts[2]),
        VI_SUCCESS);
    // Each count is the smaller of its own array's size and the four points, so the short first
    // array does not shorten the others.
    EXPECT_EQ(std::vector<ViInt32>(counts, counts + 3), (std::vector<ViInt32>{2, 4, 4}));
    // The double's values start at 200, 300 and 400 for the three arrays, so a mix-up between them
    // would show; -1 marks the elements that must stay untouched.
    EXPECT_EQ(readings, (std::vector<ViReal64>{200, 201, -1, -1, -1}));
    EXPECT_EQ(seconds, (std::vector<ViReal64>{300, 301, 302, 303, -1}));
    EXPECT_EQ(fractions, (std::vector<ViReal64>{400, 401, 402, 403, -1}));
}

// A value the driver answers VARIANT_FALSE for reaches the caller as VI_FALSE, VARIANT_TRUE as 1.
TEST_F(MemberDoubleTest, BooleansReachTheCallerAsViTrueOrViFalse) {
    for (const VARIANT_BOOL answer : {VARIANT_TRUE, VARIANT_FALSE}) {
        script_.flag = answer;
        // 7 is neither VI_TRUE nor VI_FALSE, so an output that was never written fails for both
        // answers.
        ViBoolean overRange = 7;
        ViBoolean exists = 7;
        EXPECT_EQ(QUORDmm_IsOverRange(vi_, 1e9, &overRange), VI_SUCCESS);
        EXPECT_EQ(QUORDmm_ConfigurationExists(vi_, "bench", &exists), VI_SUCCESS);
        // VARIANT_TRUE is -1 in COM and VI_TRUE is 1, so handing the driver's value on unchanged
        // would fail here.
        const ViBoolean expected = answer == VARIANT_TRUE ? VI_TRUE : VI_FALSE;
        EXPECT_EQ(overRange, expected);
        EXPECT_EQ(exists, expected);
    }
}

TEST_F(MemberDoubleTest, AStringInputNullOrOutOfMemory) {
    // A NULL text is no error: the member is called and receives a null string.
    EXPECT_EQ(QUORDmm_ConfigurationSave(vi_, nullptr), VI_SUCCESS);
    EXPECT_EQ(script_.calls, (std::vector<Call>{{"IQUORDmmConfiguration::Save", {"null"}}}));
    // The allocation that fails is the one for the text "bench", which is made before the member
    // can be called.
    com_testing::FailNextBstrAllocation();
    EXPECT_EQ(QUORDmm_ConfigurationLoad(vi_, "bench"), IVI_ERROR_OUT_OF_MEMORY);
    EXPECT_EQ(TakeSessionError(vi_), (SessionError{IVI_ERROR_OUT_OF_MEMORY, "Could not allocate necessary memory."}));
    // The one call is still the Save from above; the failed Load added none.
    EXPECT_EQ(script_.calls.size(), 1U) << "the member is not called";
}

TEST_F(MemberDoubleTest, TheInterfaceLookupsOfAnOpenSessionAndOfNone) {
    // Taken before the lookups, so that an open and a closed handle are at hand side by side.
    const ViSession closed = ClosedHandle();
    ComRef<IQUORDmmMeasurement> measurement;
    EXPECT_EQ(QueryMeasurementInterface(vi_, measurement), VI_SUCCESS);
    EXPECT_TRUE(measurement);
    ComRef<IQUORDmmMath> math;
    EXPECT_EQ(QueryMathInterface(vi_, math), VI_SUCCESS);
    EXPECT_TRUE(math);
    ComRef<IQUORDmmCalibration> calibration;
    EXPECT_EQ(QueryCalibrationInterface(closed, calibration), IVI_ERROR_INVALID_SESSION_HANDLE);
    // A refused lookup leaves the caller's reference empty, so there is nothing to release.
    EXPECT_FALSE(calibration);
    // One query for each of the two lookups on the open session; the one on the closed handle
    // never reached the driver.
    EXPECT_EQ(script_.queries, 2);
}

}  // namespace
