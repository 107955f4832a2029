// Every function of the public header, called as a careless C caller might: with VI_NULL, with a session already
// closed, with each pointer NULL in turn and with each integer 0, 1 and -1 on a simulated session, while every
// buffer it is given holds far more than any answer. Each call must come back with a status a caller can look up
// (success, a warning or size, or an error of the header); the sanitizers watch that none reads or writes where
// it should not. And each is called while another thread holds the session: every function that reaches the
// session waits for it. The functions are those the header declares, read from it by the build.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "driver/errors/error_slot_test.h"
#include "ivic/QUORDmm.h"
#include "ivic/attribute_table.h"
#include "ivic/status_mapping.h"
#include "platform/ivisession/testing.h"
#include "resource_name.h"
#include "session_error.h"
#include "support/wait_until.h"
#include "support/watchdog.h"

namespace {

constexpr const char* kResource = "TCPIP0::127.0.0.1::INSTR";
constexpr const char* kSimulated = "Simulate=True";
// Larger than any text or reading array an answer holds.
constexpr std::size_t kSlotBytes = 16 * 1024;
constexpr std::array<ViInt32, 3> kSizes{0, 1, -1};
// A call that is let go, or that must not wait, returns well within this.
constexpr auto kBound = std::chrono::seconds(30);

// The functions that reach no session's driver and so answer while another thread holds the session: the init
// functions open a session of their own, error_message needs none, and the session library answers for the error
// functions and for UnlockSession at once. LockSession is the lock itself: it waits like the others.
const std::set<std::string> kAnswerWithoutTheLock{"QUORDmm_init",          "QUORDmm_InitWithOptions",
                                                  "QUORDmm_GetError",      "QUORDmm_ClearError",
                                                  "QUORDmm_UnlockSession", "QUORDmm_error_message"};

// The accessors' type names, by type code.
constexpr std::array<const char*, 7> kTypeNames{"",          "ViInt32",   "ViInt64", "ViReal64",
                                                "ViBoolean", "ViSession", "ViString"};

// How one call is made: the session, the attribute id (any later ViSession-sized parameter), the one pointer
// given as NULL and the one integer given `size`; every other integer is 0, every other pointer a roomy slot.
struct Plan {
    ViSession vi = VI_NULL;
    ViAttr id = 0;
    std::optional<std::size_t> nulled = std::nullopt;
    std::optional<std::size_t> sized = std::nullopt;
    ViInt32 size = 0;
};

struct Slots {
    std::vector<std::array<std::max_align_t, kSlotBytes / sizeof(std::max_align_t)>> slots;
};

template <class T>
T Argument(std::size_t index, const Plan& plan, Slots& slots) {
    if constexpr (std::is_same_v<T, ViSession>) {
        return index == 0 ? plan.vi : plan.id;
    } else if constexpr (std::is_same_v<T, ViConstString>) {
        return plan.nulled == index ? nullptr : "";
    } else if constexpr (std::is_pointer_v<T>) {
        return plan.nulled == index ? nullptr : reinterpret_cast<T>(slots.slots[index].data());
    } else if constexpr (std::is_same_v<T, ViInt32>) {
        return plan.sized == index ? plan.size : 0;
    } else {
        return T{};
    }
}

template <class... Parameters, std::size_t... Index>
ViStatus CallIndexed(ViStatus (*function)(Parameters...), const Plan& plan, std::index_sequence<Index...>) {
    Slots slots{std::vector<std::array<std::max_align_t, kSlotBytes / sizeof(std::max_align_t)>>(sizeof...(Index))};
    return function(Argument<Parameters>(Index, plan, slots)...);
}

using AnyFunction = void (*)();

// What the sweep needs of a function: which of its parameters are pointers and which integers, and a call.
struct Export {
    std::string name;
    std::vector<std::size_t> pointers;
    std::vector<std::size_t> integers;
    ViStatus (*call)(AnyFunction function, const Plan& plan);
    AnyFunction function;
};

template <class... Parameters>
Export Describe(const char* name, ViStatus (*function)(Parameters...)) {
    Export described{name, {}, {}, nullptr, reinterpret_cast<AnyFunction>(function)};
    std::size_t index = 0;
    (
        [&] {
            if (std::is_pointer_v<Parameters>) described.pointers.push_back(index);
            if (std::is_same_v<Parameters, ViInt32>) described.integers.push_back(index);
            ++index;
        }(),
        ...);
    described.call = [](AnyFunction any, const Plan& plan) {
        const auto typed = reinterpret_cast<ViStatus (*)(Parameters...)>(any);
        return CallIndexed(typed, plan, std::index_sequence_for<Parameters...>{});
    };
    return described;
}

std::vector<Export> HeaderFunctions() {
    return {
#define QUOR_HEADER_FUNCTION(name) Describe(#name, &name),
#include "header_functions.inc"
#undef QUOR_HEADER_FUNCTION
    };
}

std::ostream& operator<<(std::ostream& out, const Export& described) {
    return out << described.name;
}

// Success, a warning or a size, or an error with a text of the status table: the driver's own codes of the value
// tests and the status of a result without one have theirs too.
bool IsDefined(ViStatus status) {
    return status >= VI_SUCCESS || *GetStatusMessage(status) != '\0';
}

class ExportContractTest : public ErrorSlotTest, public testing::WithParamInterface<Export> {
protected:
    // The ids the call is tried with: every attribute for the accessors, else any.
    std::vector<ViAttr> Ids() const {
        if (GetParam().name.find("Attribute") == std::string::npos) return {0};
        std::vector<ViAttr> ids{0};
        for (const AttributeEntry& row : CIviCAttributeMap::Rows()) ids.push_back(row.id);
        return ids;
    }
    // An attribute the accessor serves, so that its call goes on to the driver: the first of its type that has its
    // direction; any id for the other functions, and for a type no attribute has.
    ViAttr ServedId() const {
        const std::string& name = GetParam().name;
        if (name.find("Attribute") == std::string::npos) return 0;
        const bool set = name.find("SetAttribute") != std::string::npos;
        for (const AttributeEntry& row : CIviCAttributeMap::Rows()) {
            const bool direction = !set || row.setter.index() != 0;
            if (name.ends_with(kTypeNames[static_cast<std::size_t>(row.type)]) && direction) return row.id;
        }
        return 0;
    }
    ViStatus Call(const Plan& plan) const { return GetParam().call(GetParam().function, plan); }
    void ExpectDefined(const Plan& plan, const char* what) {
        const ViStatus status = Call(plan);
        EXPECT_TRUE(IsDefined(status)) << what << ", id " << plan.id << ": 0x" << std::hex
                                       << static_cast<uint32_t>(status);
    }
    ViSession OpenSimulated() {
        ViSession vi = VI_NULL;
        EXPECT_EQ(QUORDmm_InitWithOptions(ResourceName(kResource), VI_FALSE, VI_FALSE, kSimulated, &vi), VI_SUCCESS)
            << TakeSessionError(VI_NULL);
        return vi;
    }
};

TEST_P(ExportContractTest, WithoutASessionOrWithAClosedOne) {
    const ViSession closed = OpenSimulated();
    ASSERT_EQ(QUORDmm_close(closed), VI_SUCCESS);
    for (const ViAttr id : Ids()) {
        ExpectDefined({.vi = VI_NULL, .id = id}, "VI_NULL");
        const ViStatus status = Call({.vi = closed, .id = id});
        EXPECT_TRUE(IsDefined(status)) << "a closed session, id " << id;
    }
}

// On a simulated session for the functions that take one; the init functions open their own, or fail to.
TEST_P(ExportContractTest, NullPointersAndOddSizes) {
    const ViSession vi = OpenSimulated();
    for (const ViAttr id : Ids()) {
        for (const std::size_t pointer : GetParam().pointers) {
            ExpectDefined({.vi = vi, .id = id, .nulled = pointer}, "a NULL pointer");
        }
        for (const std::size_t integer : GetParam().integers) {
            for (const ViInt32 size : kSizes)
                ExpectDefined({.vi = vi, .id = id, .sized = integer, .size = size}, "a size");
        }
    }
    // The function may have closed the session itself.
    static_cast<void>(QUORDmm_close(vi));
}

// The main thread holds the session (QUORDmm_LockSession) while another thread makes the call. One that reaches
// the session is seen queued for its lock without having returned, and returns once the lock is given back; the
// others return while the lock is still held. No sleep: the probe sees the queue.
TEST_P(ExportContractTest, WaitsWhileAnotherThreadHoldsTheSession) {
    const Watchdog watchdog;
    const ViSession vi = OpenSimulated();
    ViBoolean hasLock = VI_FALSE;
    ASSERT_EQ(QUORDmm_LockSession(vi, &hasLock), VI_SUCCESS);
    std::atomic<bool> returned{false};
    auto call = std::async(std::launch::async, [&] {
        const ViStatus status = Call({.vi = vi, .id = ServedId()});
        returned = true;
        static_cast<void>(QUORDmm_UnlockSession(vi, nullptr));  // the lock that LockSession took on this thread
        return status;
    });
    if (kAnswerWithoutTheLock.contains(GetParam().name)) {
        EXPECT_EQ(call.wait_for(kBound), std::future_status::ready) << "it waited for the session";
    } else {
        EXPECT_TRUE(WaitUntil([&] { return ivi_session_testing::LockWaiters(vi) == 1 || returned; }));
        EXPECT_FALSE(returned) << "it returned while another thread held the session";
    }
    EXPECT_EQ(QUORDmm_UnlockSession(vi, &hasLock), VI_SUCCESS);
    ASSERT_EQ(call.wait_for(kBound), std::future_status::ready) << "it did not return once the session was free";
    const ViStatus status = call.get();
    EXPECT_TRUE(IsDefined(status)) << "0x" << std::hex << static_cast<uint32_t>(status);
    // The function may have closed the session itself.
    static_cast<void>(QUORDmm_close(vi));
}

INSTANTIATE_TEST_SUITE_P(HeaderFunctions, ExportContractTest, testing::ValuesIn(HeaderFunctions()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
