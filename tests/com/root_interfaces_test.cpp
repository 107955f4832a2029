// The root, AC, Advanced and Frequency interfaces on the driver core: the core's rows through the interfaces,
// what reaches the module on the wire, and values and failures passed through unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/errors/error_object_reader.h"
#include "driver_object.h"
#include "face_walk.h"
#include "support/temp_system_root.h"

namespace {

constexpr HRESULT kDriverMessageHr = static_cast<HRESULT>(0x80044002);
constexpr int32_t kModuleRefuses = static_cast<int32_t>(0x80028006);

const std::initializer_list<const char*> kRootInterfaces = {"IQUORDmm", "IQUORDmmAC", "IQUORDmmAdvanced",
                                                            "IQUORDmmFrequency"};

INSTANTIATE_TEST_SUITE_P(Root, FaceDoubleTest, ::testing::ValuesIn(RowsOf(kDoubleRows, kRootInterfaces)), kRowName);
INSTANTIATE_TEST_SUITE_P(Root, FaceLongTest, ::testing::ValuesIn(RowsOf(kLongRows, kRootInterfaces)), kRowName);
INSTANTIATE_TEST_SUITE_P(Root, FaceCallTest, ::testing::ValuesIn(RowsOf(kCallRows, kRootInterfaces)), kCallRowName);

template <class T, std::size_t N>
const PropertyRow<T>& Row(const PropertyRow<T> (&rows)[N], const std::string& name) {
    for (const PropertyRow<T>& row : rows) {
        if (row.name == name) return row;
    }
    throw std::invalid_argument(name);
}

// The big-endian bytes of a value as the module receives it.
std::vector<uint8_t> Bytes(std::initializer_list<int> bytes) {
    return {bytes.begin(), bytes.end()};
}

struct WireRow {
    std::string property;
    DmmSetting setting;
    // The set request's payload for the row's value.
    std::vector<uint8_t> sent;
};

void PrintTo(const WireRow& row, std::ostream* out) {
    *out << row.property;
}

const WireRow kWireRows[] = {
    {"IQUORDmm_Range", DmmSetting::kRange, Bytes({0x40, 0x24, 0, 0, 0, 0, 0, 0})},
    {"IQUORDmm_Function", DmmSetting::kFunction, Bytes({0, 0, 0, 3})},
    {"IQUORDmmAC_FrequencyMax", DmmSetting::kFrequencyMax, Bytes({0x41, 0x12, 0x4F, 0x80, 0, 0, 0, 0})},
    {"IQUORDmmAdvanced_AutoZero", DmmSetting::kAutoZero, Bytes({0, 0, 0, 2})},
    {"IQUORDmmAdvanced_PowerlineFrequency", DmmSetting::kPowerlineFrequency, Bytes({0x40, 0x4E, 0, 0, 0, 0, 0, 0})},
    {"IQUORDmmFrequency_VoltageRange", DmmSetting::kVoltageRange, Bytes({0x40, 0x59, 0, 0, 0, 0, 0, 0})},
};

class OnTheWireTest : public MemberDriverTest, public ::testing::WithParamInterface<WireRow> {
protected:
    void SetUp() override {
        MemberDriverTest::SetUp();
        OpenLive();
    }

    // The payloads of the requests the module received with `opcode`.
    std::vector<std::vector<uint8_t>> Received(uint32_t opcode) const {
        std::vector<std::vector<uint8_t>> payloads;
        for (const emulator::Request& request : chassis_.requests()) {
            if (request.opcode == opcode) payloads.push_back(request.arguments);
        }
        return payloads;
    }

    // The put of the row's value through its interface.
    HRESULT PutRowValue(const std::string& property) {
        if (property == "IQUORDmm_Function" || property == "IQUORDmmAdvanced_AutoZero") {
            const PropertyRow<LONG>& row = Row(kLongRows, property);
            return row.facePut(driver(), row.value);
        }
        const PropertyRow<double>& row = Row(kDoubleRows, property);
        return row.facePut(driver(), row.value);
    }
};

TEST_P(OnTheWireTest, ThePutThroughTheInterfaceSendsTheRowsValueOnce) {
    const WireRow& row = GetParam();
    chassis_.answer(kDmmChannel, SettingRow(row.setting).set, {});
    chassis_.clear_requests();
    ASSERT_EQ(PutRowValue(row.property), S_OK);
    EXPECT_EQ(Received(SettingRow(row.setting).set), std::vector<std::vector<uint8_t>>{row.sent});
}

INSTANTIATE_TEST_SUITE_P(Root, OnTheWireTest, ::testing::ValuesIn(kWireRows),
                         [](const auto& info) { return info.param.property; });

using RootInterfacesTest = MemberDriverTest;

// A getter whose implementation fails hands the caller what the implementation left: the value the library
// carried with its refusal where the library writes through the caller's pointer, else the wrapper's cleared
// value, never the caller's own.
TEST_F(RootInterfacesTest, AFailedGetLeavesTheClearedValueOrWhatTheImplementationWrote) {
    OpenLive();
    constexpr double kCarried = 7.5;
    for (const DmmSetting setting : {DmmSetting::kRange, DmmSetting::kApertureTime, DmmSetting::kAutoZero}) {
        const emulator::Value carried =
            setting == DmmSetting::kAutoZero ? emulator::Value::int32(2) : emulator::Value::real(kCarried);
        chassis_.answer_once(kDmmChannel, SettingRow(setting).get, {.status = kModuleRefuses, .values = {carried}});
    }
    double range = 9.0;
    EXPECT_EQ(Face<IQUORDmm>(driver()).get_Range(&range), kDriverMessageHr);
    EXPECT_EQ(range, kCarried);
    double aperture = 9.0;
    EXPECT_EQ(Face<IQUORDmmAdvanced>(driver()).get_ApertureTime(&aperture), kDriverMessageHr);
    EXPECT_EQ(aperture, 0.0);
    LONG autoZero = 4711;
    EXPECT_EQ(Face<IQUORDmmAdvanced>(driver()).get_AutoZero(&autoZero), kDriverMessageHr);
    EXPECT_EQ(autoZero, 0);
    EXPECT_EQ(TakePublishedError().guid, IID_IQUORDmmAdvanced);
}

// The wrapper checks no value: a function outside the enumeration reaches the implementation as it was given,
// and the implementation's answer is the caller's.
class FunctionDriver : public QUORDmm {
public:
    using CDriver::initialized_;

    HRESULT IQUORDmm_put_Function(LONG val) override {
        functions.push_back(val);
        return kAnswer;
    }

    static constexpr HRESULT kAnswer = 0x00042001;
    std::vector<LONG> functions;
};

TEST(RootWrapperTest, AnyFunctionValueReachesTheImplementationUnchanged) {
    const TempSystemRoot root;
    DriverObject<FunctionDriver> driver;
    driver->initialized_ = true;
    for (const LONG function : {0, -1, 1001}) {
        EXPECT_EQ(Face<IQUORDmm>(*driver).put_Function(function), FunctionDriver::kAnswer);
    }
    EXPECT_EQ(driver->functions, (std::vector<LONG>{0, -1, 1001}));
}

}  // namespace
