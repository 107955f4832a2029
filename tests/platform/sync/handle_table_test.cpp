#include "platform/sync/handle_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

namespace {

// An object of the table: the number its handle was prepared with, and how often its slot's objects were retired.
struct Probe {
    int value = 0;
    int retired = 0;
    void Retire() noexcept { ++retired; }
};

// One thread opens and closes 5,000 times, one object at a time, so that one slot serves every open until its
// generations are spent: every handle is new and nonzero, and every closed one stays refused.
TEST(HandleTable, AHandleIsNeverGivenOutTwiceThoughItsSlotServesAgainAndAgain) {
    constexpr int kOpens = 5000;
    auto& table = *new HandleTable<Probe>();  // a table's slots live as long as the process
    std::set<uint32_t> given;
    for (int open = 0; open < kOpens; ++open) {
        const uint32_t handle = table.Add([open](Probe& probe) { probe.value = open; });
        ASSERT_NE(handle, 0u) << "open " << open;
        ASSERT_TRUE(given.insert(handle).second) << "open " << open << " was given handle " << handle << " again";
        ASSERT_EQ(table.Find(handle)->value, open);
        ASSERT_TRUE(table.Remove(handle));
    }
    int found = 0;
    for (const uint32_t handle : given) found += table.Find(handle) ? 1 : 0;
    EXPECT_EQ(found, 0) << "closed handles found an object";
}

// More objects at once than a block of slots holds (256): each handle finds the object it was given for, those of the
// first block included, as the slots of every block have handles of their own.
TEST(HandleTable, EachOfManyHandlesAtOnceFindsItsOwnObject) {
    constexpr int kObjects = 600;
    auto& table = *new HandleTable<Probe>();
    std::vector<uint32_t> handles;
    for (int object = 0; object < kObjects; ++object) {
        handles.push_back(table.Add([object](Probe& probe) { probe.value = object; }));
    }
    for (int object = 0; object < kObjects; ++object) {
        const auto hold = table.Find(handles[object]);
        ASSERT_TRUE(hold) << "the handle of object " << object << " was refused";
        EXPECT_EQ(hold->value, object);
    }
}

// What other threads do while a lookup stands between two of its steps: played on the lookup's own thread, inside
// the table's pause, so that the interleaving is the test's and not the scheduler's.
struct Race {
    LookupStep at;
    std::function<void()> meanwhile;
};

struct PlayRace {
    Race* race;
    void operator()(LookupStep step) const {
        if (step == race->at && race->meanwhile) std::exchange(race->meanwhile, nullptr)();
    }
};

// A lookup of a handle that is removed, and a new handle added, between the lookup's steps.
struct LookupRaceCase {
    LookupStep step;
    // Whether the removed object is retired at once, its slot then serving the new handle; otherwise the lookup's
    // hold keeps it, and its slot, until the lookup gives the hold back.
    bool retiredAtOnce;
};

const char* StepName(LookupStep step) {
    return step == LookupStep::kSlotFound ? "SlotFound" : "HoldCounted";
}

void PrintTo(const LookupRaceCase& race, std::ostream* out) {
    *out << StepName(race.step);
}

class LookupRaceTest : public testing::TestWithParam<LookupRaceCase> {};

TEST_P(LookupRaceTest, ALookupNeverHoldsTheNextObjectOfItsSlotForTheOldHandle) {
    const LookupRaceCase& race = GetParam();
    Race played{race.step, nullptr};
    auto& table = *new HandleTable<Probe, PlayRace>(PlayRace{&played});
    const uint32_t old = table.Add([](Probe& probe) { probe.value = 1; });
    const Probe* removed = table.Find(old).get();
    uint32_t next = 0;
    int retiredMeanwhile = -1;
    played.meanwhile = [&] {
        ASSERT_TRUE(table.Remove(old));
        retiredMeanwhile = removed->retired;
        next = table.Add([](Probe& probe) { probe.value = 2; });
    };

    {
        const auto hold = table.Find(old);
        ASSERT_FALSE(played.meanwhile) << "the lookup never paused";
        EXPECT_FALSE(hold) << "the removed handle found the object of handle " << (hold->value == 2 ? "next" : "old");
    }
    EXPECT_EQ(retiredMeanwhile, race.retiredAtOnce ? 1 : 0);
    EXPECT_EQ(removed->retired, 1);
    const auto found = table.Find(next);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->value, 2);
    EXPECT_EQ(found.get() == removed, race.retiredAtOnce) << "whether the removed object's slot serves the new handle";
}

INSTANTIATE_TEST_SUITE_P(Steps, LookupRaceTest,
                         testing::Values(LookupRaceCase{LookupStep::kSlotFound, true},
                                         LookupRaceCase{LookupStep::kHoldCounted, false}),
                         [](const testing::TestParamInfo<LookupRaceCase>& info) { return StepName(info.param.step); });

}  // namespace
