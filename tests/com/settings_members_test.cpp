// The settings and calls of the driver's own measurement, trigger, temperature, configuration, platform, limit,
// math and calibration interfaces through those interfaces, over the core's rows: the shared walks in
// simulation, and the settings against an emulated module that keeps what it is sent, each read back while
// every other property holds a value of its own and each put checked on the wire. Then the values the wrappers
// hand on without a look, and the single precision of the limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <pugixml.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "driver/errors/error_object_reader.h"
#include "face_walk.h"
#include "libquor/errors/error_queue.h"
#include "traced_driver_test.h"

namespace {

using detail::Hr;

constexpr HRESULT kLibraryErrorHr = Hr(0x80044002);
constexpr int32_t kModuleRefuses = static_cast<int32_t>(0x80028006);

// The interfaces of this file's members.
const std::initializer_list<const char*> kOwnInterfaces = {
    "IQUORDmmMeasurement", "IQUORDmmMultiPoint",   "IQUORDmmTrigger",    "IQUORDmmTemperature",
    "IQUORDmmRTD",         "IQUORDmmThermocouple", "IQUORDmmThermistor", "IQUORDmmConfiguration",
    "IQUORDmmPlatform",    "IQUORDmmLimit",        "IQUORDmmMath",       "IQUORDmmCalibration"};

INSTANTIATE_TEST_SUITE_P(Own, FaceDoubleTest, testing::ValuesIn(RowsOf(kDoubleRows, kOwnInterfaces)), kRowName);
INSTANTIATE_TEST_SUITE_P(Own, FaceLongTest, testing::ValuesIn(RowsOf(kLongRows, kOwnInterfaces)), kRowName);
INSTANTIATE_TEST_SUITE_P(Own, FaceFlagTest, testing::ValuesIn(RowsOf(kFlagRows, kOwnInterfaces)), kRowName);
INSTANTIATE_TEST_SUITE_P(Own, FaceCallTest, testing::ValuesIn(RowsOf(kCallRows, kOwnInterfaces)), kCallRowName);

// What a put of `value` carries to the module in its last field.
bool Carries(const emulator::Value& field, double value) {
    // The limits travel in single precision.
    if (field.shape().size == 4) return std::bit_cast<float>(field.as_int32()) == static_cast<float>(value);
    return field.as_real() == value;
}
bool Carries(const emulator::Value& field, LONG value) {
    return field.as_int32() == value;
}
bool Carries(const emulator::Value& field, VARIANT_BOOL value) {
    return field.as_bool() == (value != VARIANT_FALSE);
}

// A driver initialized against an emulated module that keeps every setting it is sent, each property holding
// its row's value.
template <class T>
class ModuleSettingTest : public TracedDriverTest<QUORDmm>, public testing::WithParamInterface<PropertyRow<T>> {
protected:
    void SetUp() override {
        SetErrorInfo(0, nullptr);
        chassis_.emplace().keep_settings();
        ASSERT_EQ(Initialize(Module::kEmulated), S_OK) << TakePublishedError().description;
        PutAll(kDoubleRows);
        PutAll(kLongRows);
        PutAll(kFlagRows);
    }

    const PropertyRow<T>& row() const { return this->GetParam(); }

    template <class U, std::size_t N>
    void PutAll(const PropertyRow<U> (&rows)[N]) {
        for (const PropertyRow<U>& row : rows) {
            ASSERT_EQ(row.facePut(*driver_, row.value), S_OK) << row.name;
        }
    }

    // Put through the interface once more: the put's request carries the value.
    void ExpectThePutCarriesItsValue() {
        ASSERT_EQ(row().facePut(*driver_, row().value), S_OK);
        const std::vector<emulator::Request> requests = chassis_->requests();
        ASSERT_FALSE(requests.empty());
        const emulator::Request& put = requests.back();
        EXPECT_TRUE(put.decoded);
        ASSERT_FALSE(put.fields.empty());
        EXPECT_TRUE(Carries(put.fields.back(), row().value)) << put.fields.back();
    }

    T Get() {
        T value{};
        EXPECT_EQ(row().faceGet(*driver_, &value), S_OK);
        return value;
    }

    // The module refuses the property's get, its reply carrying the value it keeps: the client gets the
    // library's error and the value its wrapper cleared, never the one the refusal carried.
    void ExpectARefusedGetLeavesTheClearedValue() {
        chassis_->clear_requests();
        static_cast<void>(Get());
        ASSERT_EQ(chassis_->requests().size(), 1u);
        const uint32_t get = chassis_->requests().front().opcode;
        const auto setting = std::find_if(kDmmSettings.begin(), kDmmSettings.end(),
                                          [&](const SettingCommands& candidate) { return candidate.get == get; });
        ASSERT_NE(setting, kDmmSettings.end());
        ASSERT_EQ(row().facePut(*driver_, row().value), S_OK);
        const emulator::Value kept = chassis_->requests().back().fields.back();
        chassis_->answer(emulator::DmmChassis::kDmmSlot, get, {.status = kModuleRefuses, .values = {kept}});
        T value = row().value;
        EXPECT_EQ(row().faceGet(*driver_, &value), kLibraryErrorHr);
        EXPECT_EQ(TakePublishedError().description, "QUORDmm: " + ErrorQueue::BuildMessage(kModuleRefuses, {}));
        EXPECT_EQ(value, T{});
    }
};

using ModuleDoubleTest = ModuleSettingTest<double>;
using ModuleLongTest = ModuleSettingTest<LONG>;
using ModuleFlagTest = ModuleSettingTest<VARIANT_BOOL>;

TEST_P(ModuleDoubleTest, ReadsBackWhatWasPut) {
    EXPECT_EQ(Get(), row().value);
    ExpectThePutCarriesItsValue();
}
TEST_P(ModuleLongTest, ReadsBackWhatWasPut) {
    EXPECT_EQ(Get(), row().value);
    ExpectThePutCarriesItsValue();
}
TEST_P(ModuleFlagTest, ReadsBackTrueAsMinusOne) {
    EXPECT_EQ(Get(), VARIANT_TRUE);
    ExpectThePutCarriesItsValue();
}
TEST_P(ModuleDoubleTest, ARefusedGetLeavesTheClearedValue) {
    ExpectARefusedGetLeavesTheClearedValue();
}
TEST_P(ModuleLongTest, ARefusedGetLeavesTheClearedValue) {
    ExpectARefusedGetLeavesTheClearedValue();
}
TEST_P(ModuleFlagTest, ARefusedGetLeavesTheClearedValue) {
    ExpectARefusedGetLeavesTheClearedValue();
}

INSTANTIATE_TEST_SUITE_P(Own, ModuleDoubleTest, testing::ValuesIn(RowsOf(kDoubleRows, kOwnInterfaces)), kRowName);
INSTANTIATE_TEST_SUITE_P(Own, ModuleLongTest, testing::ValuesIn(RowsOf(kLongRows, kOwnInterfaces)), kRowName);
INSTANTIATE_TEST_SUITE_P(Own, ModuleFlagTest, testing::ValuesIn(RowsOf(kFlagRows, kOwnInterfaces)), kRowName);

// The limits travel in single precision: a value reads back as its single-precision neighbour.
class LimitTest : public TracedDriverTest<QUORDmm>, public testing::WithParamInterface<Module> {
protected:
    void SetUp() override {
        SetErrorInfo(0, nullptr);
        if (GetParam() == Module::kEmulated) chassis_.emplace().keep_settings();
        ASSERT_EQ(Initialize(GetParam()), S_OK) << TakePublishedError().description;
    }
};

TEST_P(LimitTest, HighAndLowReadBackInSinglePrecision) {
    const ComRef<IQUORDmmLimit> face = Ask<IQUORDmmLimit>();
    IQUORDmmLimit& limit = *face.get();
    ASSERT_EQ(limit.put_High(0.1), S_OK);
    ASSERT_EQ(limit.put_Low(-0.1), S_OK);
    double high = 0.0;
    double low = 0.0;
    ASSERT_EQ(limit.get_High(&high), S_OK);
    ASSERT_EQ(limit.get_Low(&low), S_OK);
    EXPECT_EQ(high, 0.10000000149011612);
    EXPECT_EQ(low, -0.10000000149011612);
    if (chassis_) {
        const std::vector<emulator::Request> requests = chassis_->requests();
        const auto sent = [&](DmmSetting setting) {
            for (const emulator::Request& request : requests) {
                if (request.opcode == SettingRow(setting).set) return request.arguments;
            }
            return std::vector<uint8_t>{};
        };
        EXPECT_EQ(sent(DmmSetting::kLimitHigh), (std::vector<uint8_t>{0x3D, 0xCC, 0xCC, 0xCD}));
        EXPECT_EQ(sent(DmmSetting::kLimitLow), (std::vector<uint8_t>{0xBD, 0xCC, 0xCC, 0xCD}));
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, LimitTest, testing::Values(Module::kSimulated, Module::kEmulated),
                         [](const auto& info) { return std::string(ModuleName(info.param)); });

// The driver's own implementations of three setters, each recording the value it was handed and its result.
class RecordingDriver : public QUORDmm {
public:
    struct Put {
        std::string member;
        LONG value;
        HRESULT result;
    };

    HRESULT IQUORDmmMultiPoint_put_Count(LONG val) override {
        return Record("put_Count", val, QUORDmm::IQUORDmmMultiPoint_put_Count(val));
    }
    HRESULT IQUORDmmTrigger_put_Source(LONG val) override {
        return Record("put_Source", val, QUORDmm::IQUORDmmTrigger_put_Source(val));
    }
    HRESULT IQUORDmmTemperature_put_TransducerType(LONG val) override {
        return Record("put_TransducerType", val, QUORDmm::IQUORDmmTemperature_put_TransducerType(val));
    }

    std::vector<Put> puts;

private:
    HRESULT Record(const char* member, LONG value, HRESULT result) {
        puts.push_back({member, value, result});
        return result;
    }
};

using UncheckedValueTest = TracedDriverTest<RecordingDriver>;

// Values outside what the module knows reach the implementation as the client gave them, and whatever it
// answers is the client's result.
TEST_F(UncheckedValueTest, ReachTheImplementationUnchanged) {
    const HRESULT count = Ask<IQUORDmmMultiPoint>()->put_Count(-5);
    const HRESULT source = Ask<IQUORDmmTrigger>()->put_Source(4);
    const HRESULT transducer = Ask<IQUORDmmTemperature>()->put_TransducerType(1001);
    const std::vector<RecordingDriver::Put>& puts = driver_->puts;
    ASSERT_EQ(puts.size(), 3u);
    EXPECT_EQ(std::tuple(puts[0].member, puts[0].value, puts[0].result), std::tuple("put_Count", -5, count));
    EXPECT_EQ(std::tuple(puts[1].member, puts[1].value, puts[1].result), std::tuple("put_Source", 4, source));
    EXPECT_EQ(std::tuple(puts[2].member, puts[2].value, puts[2].result),
              std::tuple("put_TransducerType", 1001, transducer));
}

using RtdTest = TracedDriverTest<QUORDmm>;

// Configure traces its two values in their order; the library sets Beta and Delta to 0 with them.
TEST_F(RtdTest, ConfigureTracesAlphaThenResistanceAndClearsBetaAndDelta) {
    const ComRef<IQUORDmmTemperature> temperature = Get(Face<IQUORDmm>(*driver_), &IQUORDmm::get_Temperature);
    const ComRef<IQUORDmmRTD> face = Get(*temperature.get(), &IQUORDmmTemperature::get_RTD);
    IQUORDmmRTD& rtd = *face.get();
    ASSERT_EQ(rtd.put_Beta(0.11), S_OK);
    ASSERT_EQ(rtd.put_Delta(1.49), S_OK);
    ASSERT_EQ(rtd.Configure(0.00385, 100.0), S_OK);
    double beta = -1.0;
    double delta = -1.0;
    ASSERT_EQ(rtd.get_Beta(&beta), S_OK);
    ASSERT_EQ(rtd.get_Delta(&delta), S_OK);
    EXPECT_EQ(beta, 0.0);
    EXPECT_EQ(delta, 0.0);

    const pugi::xml_document document = CloseAndParseTrace();
    std::vector<std::string> configure;
    for (const pugi::xml_node method : document.child("TraceRecords").children("Method")) {
        if (std::string(method.attribute("Name").value()) != "Configure") continue;
        EXPECT_STREQ(method.attribute("Interface").value(), "IQUORDmmRTD");
        for (const pugi::xml_node parameter : method.children("Parameter")) {
            configure.push_back(std::string(parameter.attribute("Name").value()) + " " +
                                parameter.attribute("Direction").value() + " " + parameter.attribute("Value").value());
        }
    }
    EXPECT_EQ(configure, (std::vector<std::string>{"Alpha In 0.00385", "Resistance In 100"}));
}

}  // namespace
