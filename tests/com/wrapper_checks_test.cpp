// The wrapper's two refusals over every member: the initialization check before Initialize and the null
// pointer check once initialized, each before anything is traced, cleared or implemented.
#include <gtest/gtest.h>

#include <algorithm>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <utility>

#include "driver/errors/error_object_reader.h"
#include "driver/trace/trace_fixture.h"
#include "driver_object.h"
#include "member_calls.h"
#include "scripted_quordmm.h"
#include "support/bstr_argument.h"

namespace {

using detail::Hr;

constexpr HRESULT kNotInitializedHr = Hr(0x8004701D);
constexpr HRESULT kNullPointerHr = Hr(0x80047058);
constexpr char kNotInitializedText[] = "QUORDmm: A connection to the instrument has not been established.";

// The members that work before Initialize: the sub-interface getters, Initialize and Initialized, the
// identity values the driver fixes, and the log-file members.
const std::set<std::pair<std::string, std::string>> kUsableBeforeInitialize{
    {"IIviDriver", "Initialize"},
    {"IIviDriver", "get_Initialized"},
    {"IIviDriver", "get_DriverOperation"},
    {"IIviDriver", "get_Identity"},
    {"IIviDriver", "get_Utility"},
    {"IIviDriverIdentity", "get_Identifier"},
    {"IIviDriverIdentity", "get_SupportedInstrumentModels"},
    {"IIviDriverIdentity", "get_SpecificationMajorVersion"},
    {"IIviDriverIdentity", "get_SpecificationMinorVersion"},
    {"IIviComponentIdentity", "get_Description"},
    {"IIviComponentIdentity", "get_Revision"},
    {"IIviComponentIdentity", "get_Vendor"},
    {"IQUORDmm", "get_AC"},
    {"IQUORDmm", "get_Advanced"},
    {"IQUORDmm", "get_Frequency"},
    {"IQUORDmm", "get_Measurement"},
    {"IQUORDmm", "get_Temperature"},
    {"IQUORDmm", "get_Trigger"},
    {"IQUORDmm", "get_Configuration"},
    {"IQUORDmm", "get_Math"},
    {"IQUORDmm", "get_Platform"},
    {"IQUORDmm", "get_Limit"},
    {"IQUORDmm", "get_Calibration"},
    {"IIviDmm", "get_AC"},
    {"IIviDmm", "get_Advanced"},
    {"IIviDmm", "get_Frequency"},
    {"IIviDmm", "get_Measurement"},
    {"IIviDmm", "get_Temperature"},
    {"IIviDmm", "get_Trigger"},
    {"IIviDmmTemperature", "get_RTD"},
    {"IIviDmmTemperature", "get_Thermocouple"},
    {"IIviDmmTemperature", "get_Thermistor"},
    {"IQUORDmmTemperature", "get_RTD"},
    {"IQUORDmmTemperature", "get_Thermocouple"},
    {"IQUORDmmTemperature", "get_Thermistor"},
    {"IIviDmmTrigger", "get_MultiPoint"},
    {"IQUORDmmTrigger", "get_MultiPoint"},
    {"IQUORDmmPlatform", "CloseLogFile"},
    {"IQUORDmmPlatform", "OpenLogFile"},
};

bool UsableBeforeInitialize(const MemberRow& row) {
    return kUsableBeforeInitialize.contains({row.interfaceName, row.memberName});
}

std::string Describe(const MemberRow& row) {
    return std::string(row.interfaceName) + "::" + row.memberName;
}

class WrapperChecksTest : public testing::Test {
protected:
    void SetUp() override { SetErrorInfo(0, nullptr); }
    void TearDown() override { SetErrorInfo(0, nullptr); }

    TempSystemRoot root_;
};

// Refused members leave the caller's variables and write no trace (the trace is not even started); the
// others pass and find no error object left from the refusals before them.
TEST_F(WrapperChecksTest, BeforeInitializeOnlyTheListedMembersPass) {
    DriverObject<ScriptedQUORDmm> driver;
    std::size_t passed = 0;
    for (const MemberCall& member : MemberCalls()) {
        SCOPED_TRACE(Describe(*member.row));
        CallerVariables variables;
        driver->reached.clear();
        const HRESULT hr = member.call(*driver, variables);
        const PublishedError error = TakePublishedError();
        if (UsableBeforeInitialize(*member.row)) {
            ++passed;
            EXPECT_NE(hr, kNotInitializedHr);
            EXPECT_FALSE(error.present);
            continue;
        }
        EXPECT_EQ(hr, kNotInitializedHr);
        EXPECT_EQ(error.description, kNotInitializedText);
        EXPECT_EQ(error.guid, *member.row->iid);
        EXPECT_TRUE(variables.Untouched());
        EXPECT_TRUE(driver->reached.empty());
    }
    EXPECT_EQ(passed, kUsableBeforeInitialize.size()) << "a listed member is missing from the interfaces";
}

// IQUORDmm and IIviDmm both carry the IIviDriver members; through either face they are the IIviDriver ones.
TEST_F(WrapperChecksTest, TheInheritedDriverMembersAreTheSameThroughEveryFace) {
    DriverObject<ScriptedQUORDmm> driver;
    for (IIviDriver* face : {static_cast<IIviDriver*>(static_cast<IQUORDmm*>(&*driver)),
                             static_cast<IIviDriver*>(static_cast<IIviDmm*>(&*driver))}) {
        EXPECT_EQ(face->Close(), kNotInitializedHr);
        EXPECT_EQ(TakePublishedError().guid, IID_IIviDriver);
        VARIANT_BOOL initialized = VARIANT_TRUE;
        EXPECT_EQ(face->get_Initialized(&initialized), S_OK);
        EXPECT_EQ(driver->reached.back(), &member_rows::IIviDriver_get_Initialized);
    }
}

// A driver initialized in simulation with the trace on: every member with a pointer parameter, called with its
// first pointer null and the others valid, names member and parameter and is neither traced nor run.
class NullPointerTest : public trace_test::TraceEnvironment {
protected:
    void SetUp() override {
        SetErrorInfo(0, nullptr);
        const BstrArgument resource("TCPIP0::127.0.0.2::INSTR");
        const BstrArgument options("Simulate=True, DriverSetup=Trace=true, TraceName=" + trace_);
        ASSERT_EQ(Face<IIviDriver>(*driver_).Initialize(resource.get(), VARIANT_FALSE, VARIANT_FALSE, options.get()),
                  S_OK);
    }
    void TearDown() override { SetErrorInfo(0, nullptr); }

    std::string trace_ = folder_ / "calls";
    DriverObject<QUORDmm> driver_;
};

TEST_F(NullPointerTest, TheFirstNullPointerIsReportedBeforeAnythingElse) {
    for (const MemberCall& member : MemberCalls()) {
        const ParameterRow* first = FirstPointerParameter(*member.row);
        if (first == nullptr) continue;
        SCOPED_TRACE(Describe(*member.row));
        CallerVariables variables(first->name);
        EXPECT_EQ(member.call(*driver_, variables), kNullPointerHr);
        const PublishedError error = TakePublishedError();
        EXPECT_EQ(error.description, std::string("QUORDmm: Null pointer passed for method '") + member.row->memberName +
                                         "', parameter '" + first->name + "'.");
        EXPECT_EQ(error.guid, *member.row->iid);
        EXPECT_TRUE(variables.Untouched());
    }
    ASSERT_EQ(Face<IIviDriver>(*driver_).Close(), S_OK);

    const pugi::xml_document document = Parse(trace_ + ".xml");
    std::vector<std::string> traced;
    for (const pugi::xml_node method : document.child("TraceRecords").children("Method")) {
        traced.push_back(method.attribute("Name").value());
    }
    // Initialize opened the trace while it ran, so Close is the first call recorded.
    EXPECT_EQ(traced, std::vector<std::string>{"Close"});
}

}  // namespace
