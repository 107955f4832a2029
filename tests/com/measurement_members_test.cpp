// The measurement members on the driver's own implementations, in simulation and against an emulated module,
// as one table: each member's success, the module refusing it, and its first null pointer. Then what a
// client gets back in its variables and arrays, a second thread's call waiting while a Read holds the driver
// object, and the members of a thread whose cancellation is pending running to their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <future>
#include <limits>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "driver/errors/error_object_reader.h"
#include "emulator/held_reply.h"
#include "emulator/reading_fifo.h"
#include "libquor/errors/error_queue.h"
#include "member_calls.h"
#include "platform/com/testing.h"
#include "support/bstr_argument.h"
#include "support/cancellable_thread.h"
#include "support/reading_array.h"
#include "support/watchdog.h"
#include "traced_driver_test.h"

namespace {

using detail::Hr;
using emulator::Value;
using namespace std::chrono_literals;

constexpr HRESULT kNullPointerHr = Hr(0x80047058);
constexpr HRESULT kLibraryErrorHr = Hr(0x80044002);
constexpr int32_t kModuleRefuses = static_cast<int32_t>(0x80028006);
constexpr int32_t kStateIdle = 1000;
constexpr uint8_t kSlot = emulator::DmmChassis::kDmmSlot;
constexpr auto kBound = 30s;

// The acquisition of every test: one trigger of three samples. The emulated FIFO holds three readings, time
// stamped 0, 1 and 2 ms.
constexpr LONG kTriggerCount = 1;
constexpr LONG kSampleCount = 3;
const std::vector<double> kWaiting{0.5, 1.5, 2.5};
const std::vector<double> kWaitingSeconds{0.0, 0.0, 0.0};
const std::vector<double> kWaitingFractions{0.0, 0.001, 0.002};

// The request a module refuses to fail a member (none for a member that sends nothing), with the reply format
// of its refusal, and the out value a member gives in simulation and against the emulated module.
struct MeasurementMember {
    const char* member;
    uint32_t refused = 0;
    const char* refusalFormat = nullptr;
    std::array<LONG, 2> value{};
};

void PrintTo(const MeasurementMember& row, std::ostream* out) {
    *out << row.member;
}

constexpr MeasurementMember Refusing(const char* member, const CommandRow& command) {
    return {member, command.opcode, command.reply};
}
constexpr MeasurementMember RefusingGet(const char* member, DmmSetting setting, std::array<LONG, 2> value) {
    return {member, SettingRow(setting).get, SettingRow(setting).reply, value};
}

const MeasurementMember kMeasurementMembers[] = {
    {"IsOverRange", 0, nullptr, {VARIANT_FALSE, VARIANT_FALSE}},
    Refusing("SendSoftwareTrigger", kOpDmmSendSoftwareTrigger),
    Refusing("ReadMultiPoint", kOpDmmInitiate),
    Refusing("Read", kOpDmmInitiate),
    Refusing("FetchMultiPoint", kOpDmmFetchReadings),
    Refusing("Fetch", kOpDmmFetchReadings),
    Refusing("Abort", kOpDmmAbort),
    Refusing("Initiate", kOpDmmInitiate),
    Refusing("FetchTimeStamped", kOpDmmFetchReadings),
    Refusing("ReadTimeStamped", kOpDmmInitiate),
    Refusing("FetchMultiPointTimeStamped", kOpDmmFetchReadings),
    Refusing("ClearFIFO", kOpDmmClearFifo),
    Refusing("ReadMultiPointTimeStamped", kOpDmmInitiate),
    // A simulated FIFO counts nothing; the emulated one holds three readings.
    RefusingGet("get_FIFOCount", DmmSetting::kFifoCount, {0, 3}),
    RefusingGet("get_Input", DmmSetting::kInput,
                {ImpDmmMeasurement::kInputInternal, ImpDmmMeasurement::kInputInternal}),
    {"put_Input", SettingRow(DmmSetting::kInput).set, kStatusReply},
};

const MemberCall& CallOf(const MeasurementMember& row) {
    return MemberCallOf("IQUORDmmMeasurement", row.member);
}

bool HasPointer(const MeasurementMember& row) {
    return FirstPointerParameter(*CallOf(row).row) != nullptr;
}

// The rows that pass `keep`, each with every module.
template <class Keep>
std::vector<std::tuple<Module, MeasurementMember>> Cases(std::initializer_list<Module> modules, Keep keep) {
    std::vector<std::tuple<Module, MeasurementMember>> cases;
    for (const Module module : modules) {
        for (const MeasurementMember& row : kMeasurementMembers) {
            if (keep(row)) cases.emplace_back(module, row);
        }
    }
    return cases;
}

std::string CaseName(const testing::TestParamInfo<std::tuple<Module, MeasurementMember>>& info) {
    return std::string(ModuleName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).member;
}

// A driver initialized in simulation or against a chassis whose DMM keeps a reading FIFO, answers the
// measurement commands, reports itself idle and keeps every setting it is sent.
class MeasurementTest : public TracedDriverTest<QUORDmm> {
protected:
    void SetUp() override { SetErrorInfo(0, nullptr); }

    void Open(Module module) {
        if (module == Module::kEmulated) {
            emulator::DmmChassis& chassis = chassis_.emplace();
            fifo_.push(kWaiting);
            fifo_.serve(chassis, kSlot);
            for (const CommandRow& command :
                 {kOpDmmInitiate, kOpDmmAbort, kOpDmmSendSoftwareTrigger, kOpDmmClearFifo}) {
                chassis.answer(kSlot, command.opcode, {});
            }
            chassis.answer(kSlot, SettingRow(DmmSetting::kState).get, {.values = {Value::int32(kStateIdle)}});
            chassis.keep_settings();
        }
        ASSERT_EQ(Initialize(module), S_OK) << TakePublishedError().description;
        const ComRef<IQUORDmmTrigger> trigger = Get(Face<IQUORDmm>(*driver_), &IQUORDmm::get_Trigger);
        const ComRef<IQUORDmmMultiPoint> multiPoint = Get(*trigger.get(), &IQUORDmmTrigger::get_MultiPoint);
        ASSERT_EQ(multiPoint->Configure(kTriggerCount, kSampleCount, 10, 0.0), S_OK);
        measurement_ = Get(Face<IQUORDmm>(*driver_), &IQUORDmm::get_Measurement);
        if (chassis_) chassis_->clear_requests();
    }

    IQUORDmmMeasurement& measurement() { return *measurement_.get(); }
    std::size_t RequestCount() const { return chassis_ ? chassis_->requests().size() : 0; }

    emulator::ReadingFifo fifo_;
    ComRef<IQUORDmmMeasurement> measurement_;
};

class MeasurementMemberTest : public MeasurementTest,
                              public testing::WithParamInterface<std::tuple<Module, MeasurementMember>> {
protected:
    void SetUp() override {
        MeasurementTest::SetUp();
        Open(module());
    }

    Module module() const { return std::get<0>(GetParam()); }
    const MeasurementMember& member() const { return std::get<1>(GetParam()); }
    const MemberCall& call() const { return CallOf(member()); }
};

// What the emulated module gives each in/out value and array, by name.
double EmulatedValue(const std::string& name) {
    if (name == "Reading") return kWaiting.front();
    return name == "TimeSeconds" ? kWaitingSeconds.front() : kWaitingFractions.front();
}
const std::vector<double>& EmulatedArray(const std::string& name) {
    if (name == "ReadingArray") return kWaiting;
    return name == "TimeSeconds" ? kWaitingSeconds : kWaitingFractions;
}

using MeasurementSuccessTest = MeasurementMemberTest;

// Out values are the member's; in/out doubles and arrays hold the readings (against the emulated module, the
// ones its FIFO held); the arrays are new and of one length, and the caller's own arrays stay alive as they
// were, for the caller to destroy.
TEST_P(MeasurementSuccessTest, WritesTheCallersVariables) {
    CallerVariables variables;
    const long liveArrays = com_testing::LiveArrayCount();
    ASSERT_EQ(call().call(*driver_, variables), S_OK) << TakePublishedError().description;
    EXPECT_FALSE(TakePublishedError().present);

    const bool emulated = module() == Module::kEmulated;
    std::vector<std::size_t> lengths;
    for (const ParameterRow& parameter : call().row->parameters) {
        SCOPED_TRACE(parameter.name);
        const std::string name = parameter.name;
        if (parameter.direction == ParameterDirection::kOut) {
            const LONG value = parameter.type == ParameterType::kBool ? variables.Current<VARIANT_BOOL>(parameter.name)
                                                                      : variables.Current<LONG>(parameter.name);
            EXPECT_EQ(value, member().value[emulated ? 1 : 0]);
        } else if (parameter.type == ParameterType::kDouble && parameter.direction == ParameterDirection::kInOut) {
            EXPECT_FALSE(variables.Untouched(parameter.name));
            if (emulated) {
                EXPECT_EQ(variables.Current<double>(parameter.name), EmulatedValue(name));
            }
        } else if (parameter.type == ParameterType::kDoubleArray) {
            SAFEARRAY* const array = variables.Current<SAFEARRAY*>(parameter.name);
            ASSERT_FALSE(variables.Untouched(parameter.name)) << "no new array";
            const std::vector<double> elements = ReadingArrayElements(array);
            lengths.push_back(elements.size());
            if (emulated) {
                EXPECT_EQ(elements, EmulatedArray(name));
            }
        }
    }
    if (!lengths.empty()) {
        EXPECT_EQ(lengths, std::vector<std::size_t>(lengths.size(), lengths.front())) << "arrays of one length";
    }
    for (SAFEARRAY* const array : variables.MadeArrays()) {
        EXPECT_EQ(ReadingArrayElements(array), std::vector<double>{0.0}) << "the caller's array";
    }
    EXPECT_EQ(com_testing::LiveArrayCount(), liveArrays + 2 * static_cast<long>(lengths.size()));
}

INSTANTIATE_TEST_SUITE_P(Members, MeasurementSuccessTest,
                         testing::ValuesIn(Cases({Module::kSimulated, Module::kEmulated},
                                                 [](const MeasurementMember&) { return true; })),
                         CaseName);

using MeasurementNullPointerTest = MeasurementMemberTest;

// Named before anything reaches the module; the caller's variables as they were.
TEST_P(MeasurementNullPointerTest, TheFirstIsNamedAndNothingIsSent) {
    const ParameterRow& first = *FirstPointerParameter(*call().row);
    CallerVariables variables(first.name);
    const std::size_t requests = RequestCount();
    EXPECT_EQ(call().call(*driver_, variables), kNullPointerHr);
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.description, std::string("QUORDmm: Null pointer passed for method '") + member().member +
                                     "', parameter '" + first.name + "'.");
    EXPECT_EQ(error.guid, IID_IQUORDmmMeasurement);
    EXPECT_TRUE(variables.Untouched());
    EXPECT_EQ(RequestCount(), requests);
}

INSTANTIATE_TEST_SUITE_P(Members, MeasurementNullPointerTest,
                         testing::ValuesIn(Cases({Module::kSimulated, Module::kEmulated}, HasPointer)), CaseName);

using MeasurementRefusalTest = MeasurementMemberTest;

// The module's error with the library's text; out values stay cleared, in/out values and arrays are the
// caller's, and no array is left behind.
TEST_P(MeasurementRefusalTest, GivesTheLibrarysErrorAndLeavesTheCallersValues) {
    chassis_->answer(kSlot, member().refused, emulator::full_reply(member().refusalFormat, kModuleRefuses));
    CallerVariables variables;
    const long liveArrays = com_testing::LiveArrayCount();
    EXPECT_EQ(call().call(*driver_, variables), kLibraryErrorHr);
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.description, "QUORDmm: " + ErrorQueue::BuildMessage(kModuleRefuses, {}));
    EXPECT_EQ(error.guid, IID_IQUORDmmMeasurement);

    for (const ParameterRow& parameter : call().row->parameters) {
        SCOPED_TRACE(parameter.name);
        if (parameter.direction == ParameterDirection::kOut) {
            EXPECT_EQ(variables.Current<LONG>(parameter.name), 0);
        } else if (parameter.direction == ParameterDirection::kInOut) {
            EXPECT_TRUE(variables.Untouched(parameter.name));
        }
    }
    EXPECT_EQ(com_testing::LiveArrayCount(), liveArrays + static_cast<long>(variables.MadeArrays().size()));
    const std::vector<emulator::Request> requests = chassis_->requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                            [&](const emulator::Request& request) { return request.opcode == member().refused; }));
}

INSTANTIATE_TEST_SUITE_P(Members, MeasurementRefusalTest,
                         testing::ValuesIn(Cases({Module::kEmulated},
                                                 [](const MeasurementMember& row) { return row.refused != 0; })),
                         CaseName);

// The trace shows what a client passed in at entry (a value, an empty array variable) and what it was handed
// back at exit.
TEST_F(MeasurementTest, TheTraceShowsWhatWasPassedInAndWhatWasHandedBack) {
    Open(Module::kEmulated);
    double reading = 5.0;
    ASSERT_EQ(measurement().Read(1000, &reading), S_OK);
    EXPECT_EQ(reading, kWaiting.front());
    SAFEARRAY* readings = nullptr;
    ASSERT_EQ(measurement().FetchMultiPoint(1000, &readings), S_OK);
    SafeArrayDestroy(readings);

    // Name, direction and value of each parameter record of each member, in order; an array as its dimensions.
    std::map<std::string, std::vector<std::string>> records;
    const pugi::xml_document document = CloseAndParseTrace();
    for (const pugi::xml_node method : document.child("TraceRecords").children("Method")) {
        if (std::string(method.attribute("Interface").value()) != "IQUORDmmMeasurement") continue;
        std::vector<std::string>& parameters = records[method.attribute("Name").value()];
        for (const pugi::xml_node parameter : method.children("Parameter")) {
            const pugi::xml_attribute dimensions = parameter.attribute("NumDims");
            parameters.push_back(std::string(parameter.attribute("Name").value()) + " " +
                                 parameter.attribute("Direction").value() + " " +
                                 (dimensions
                                      ? std::string(dimensions.value()) + " " + parameter.attribute("DimSizes").value()
                                      : std::string(parameter.attribute("Value").value())));
        }
    }
    EXPECT_EQ(records["Read"],
              (std::vector<std::string>{"MaxTimeMilliseconds In 1000", "Reading InOut 5", "Reading InOut 0.5"}));
    EXPECT_EQ(
        records["FetchMultiPoint"],
        (std::vector<std::string>{"MaxTimeMilliseconds In 1000", "ReadingArray InOut 0 ", "ReadingArray InOut 1 2"}));
}

// An over-range reading reaches the client as NaN with S_OK: Read keeps only a thrown error, and the library's
// over-range warning waits in its error queue. IsOverRange recognises the NaN without asking the module.
TEST_F(MeasurementTest, AnOverRangeReadingIsNaNAndItsWarningWaitsInTheQueue) {
    Open(Module::kEmulated);
    fifo_.push(std::vector<double>{std::numeric_limits<double>::quiet_NaN()});
    SAFEARRAY* readings = nullptr;
    ASSERT_EQ(measurement().FetchMultiPoint(1000, &readings), S_OK);
    const std::vector<double> fetched = ReadingArrayElements(readings);
    SafeArrayDestroy(readings);
    ASSERT_EQ(fetched.size(), kWaiting.size() + 1);
    EXPECT_TRUE(std::isnan(fetched.back()));
    fifo_.push(std::vector<double>{std::numeric_limits<double>::quiet_NaN()});
    double reading = 0.0;
    EXPECT_EQ(measurement().Read(1000, &reading), S_OK);
    EXPECT_TRUE(std::isnan(reading));
    EXPECT_FALSE(TakePublishedError().present);

    const std::size_t requests = RequestCount();
    VARIANT_BOOL over = VARIANT_FALSE;
    ASSERT_EQ(measurement().IsOverRange(reading, &over), S_OK);
    EXPECT_EQ(over, VARIANT_TRUE);
    ASSERT_EQ(measurement().IsOverRange(fetched.front(), &over), S_OK);
    EXPECT_EQ(over, VARIANT_FALSE);
    EXPECT_EQ(RequestCount(), requests) << "IsOverRange asked the module";

    LONG code = 0;
    BSTR text = nullptr;
    ASSERT_EQ(Ask<IIviDriverUtility>()->ErrorQuery(&code, &text), S_OK);
    EXPECT_EQ(code, 0x00020001);
    EXPECT_EQ(Utf8FromUtf16(BstrView(text)), "Warning: Over range.");
    SysFreeString(text);
}

// A member that keeps the library's status hands the module's over-range warning to the client as the driver's
// warning, with its message and the member's interface.
TEST_F(MeasurementTest, TheOverRangeWarningOfAMemberThatKeepsTheStatus) {
    Open(Module::kEmulated);
    chassis_->answer(kSlot, SettingRow(DmmSetting::kTriggerDelay).set, {.status = 0x00020001});
    EXPECT_EQ(Ask<IQUORDmmTrigger>()->Configure(1, 0.5), Hr(0x00042001));
    const PublishedError warning = TakePublishedError();
    EXPECT_EQ(warning.description, "QUORDmm: Over Range");
    EXPECT_EQ(warning.guid, IID_IQUORDmmTrigger);
}

// A Read whose module is still busy once the reading arrived fails with the time exceeded, and the reading it
// got stays in the caller's variable: the library had written it before it failed.
TEST_F(MeasurementTest, AReadPastItsTimeDeliversTheReadingWithItsError) {
    Open(Module::kEmulated);
    constexpr int32_t kWaitingForTrigger = 1001;
    chassis_->answer(kSlot, SettingRow(DmmSetting::kState).get, {.values = {Value::int32(kWaitingForTrigger)}});
    double reading = 5.0;
    EXPECT_EQ(measurement().Read(1000, &reading), Hr(0x80042003));
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.description, "QUORDmm: Max Time Exceeded");
    EXPECT_EQ(error.guid, IID_IQUORDmmMeasurement);
    EXPECT_EQ(reading, kWaiting.front());
}

// A client reading into a variable that holds no array, again and again, and destroying what it got each time,
// is left with no array.
TEST_F(MeasurementTest, RepeatedReadsIntoAnEmptyVariableLeaveNoArrayBehind) {
    Open(Module::kSimulated);
    const long liveArrays = com_testing::LiveArrayCount();
    for (int i = 0; i < 3; ++i) {
        SAFEARRAY* readings = nullptr;
        ASSERT_EQ(measurement().ReadMultiPoint(1000, &readings), S_OK);
        EXPECT_EQ(ReadingArrayElements(readings).size(), static_cast<std::size_t>(kTriggerCount * kSampleCount));
        SafeArrayDestroy(readings);
        EXPECT_EQ(com_testing::LiveArrayCount(), liveArrays);
    }
}

// While a Read waits for the module it holds the driver object: an Abort from a second thread reaches the module
// only after the Read's last request. (Let through, its request would go out while the Read's Initiate is held,
// ahead of the Read's fetch.)
TEST_F(MeasurementTest, AnAbortFromASecondThreadWaitsForTheRead) {
    const Watchdog watchdog;
    Open(Module::kEmulated);
    emulator::HeldReply initiate;
    initiate.Hold(*chassis_, kSlot, kOpDmmInitiate.opcode);
    const std::size_t before = RequestCount();
    auto read = std::async(std::launch::async, [this] {
        double reading = 0.0;
        const HRESULT hr = measurement().Read(1000, &reading);
        return std::pair(hr, reading);
    });
    // The Read's Initiate arrived and waits for its reply: the Read holds the object.
    ASSERT_TRUE(chassis_->wait_for_requests(before + 1, kBound));
    std::promise<void> aborting;
    auto abort = std::async(std::launch::async, [&] {
        aborting.set_value();
        return measurement().Abort();
    });
    aborting.get_future().wait();
    initiate.Release();

    ASSERT_EQ(read.wait_for(kBound), std::future_status::ready);
    ASSERT_EQ(abort.wait_for(kBound), std::future_status::ready);
    EXPECT_EQ(read.get(), std::pair(S_OK, kWaiting.front()));
    EXPECT_EQ(abort.get(), S_OK);
    std::vector<uint32_t> opcodes;
    for (const emulator::Request& request : chassis_->requests()) opcodes.push_back(request.opcode);
    opcodes.erase(opcodes.begin(), opcodes.begin() + static_cast<std::ptrdiff_t>(before));
    ASSERT_FALSE(opcodes.empty());
    EXPECT_EQ(opcodes.front(), kOpDmmInitiate.opcode);
    EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), kOpDmmAbort.opcode), 1);
    EXPECT_EQ(opcodes.back(), kOpDmmAbort.opcode);
    EXPECT_NE(std::find(opcodes.begin(), opcodes.end(), SettingRow(DmmSetting::kState).get), opcodes.end());
}

// A thread whose cancellation is pending runs a session on the object face against the emulated module, with the
// trace and a log file on: every member runs to its end (files opened, written and closed, requests sent, replies
// read) and the thread ends at its own next cancellation point. One that acted inside a member would end the whole
// program, as no member lets an unwinding out.
TEST_F(MeasurementTest, APendingCancellationWaitsForTheThreadsOwnNextCancellationPoint) {
    const std::string log = folder_ / "operations.log";
    std::atomic<bool> membersDone{false};
    CancellableThread thread([&] {
        CancelThisThread();
        Open(Module::kEmulated);
        const ComRef<IQUORDmmPlatform> platform = Get(Face<IQUORDmm>(*driver_), &IQUORDmm::get_Platform);
        EXPECT_EQ(platform->OpenLogFile(BstrArgument(log).get(), BstrArgument("w").get()), S_OK);
        double reading = 0.0;
        EXPECT_EQ(measurement().Read(1000, &reading), S_OK);
        EXPECT_EQ(reading, kWaiting.front());
        EXPECT_EQ(platform->CloseLogFile(), S_OK);
        EXPECT_EQ(Face<IIviDriver>(*driver_).Close(), S_OK);
        membersDone = true;
        pthread_testcancel();
        ADD_FAILURE() << "the cancellation never acted";
    });
    EXPECT_TRUE(thread.Join()) << "the thread was not cancelled";
    EXPECT_TRUE(membersDone);
    EXPECT_GT(std::filesystem::file_size(log), 0u) << "the Read wrote nothing to the log";
}

}  // namespace
