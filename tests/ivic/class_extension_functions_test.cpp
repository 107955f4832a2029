// The value tests of the class-extension functions, and the aperture time and its units, against the member
// double.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ivic/QUORDmm.h"
#include "member_double_fixture.h"

namespace {

using member_double::Call;

constexpr ViStatus kInvalidValueHr = static_cast<ViStatus>(0x80047010u);
constexpr ViStatus kNoIviRepresentationHr = static_cast<ViStatus>(0x80044001u);

// A function with a value test: the values it accepts, some it refuses, and the start of its refusal text.
struct ValueFunction {
    const char* name;
    ViStatus (*call)(ViSession, ViInt32);
    const char* member;
    const char* refusal;
    std::vector<ViInt32> accepted;
    std::vector<ViInt32> refused;
};

#define QUOR_FUNCTION(name) #name, &name

// Three-wire RTDs (1001) and the backplane lines (1000 to 1007) of the driver's enumerations have no class value.
const ValueFunction kValueFunctions[] = {
    {QUOR_FUNCTION(QUORDmm_ConfigureTransducerType),
     "IQUORDmmTemperature::put_TransducerType",
     "Invalid transducer type",
     {1, 2, 3, 4},
     {0, 5, 1001, -1}},
    {QUOR_FUNCTION(QUORDmm_ConfigureTriggerSlope),
     "IQUORDmmTrigger::put_Slope",
     "Invalid polarity value",
     {0, 1},
     {-1, 2}},
    {QUOR_FUNCTION(QUORDmm_ConfigureAutoZeroMode),
     "IQUORDmmAdvanced::put_AutoZero",
     "Invalid autozero value",
     {0, 1, 2},
     {-1, 3}},
    {QUOR_FUNCTION(QUORDmm_ConfigureMeasCompleteDest),
     "IQUORDmmMultiPoint::put_MeasurementComplete",
     "Invalid measurement complete destination",
     {-1, 2},
     {-2, 0, 1, 3, 1000, 1007}},
};

struct ValueCase {
    const ValueFunction* function;
    ViInt32 value;
    bool accepted;
};

void PrintTo(const ValueCase& c, std::ostream* out) {
    *out << c.function->name << "(" << c.value << ")";
}

std::vector<ValueCase> ValueCases() {
    std::vector<ValueCase> cases;
    for (const ValueFunction& function : kValueFunctions) {
        for (const ViInt32 value : function.accepted) cases.push_back({&function, value, true});
        for (const ViInt32 value : function.refused) cases.push_back({&function, value, false});
    }
    return cases;
}

class ValueTestTest : public MemberDoubleTest, public testing::WithParamInterface<ValueCase> {};

TEST_P(ValueTestTest, AcceptsTheClassSetAndRefusesTheRestBeforeTheMember) {
    const ValueCase& c = GetParam();
    const ValueFunction& function = *c.function;
    RecordEarlierError(vi_);
    if (c.accepted) {
        EXPECT_EQ(function.call(vi_, c.value), VI_SUCCESS);
        EXPECT_EQ(TakeSessionError(vi_), kEarlierError);
        EXPECT_EQ(script_.calls, (std::vector<Call>{{function.member, {std::to_string(c.value)}}}));
    } else {
        const std::string text =
            std::string(function.refusal) + " (" + std::to_string(c.value) + ") for method " + function.name;
        EXPECT_EQ(function.call(vi_, c.value), kInvalidValueHr);
        EXPECT_EQ(TakeSessionError(vi_), (SessionError{kInvalidValueHr, text}));
        EXPECT_TRUE(script_.calls.empty());
    }
    // The interface was asked for either way: the value is tested once the driver was reached.
    EXPECT_EQ(script_.queries, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueTestTest, testing::ValuesIn(ValueCases()));

TEST_F(MemberDoubleTest, ASessionFailureComesBeforeTheValueTest) {
    EXPECT_EQ(QUORDmm_ConfigureTriggerSlope(ClosedHandle(), 2), IVI_ERROR_INVALID_SESSION_HANDLE);
    EXPECT_EQ(QUORDmm_ConfigureTransducerType(VI_NULL, 1001), IVI_ERROR_INVALID_SESSION_HANDLE);
    EXPECT_EQ(script_.queries, 0);
}

// The aperture time goes straight to the caller; the units are tested after both reads.
struct UnitsCase {
    const char* name;
    LONG unitsRead;
    HRESULT unitsResult;
    ViStatus status;
    ViInt32 unitsStored;
    std::optional<SessionError> recorded;
};

void PrintTo(const UnitsCase& c, std::ostream* out) {
    *out << c.name;
}

class ApertureUnitsTest : public MemberDoubleTest, public testing::WithParamInterface<UnitsCase> {};

TEST_P(ApertureUnitsTest, AreStoredOrRefusedAfterTheTimeWasWritten) {
    const UnitsCase& c = GetParam();
    script_.longs["IQUORDmmAdvanced::get_ApertureTimeUnits"] = c.unitsRead;
    script_.results["IQUORDmmAdvanced::get_ApertureTimeUnits"] = c.unitsResult;
    script_.message = "units unreadable";
    RecordEarlierError(vi_);
    ViReal64 time = -1.0;
    ViInt32 units = -1;
    EXPECT_EQ(QUORDmm_GetApertureTimeInfo(vi_, &time, &units), c.status);
    EXPECT_EQ(time, 1.5);
    EXPECT_EQ(units, c.unitsStored);
    EXPECT_EQ(TakeSessionError(vi_), c.recorded.value_or(kEarlierError));
}

const std::string kUnitsRefusal =
    "The DMM's aperture time units are configured as 5, there is no corresponding IVI enum";

INSTANTIATE_TEST_SUITE_P(
    Cases, ApertureUnitsTest,
    testing::ValuesIn(std::initializer_list<UnitsCase>{
        {"Seconds", 0, S_OK, VI_SUCCESS, 0, std::nullopt},
        {"PowerlineCycles", 1, S_OK, VI_SUCCESS, 1, std::nullopt},
        {"NoClassValue", 5, S_OK, kNoIviRepresentationHr, -1, SessionError{kNoIviRepresentationHr, kUnitsRefusal}},
        // The units of a failed read are the 0 the object face left, stored with the failure's status.
        {"UnitsReadFails", 5, static_cast<HRESULT>(0x80044215), QUORDMM_ERROR_IO_TIMEOUT, 0,
         SessionError{QUORDMM_ERROR_IO_TIMEOUT, "units unreadable"}},
        {"UnitsReadWarns", 1, 0x00042001, IVIDMM_WARN_OVER_RANGE, 1,
         SessionError{IVIDMM_WARN_OVER_RANGE, "units unreadable"}},
    }),
    [](const testing::TestParamInfo<UnitsCase>& info) { return std::string(info.param.name); });

// The two getters hand the caller's pointer to the object face, which refuses a NULL one with its own text.
TEST_F(MemberDoubleTest, TheApertureTimeAndTheActualRangePointersAreTheObjectFacesToTest) {
    ViInt32 units = -1;
    EXPECT_EQ(QUORDmm_GetApertureTimeInfo(vi_, nullptr, &units), IVI_ERROR_NULL_POINTER);
    EXPECT_EQ(TakeSessionError(vi_).text,
              "Null pointer passed for method IQUORDmmAdvanced::get_ApertureTime, parameter val");
    EXPECT_EQ(units, -1);
    EXPECT_EQ(QUORDmm_GetAutoRangeValue(vi_, nullptr), IVI_ERROR_NULL_POINTER);
    EXPECT_EQ(TakeSessionError(vi_).text,
              "Null pointer passed for method IQUORDmmAdvanced::get_ActualRange, parameter val");
}

}  // namespace
