// The first call of a member in a process, made by two driver objects on two threads at once: they build one
// call context between them. This test has its process to itself, so every member's context is still unbuilt
// when its two threads start.
#include <gtest/gtest.h>

#include <array>
#include <latch>
#include <thread>

#include "driver_object.h"
#include "member_calls.h"
#include "scripted_quordmm.h"
#include "support/temp_system_root.h"
#include "support/watchdog.h"

namespace {

bool ImplementedByTheCore(const MemberRow& row) {
    return row.implementation == MemberImplementation::kCore || row.implementation == MemberImplementation::kCached;
}

TEST(FirstCallTest, TwoObjectsCallingAMemberFirstAtOnceShareOneCallContext) {
    const Watchdog watchdog;
    TempSystemRoot root;
    DriverObject<ScriptedQUORDmm> first;
    DriverObject<ScriptedQUORDmm> second;
    first->initialized_ = true;
    second->initialized_ = true;

    for (const MemberCall& member : MemberCalls()) {
        if (!ImplementedByTheCore(*member.row)) continue;
        SCOPED_TRACE(std::string(member.row->interfaceName) + "::" + member.row->memberName);
        std::latch start(2);
        std::array<const CCallContext*, 2> seen{};
        const auto call = [&](ScriptedQUORDmm& driver, const CCallContext*& context) {
            driver.onCall = [&](const MemberRow&) {
                context = driver.GetCallContext();
                return S_OK;
            };
            CallerVariables variables;
            start.arrive_and_wait();
            static_cast<void>(member.call(driver, variables));
        };
        std::thread one(call, std::ref(*first), std::ref(seen[0]));
        std::thread other(call, std::ref(*second), std::ref(seen[1]));
        one.join();
        other.join();
        ASSERT_NE(seen[0], nullptr);
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(seen[0]->MemberName(), member.row->memberName);
        EXPECT_EQ(seen[0]->Iid(), *member.row->iid);
    }
}

}  // namespace
