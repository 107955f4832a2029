// IQUORDmmMath's FetchCalculation and the calibration members of IQUORDmmCalibration on the driver's own
// implementations: pointers tested in declaration order, in/out values never cleared, dates, coefficients
// and calibration sets in the module's order on the wire, the K2 switch; and neither interface reaching the
// library before Initialize.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "driver/errors/error_object_reader.h"
#include "libquor/errors/error_queue.h"
#include "libquor/libdmm/dmm_codes.h"
#include "member_calls.h"
#include "traced_driver_test.h"

namespace {

using detail::Hr;
using emulator::Value;

constexpr HRESULT kNotInitializedHr = Hr(0x8004701D);
constexpr HRESULT kNullPointerHr = Hr(0x80047058);
constexpr HRESULT kLibraryErrorHr = Hr(0x80044002);
constexpr int32_t kModuleRefuses = static_cast<int32_t>(0x80028006);
constexpr uint8_t kSlot = emulator::DmmChassis::kDmmSlot;

std::string NullPointerText(const std::string& member, const std::string& parameter) {
    return "QUORDmm: Null pointer passed for method '" + member + "', parameter '" + parameter + "'.";
}

class MathTest : public TracedDriverTest<QUORDmm>, public testing::WithParamInterface<Module> {
protected:
    void SetUp() override {
        SetErrorInfo(0, nullptr);
        ASSERT_EQ(Initialize(GetParam()), S_OK) << TakePublishedError().description;
        math_ = Get(Face<IQUORDmm>(*driver_), &IQUORDmm::get_Math);
        if (chassis_) chassis_->clear_requests();
    }

    IQUORDmmMath& math() { return *math_.get(); }

    ComRef<IQUORDmmMath> math_;
};

// The module offers no calculation: the library's "not implemented", with both times set to 0.0 before it
// failed and the result left cleared; nothing goes to the module.
TEST_P(MathTest, FetchCalculationFailsWithTheTimesTheLibraryWrote) {
    double seconds = 1.5;
    double fraction = 0.25;
    double value = 9.0;
    EXPECT_EQ(math().FetchCalculation(1002, &seconds, &fraction, &value), kLibraryErrorHr);
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.description, "QUORDmm: " + ErrorQueue::BuildMessage(codes::kFunctionNotImplemented, {}));
    EXPECT_EQ(error.guid, IID_IQUORDmmMath);
    EXPECT_EQ(seconds, 0.0);
    EXPECT_EQ(fraction, 0.0);
    EXPECT_EQ(value, 0.0);
    if (chassis_) {
        EXPECT_TRUE(chassis_->requests().empty());
    }
}

// TimeSeconds, TimeFraction, val: the first null one is named, whatever follows it; nothing is cleared.
TEST_P(MathTest, FetchCalculationTestsItsPointersInDeclarationOrder) {
    double seconds = 1.5;
    double fraction = 0.25;
    double value = 9.0;
    EXPECT_EQ(math().FetchCalculation(1000, nullptr, nullptr, nullptr), kNullPointerHr);
    EXPECT_EQ(TakePublishedError().description, NullPointerText("FetchCalculation", "TimeSeconds"));
    EXPECT_EQ(math().FetchCalculation(1000, &seconds, nullptr, nullptr), kNullPointerHr);
    EXPECT_EQ(TakePublishedError().description, NullPointerText("FetchCalculation", "TimeFraction"));
    EXPECT_EQ(math().FetchCalculation(1000, &seconds, &fraction, nullptr), kNullPointerHr);
    EXPECT_EQ(TakePublishedError().description, NullPointerText("FetchCalculation", "val"));
    EXPECT_EQ(seconds, 1.5);
    EXPECT_EQ(fraction, 0.25);
    EXPECT_EQ(value, 9.0);
}

INSTANTIATE_TEST_SUITE_P(Modules, MathTest, testing::Values(Module::kSimulated, Module::kEmulated),
                         [](const auto& info) { return std::string(ModuleName(info.param)); });

// A driver against an emulated module that keeps its settings and takes every calibration request.
class CalibrationTest : public TracedDriverTest<QUORDmm> {
protected:
    void SetUp() override {
        SetErrorInfo(0, nullptr);
        emulator::DmmChassis& chassis = chassis_.emplace();
        chassis.keep_settings();
        for (const CommandRow& command :
             {kOpDmmWriteCalDate, kOpDmmWriteCalDueDate, kOpDmmLoadCalData, kOpDmmSaveCalData, kOpDmmWriteCalData}) {
            chassis.answer(kSlot, command.opcode, {});
        }
        ASSERT_EQ(Initialize(Module::kEmulated), S_OK) << TakePublishedError().description;
        calibration_ = Get(Face<IQUORDmm>(*driver_), &IQUORDmm::get_Calibration);
        chassis.clear_requests();
    }

    IQUORDmmCalibration& calibration() { return *calibration_.get(); }

    // The fields of every request of `command` that reached the module.
    std::vector<std::vector<Value>> Sent(const CommandRow& command) const {
        std::vector<std::vector<Value>> sent;
        for (const emulator::Request& request : chassis_->requests()) {
            if (request.opcode == command.opcode) sent.push_back(request.fields);
        }
        return sent;
    }

    ComRef<IQUORDmmCalibration> calibration_;
};

// Day, month and year in the client's order, year first on the wire, both ways.
TEST_F(CalibrationTest, DatesTravelYearFirst) {
    ASSERT_EQ(calibration().WriteDate(16, 12, 2026), S_OK);
    ASSERT_EQ(calibration().WriteDueDate(17, 1, 2027), S_OK);
    EXPECT_EQ(Sent(kOpDmmWriteCalDate),
              (std::vector<std::vector<Value>>{{Value::int32(2026), Value::int32(12), Value::int32(16)}}));
    EXPECT_EQ(Sent(kOpDmmWriteCalDueDate),
              (std::vector<std::vector<Value>>{{Value::int32(2027), Value::int32(1), Value::int32(17)}}));

    chassis_->answer(kSlot, kOpDmmReadCalDate.opcode,
                     {.values = {Value::int32(2025), Value::int32(3), Value::int32(4)}});
    chassis_->answer(kSlot, kOpDmmReadCalDueDate.opcode,
                     {.values = {Value::int32(2028), Value::int32(5), Value::int32(6)}});
    LONG day = 0;
    LONG month = 0;
    LONG year = 0;
    ASSERT_EQ(calibration().ReadDate(&day, &month, &year), S_OK);
    EXPECT_EQ(std::vector<LONG>({day, month, year}), std::vector<LONG>({4, 3, 2025}));
    ASSERT_EQ(calibration().ReadDueDate(&day, &month, &year), S_OK);
    EXPECT_EQ(std::vector<LONG>({day, month, year}), std::vector<LONG>({6, 5, 2028}));
}

// The in/out dates are the caller's until the library hands back a date: a NULL one is named in declaration
// order before anything is sent, and a refused read leaves all three as the caller placed them.
TEST_F(CalibrationTest, DatesAreTheCallersUntilAReadSucceeds) {
    using Member = HRESULT (IQUORDmmCalibration::*)(LONG*, LONG*, LONG*);
    struct Read {
        const char* name;
        Member member;
        const CommandRow& command;
    };
    for (const Read& read : {Read{"ReadDate", &IQUORDmmCalibration::ReadDate, kOpDmmReadCalDate},
                             Read{"ReadDueDate", &IQUORDmmCalibration::ReadDueDate, kOpDmmReadCalDueDate}}) {
        SCOPED_TRACE(read.name);
        LONG day = 5;
        LONG month = 6;
        LONG year = 7;
        EXPECT_EQ((calibration().*read.member)(&day, &month, nullptr), kNullPointerHr);
        EXPECT_EQ(TakePublishedError().description, NullPointerText(read.name, "Year"));
        EXPECT_EQ((calibration().*read.member)(&day, nullptr, nullptr), kNullPointerHr);
        EXPECT_EQ(TakePublishedError().description, NullPointerText(read.name, "Month"));
        EXPECT_TRUE(Sent(read.command).empty());

        chassis_->answer(kSlot, read.command.opcode, emulator::full_reply(read.command.reply, kModuleRefuses));
        EXPECT_EQ((calibration().*read.member)(&day, &month, &year), kLibraryErrorHr);
        EXPECT_EQ(TakePublishedError().description, "QUORDmm: " + ErrorQueue::BuildMessage(kModuleRefuses, {}));
        EXPECT_EQ(std::vector<LONG>({day, month, year}), std::vector<LONG>({5, 6, 7}));
    }
}

// A coefficient is addressed by function, option, item and range and travels in single precision; a
// calibration set goes by its number.
TEST_F(CalibrationTest, CoefficientsAndSetsReachTheModule) {
    ASSERT_EQ(calibration().WriteData(1001, 1002, 1003, 10.0, 1.5), S_OK);
    EXPECT_EQ(Sent(kOpDmmWriteCalData),
              (std::vector<std::vector<Value>>{{Value::int32(1001), Value::int32(1002), Value::int32(1003),
                                                Value::real(10.0), Value::int32(std::bit_cast<int32_t>(1.5F))}}));

    chassis_->answer(kSlot, kOpDmmReadCalData.opcode, {.values = {Value::int32(std::bit_cast<int32_t>(0.1F))}});
    double data = 9.0;
    ASSERT_EQ(calibration().ReadData(1000, 1007, 1014, 0.1, &data), S_OK);
    EXPECT_EQ(data, static_cast<double>(0.1F));
    EXPECT_EQ(Sent(kOpDmmReadCalData), (std::vector<std::vector<Value>>{{Value::int32(1000), Value::int32(1007),
                                                                         Value::int32(1014), Value::real(0.1)}}));

    ASSERT_EQ(calibration().LoadData(3), S_OK);
    ASSERT_EQ(calibration().SaveData(4), S_OK);
    EXPECT_EQ(Sent(kOpDmmLoadCalData), (std::vector<std::vector<Value>>{{Value::int32(3)}}));
    EXPECT_EQ(Sent(kOpDmmSaveCalData), (std::vector<std::vector<Value>>{{Value::int32(4)}}));
}

// The K2 switch goes to the module and comes back from it as VARIANT_TRUE or VARIANT_FALSE.
TEST_F(CalibrationTest, TheK2SwitchReadsBackWhatTheModuleKeeps) {
    for (const VARIANT_BOOL put : {VARIANT_BOOL{1}, VARIANT_FALSE}) {
        ASSERT_EQ(calibration().put_LowFreqACCalBypassK2(put), S_OK);
        VARIANT_BOOL bypass = 2;
        ASSERT_EQ(calibration().get_LowFreqACCalBypassK2(&bypass), S_OK);
        EXPECT_EQ(bypass, put != VARIANT_FALSE ? VARIANT_TRUE : VARIANT_FALSE);
    }
}

// Before Initialize every member of both interfaces is refused by its wrapper: the library, whose log is open
// already, records none of them.
TEST(MathCalibrationBeforeInitializeTest, NoMemberReachesTheLibrary) {
    TempSystemRoot root;
    TempFolder folder;
    DriverObject<QUORDmm> driver;
    const std::string log = folder / "library.log";
    const BstrArgument name(log);
    const BstrArgument mode("w");
    ComRef<IQUORDmmPlatform> platform;
    ASSERT_EQ(Face<IQUORDmm>(*driver).get_Platform(platform.put()), S_OK);
    ASSERT_EQ(platform->OpenLogFile(name.get(), mode.get()), S_OK);
    for (const MemberCall& member : MemberCalls()) {
        const std::string interfaceName = member.row->interfaceName;
        if (interfaceName != "IQUORDmmMath" && interfaceName != "IQUORDmmCalibration") continue;
        SCOPED_TRACE(member.row->memberName);
        CallerVariables variables;
        EXPECT_EQ(member.call(*driver, variables), kNotInitializedHr);
        const PublishedError error = TakePublishedError();
        EXPECT_EQ(error.description, "QUORDmm: A connection to the instrument has not been established.");
        EXPECT_EQ(error.guid, *member.row->iid);
        EXPECT_TRUE(variables.Untouched());
    }
    ASSERT_EQ(platform->CloseLogFile(), S_OK);
    const std::string written = ReadWholeFile(log);
    EXPECT_EQ(written.find("ImpDmmMath"), std::string::npos) << written;
    EXPECT_EQ(written.find("ImpDmmCalibration"), std::string::npos) << written;
}

}  // namespace
