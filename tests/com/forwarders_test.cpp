// The forty forwarded members of the class interfaces, one table: each hands its arguments to the driver's
// member of the same name, through that member's own wrapper, and its result back, both unchanged.
#include <gtest/gtest.h>

#include <cstdio>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "class_member_calls.h"
#include "driver/errors/error_object_reader.h"
#include "open_trace_test.h"

namespace {

using detail::Hr;

constexpr HRESULT kWarning = Hr(0x00042001);
// What the driver's member reports when the test makes it fail.
constexpr HRESULT kFailure = Hr(0x80047000);

std::string HexResult(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

std::vector<ClassCall> Forwarded() {
    std::vector<ClassCall> calls;
    for (const ClassCall& call : ClassCalls()) {
        if (call.member->implementation == MemberImplementation::kForward) calls.push_back(call);
    }
    return calls;
}

class ForwarderTest : public OpenTraceTest<ScriptedQUORDmm>, public testing::WithParamInterface<ClassCall> {};

// Success, a warning and a failure reported beneath come back as the driver's member gave them; that member
// finds the caller's values and pointers, the Out values already emptied by the class wrapper (a multipoint
// array of the caller's is neither handed on nor destroyed), and the caller finds what it left there; a
// failure names the driver's interface. Each call leaves one class record with the driver's record inside.
TEST_P(ForwarderTest, HandsArgumentsAndResultOverUnchanged) {
    const ClassCall& forwarded = GetParam();
    const std::vector<HRESULT> answers{S_OK, kWarning, kFailure};
    for (const HRESULT answer : answers) {
        SCOPED_TRACE(HexResult(answer));
        ClassArguments arguments;
        std::vector<ScriptedArgument> seen;
        bool emptied = false;
        driver_->reached.clear();
        driver_->onCall = [&](const MemberRow&) {
            seen = driver_->arguments;
            emptied = PointeesEmpty(seen);
            return answer == kFailure ? driver_->ReportErrorId(kMsgUnrecoverableFailure) : answer;
        };
        EXPECT_EQ(forwarded.call(*driver_, arguments), answer);
        EXPECT_EQ(driver_->reached, std::vector<const MemberRow*>{forwarded.reached});
        EXPECT_EQ(seen, arguments.Passed(*forwarded.member));
        EXPECT_TRUE(emptied);
        EXPECT_TRUE(PointeesEmpty(arguments.Passed(*forwarded.member))) << "the caller's values are what was left";
        const PublishedError error = TakePublishedError();
        EXPECT_EQ(error.present, answer == kFailure);
        if (answer == kFailure) {
            EXPECT_EQ(error.guid, *forwarded.reached->iid);
            EXPECT_EQ(error.description, "QUORDmm: Unrecoverable failure.");
        }
    }

    const pugi::xml_document document = FinishTrace();
    std::size_t calls = 0;
    for (const pugi::xml_node outer : document.child("TraceRecords").children("Method")) {
        ASSERT_LT(calls, answers.size());
        EXPECT_STREQ(outer.attribute("Interface").value(), forwarded.member->interfaceName);
        EXPECT_STREQ(outer.attribute("Name").value(), forwarded.member->memberName);
        EXPECT_EQ(outer.child("HRESULT").attribute("Value").value(), HexResult(answers[calls]));
        const pugi::xml_node inner = outer.child("Method");
        EXPECT_STREQ(inner.attribute("Interface").value(), forwarded.reached->interfaceName);
        EXPECT_STREQ(inner.attribute("Name").value(), forwarded.reached->memberName);
        EXPECT_EQ(inner.child("HRESULT").attribute("Value").value(), HexResult(answers[calls]));
        EXPECT_TRUE(inner.next_sibling("Method").empty());
        ++calls;
    }
    EXPECT_EQ(calls, answers.size());
}

INSTANTIATE_TEST_SUITE_P(Pairs, ForwarderTest, testing::ValuesIn(Forwarded()), [](const auto& info) {
    return std::string(info.param.member->interfaceName) + "_" + info.param.member->memberName;
});

}  // namespace
