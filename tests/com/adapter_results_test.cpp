// What the enumeration adapters hand back from the driver's own members, on a driver whose core is scripted:
// arguments and results unchanged, warnings included; failures raised beneath with the driver's interface;
// a value read that the class does not know, refused; and put_Slope's two calls.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "class_member_calls.h"
#include "com/adapter_rows.h"
#include "driver/errors/error_object_reader.h"
#include "driver_object.h"

namespace {

using detail::Hr;

constexpr HRESULT kWarning = Hr(0x00042001);
// What the driver's member reports when the test makes it fail.
constexpr HRESULT kFailure = Hr(0x80047000);
constexpr HRESULT kNoRepresentationHr = Hr(0x80044001);

const class_adapters::AdapterRow& AdapterOf(const MemberRow& member) {
    for (const class_adapters::AdapterRow& row : class_adapters::kAdapterRows) {
        if (row.member == &member) return row;
    }
    throw std::logic_error("no adapter row");
}

std::vector<ClassCall> Adapted(bool reads) {
    std::vector<ClassCall> calls;
    for (const ClassCall& call : ClassCalls()) {
        if (call.member->implementation == MemberImplementation::kAdapter && AdapterOf(*call.member).Reads() == reads) {
            calls.push_back(call);
        }
    }
    return calls;
}

std::string CallName(const testing::TestParamInfo<ClassCall>& info) {
    return std::string(info.param.member->interfaceName) + "_" + info.param.member->memberName;
}

class ScriptedDriverTest : public testing::Test {
protected:
    void SetUp() override {
        SetErrorInfo(0, nullptr);
        driver_->initialized_ = true;
    }
    void TearDown() override { SetErrorInfo(0, nullptr); }

    // The driver's member makes the reported failure, or answers `answer`.
    HRESULT Answer(HRESULT answer) {
        return answer == kFailure ? driver_->ReportErrorId(kMsgUnrecoverableFailure) : answer;
    }

    DriverObject<ScriptedQUORDmm> driver_;
};

class SettingResultTest : public ScriptedDriverTest, public testing::WithParamInterface<ClassCall> {};

// With values the class shares with the driver, every argument reaches the driver's member as it was passed,
// and its result comes back as it gave it.
TEST_P(SettingResultTest, ArgumentsAndResultPassUnchanged) {
    const ClassCall& adapted = GetParam();
    for (const HRESULT answer : {S_OK, kWarning, kFailure}) {
        SCOPED_TRACE(answer);
        ClassArguments arguments;
        for (const class_adapters::CheckedValue& check : AdapterOf(*adapted.member).Checks()) {
            arguments.Set(adapted.member->parameters[check.position].name, check.set->values.front());
        }
        driver_->reached.clear();
        driver_->onCall = [&](const MemberRow&) { return Answer(answer); };
        EXPECT_EQ(adapted.call(*driver_, arguments), answer);
        ASSERT_FALSE(driver_->reached.empty());
        EXPECT_EQ(driver_->reached.front(), adapted.reached);
        EXPECT_EQ(driver_->arguments, arguments.Passed(*adapted.member));
        const PublishedError error = TakePublishedError();
        EXPECT_EQ(error.present, answer == kFailure);
        if (error.present) {
            EXPECT_EQ(error.guid, *adapted.reached->iid);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Setters, SettingResultTest, testing::ValuesIn(Adapted(false)), CallName);

class ReadingResultTest : public ScriptedDriverTest, public testing::WithParamInterface<ClassCall> {
protected:
    // The driver's member reads `value` and answers `answer`.
    void Read(LONG value, HRESULT answer) {
        driver_->onCall = [this, value, answer](const MemberRow&) {
            *std::get<LONG*>(driver_->arguments.at(0)) = value;
            return Answer(answer);
        };
    }
};

// A value the class shares comes back with the driver's member's result, a warning included; a failure comes
// back with the error the driver's member raised and leaves the caller 0; a value outside every class set is
// refused by the class member.
TEST_P(ReadingResultTest, AValueReadPassesWithItsResultOrIsRefused) {
    const ClassCall& adapted = GetParam();
    const LONG shared = AdapterOf(*adapted.member).Checks().front().set->values.back();
    ClassArguments arguments;

    Read(shared, kWarning);
    EXPECT_EQ(adapted.call(*driver_, arguments), kWarning);
    EXPECT_EQ(driver_->reached, std::vector<const MemberRow*>{adapted.reached});
    EXPECT_EQ(*std::get<LONG*>(arguments.Passed(*adapted.member).at(0)), shared);
    EXPECT_FALSE(TakePublishedError().present);

    Read(shared, kFailure);
    EXPECT_EQ(adapted.call(*driver_, arguments), kFailure);
    EXPECT_EQ(*std::get<LONG*>(arguments.Passed(*adapted.member).at(0)), 0);
    EXPECT_EQ(TakePublishedError().guid, *adapted.reached->iid);

    Read(12345, S_OK);
    EXPECT_EQ(adapted.call(*driver_, arguments), kNoRepresentationHr);
    EXPECT_EQ(*std::get<LONG*>(arguments.Passed(*adapted.member).at(0)), 0);
    const PublishedError refusal = TakePublishedError();
    EXPECT_EQ(refusal.guid, *adapted.member->iid);
    EXPECT_NE(refusal.description.find("has the value 12345 - "), std::string::npos) << refusal.description;
}

INSTANTIATE_TEST_SUITE_P(Getters, ReadingResultTest, testing::ValuesIn(Adapted(true)), CallName);

// The one reading member whose driver value cannot be set through the driver's own interface.
TEST_F(ScriptedDriverTest, ApertureTimeUnitsOtherThanSecondsAndCyclesHaveNoClassValue) {
    driver_->onCall = [this](const MemberRow&) {
        *std::get<LONG*>(driver_->arguments.at(0)) = 2;
        return S_OK;
    };
    LONG units = 1;
    EXPECT_EQ(Face<IIviDmmAdvanced>(*driver_).get_ApertureTimeUnits(&units), kNoRepresentationHr);
    EXPECT_EQ(units, 0);
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.description,
              "QUORDmm: The DMM's configuration for Get aperture time units has the value 2 - there is no class "
              "compliant representation for it.");
    EXPECT_EQ(error.guid, IID_IIviDmmAdvanced);
}

// put_Slope sets the trigger slope, and only when that succeeded the sample trigger slope, with the same value;
// the second result is the member's.
struct SlopeCase {
    const char* name;
    HRESULT trigger;
    HRESULT sample;
    HRESULT expected;
};

const SlopeCase kSlopeCases[] = {
    {"BothSucceed", S_OK, S_OK, S_OK},
    {"TriggerSlopeFails", kFailure, S_OK, kFailure},
    {"TriggerSlopeWarningIsNotKept", kWarning, S_OK, S_OK},
    {"SampleSlopeWarning", S_OK, kWarning, kWarning},
    {"SampleSlopeFails", S_OK, kFailure, kFailure},
};

class SlopeTest : public ScriptedDriverTest, public testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, TheSampleTriggerSlopeFollowsASuccessfulTriggerSlope) {
    const SlopeCase& tested = GetParam();
    std::vector<std::vector<ScriptedArgument>> seen;
    driver_->onCall = [&](const MemberRow& row) {
        seen.push_back(driver_->arguments);
        return Answer(&row == &member_rows::IQUORDmmTrigger_put_Slope ? tested.trigger : tested.sample);
    };
    EXPECT_EQ(Face<IIviDmmTrigger>(*driver_).put_Slope(1), tested.expected);

    std::vector<const MemberRow*> expected{&member_rows::IQUORDmmTrigger_put_Slope};
    if (SUCCEEDED(tested.trigger)) expected.push_back(&member_rows::IQUORDmmMultiPoint_put_SampleTriggerSlope);
    EXPECT_EQ(driver_->reached, expected);
    EXPECT_EQ(seen, std::vector<std::vector<ScriptedArgument>>(expected.size(), {LONG{1}}));
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.present, FAILED(tested.expected));
    if (error.present) {
        EXPECT_EQ(error.guid, *driver_->reached.back()->iid);
    }
}

INSTANTIATE_TEST_SUITE_P(Results, SlopeTest, testing::ValuesIn(kSlopeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
