// A client that knows only the IviDmm class: it makes the driver object for IIviDmm and reaches everything else
// through the interfaces IIviDmm and its sub-interfaces hand out. Initialize, Configure, the trigger and
// multipoint Configure, ReadMultiPoint and Close, simulated and against an emulated chassis.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "driver/errors/error_object_reader.h"
#include "driver/quordmm/quordmm.h"
#include "driver/trace/trace_fixture.h"
#include "emulator/dmm_commands.h"
#include "emulator/module_emulator.h"
#include "emulator/reading_fifo.h"
#include "emulator/system_commands.h"
#include "libquor/inherent/identity_commands.h"
#include "libquor/libdmm/imp_dmm_measurement.h"
#include "libquor/libdmm/imp_dmm_platform.h"
#include "platform/atl/creator.h"
#include "platform/com/com_ref.h"
#include "platform/com/safearray.h"
#include "support/bstr_argument.h"

namespace {

using detail::Hr;

constexpr LONG kDCVolts = 1;
constexpr LONG kExternal = 2;
constexpr LONG kInterval = 10;
constexpr LONG kTriggerCount = 2;
constexpr LONG kSampleCount = 5;

std::vector<double> Elements(SAFEARRAY* array) {
    std::vector<double> values;
    if (array == nullptr) return values;
    LONG upper = -1;
    EXPECT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
    for (LONG i = 0; i <= upper; ++i) {
        double value = 0.0;
        EXPECT_EQ(SafeArrayGetElement(array, &i, &value), S_OK);
        values.push_back(value);
    }
    return values;
}

// The top-level records of a trace, as "interface.member" with the records inside each after a ">".
std::vector<std::string> Records(const pugi::xml_document& document) {
    std::vector<std::string> records;
    for (const pugi::xml_node outer : document.child("TraceRecords").children("Method")) {
        std::string record = std::string(outer.attribute("Interface").value()) + "." + outer.attribute("Name").value();
        for (const pugi::xml_node inner : outer.children("Method")) {
            record += std::string(" > ") + inner.attribute("Interface").value() + "." + inner.attribute("Name").value();
        }
        records.push_back(record);
    }
    return records;
}

class ClassClientTest : public trace_test::TraceEnvironment {
protected:
    void SetUp() override {
        SetErrorInfo(0, nullptr);
        ASSERT_EQ(CComCreator<QUORDmm>::CreateInstance(nullptr, IID_IIviDmm, dmm_.putVoid()), S_OK);
    }
    void TearDown() override { SetErrorInfo(0, nullptr); }

    // The session, as far as the class reaches: everything between Initialize and Close, the multipoint read
    // into the caller's variable, which held an array of the caller's own before.
    std::vector<double> ConfigureAndRead(VARIANT_BOOL reset, const std::string& resource, const std::string& options) {
        const BstrArgument resourceName(resource);
        const BstrArgument optionString(options);
        EXPECT_EQ(dmm_->Initialize(resourceName.get(), VARIANT_FALSE, reset, optionString.get()), S_OK)
            << TakePublishedError().description;

        EXPECT_EQ(dmm_->Configure(kDCVolts, 10.0, 0.001), S_OK);
        ComRef<IIviDmmTrigger> trigger;
        EXPECT_EQ(dmm_->get_Trigger(trigger.put()), S_OK);
        EXPECT_EQ(trigger->Configure(kExternal, 0.01), S_OK);
        ComRef<IIviDmmMultiPoint> multiPoint;
        EXPECT_EQ(trigger->get_MultiPoint(multiPoint.put()), S_OK);
        EXPECT_EQ(multiPoint->Configure(kTriggerCount, kSampleCount, kInterval, 0.001), S_OK);

        ComRef<IIviDmmMeasurement> measurement;
        EXPECT_EQ(dmm_->get_Measurement(measurement.put()), S_OK);
        SAFEARRAY* const callers = SafeArrayCreateVector(VT_R8, 0, 3);
        SAFEARRAY* readings = callers;
        EXPECT_EQ(measurement->ReadMultiPoint(1000, &readings), S_OK) << TakePublishedError().description;
        EXPECT_NE(readings, callers);
        std::vector<double> values = Elements(readings);
        SafeArrayDestroy(readings);
        SafeArrayDestroy(callers);

        EXPECT_EQ(dmm_->Close(), S_OK);
        return values;
    }

    ComRef<IIviDmm> dmm_;
};

// The IIviDriver members reached through IIviDmm report and trace as IIviDriver members; every class call
// leaves its record with the driver's own record inside.
TEST_F(ClassClientTest, DrivesASimulatedDmmThroughTheClassInterfacesAlone) {
    const BstrArgument resource("TCPIP0::127.0.0.2::INSTR");
    const BstrArgument refused("Simulate=True, Cache=maybe");
    EXPECT_EQ(dmm_->Initialize(resource.get(), VARIANT_FALSE, VARIANT_FALSE, refused.get()), Hr(0x8004704C));
    EXPECT_EQ(TakePublishedError().guid, IID_IIviDriver);

    const std::string trace = folder_ / "client";
    const std::vector<double> readings = ConfigureAndRead(VARIANT_TRUE, "TCPIP0::127.0.0.2::INSTR",
                                                          "Simulate=True, DriverSetup=Trace=true, TraceName=" + trace);
    EXPECT_EQ(readings.size(), static_cast<std::size_t>(kTriggerCount * kSampleCount));

    EXPECT_EQ(dmm_->Close(), Hr(0x8004701D));
    EXPECT_EQ(TakePublishedError().guid, IID_IIviDriver);
    // Initialize opened the trace while it ran, so its own record is missing; the Reset it asked for is there.
    EXPECT_EQ(Records(Parse(trace + ".xml")),
              (std::vector<std::string>{
                  "IIviDriverUtility.Reset",
                  "IIviDmm.Configure > IQUORDmm.Configure",
                  "IIviDmm.get_Trigger",
                  "IIviDmmTrigger.Configure > IQUORDmmTrigger.Configure",
                  "IIviDmmTrigger.get_MultiPoint",
                  "IIviDmmMultiPoint.Configure > IQUORDmmMultiPoint.Configure",
                  "IIviDmm.get_Measurement",
                  "IIviDmmMeasurement.ReadMultiPoint > IQUORDmmMeasurement.ReadMultiPoint",
                  "IIviDriver.Close",
              }));
}

constexpr uint8_t kDmmSlot = 3;

// The chassis answers the opening of slot 3 and the read-back of its settings, takes every setting it is sent,
// reports the multipoint counts the client configures, starts a measurement when asked and hands out the
// readings waiting in its FIFO.
class EmulatedClassClientTest : public ClassClientTest {
protected:
    EmulatedClassClientTest() {
        chassis_.answer(kDmmSlot, kOpSlotOpen.opcode, {});
        for (const SettingCommands& row : kDmmSettings) {
            chassis_.answer(kDmmSlot, row.get, emulator::full_reply(row.reply, 0));
            if (row.set != SettingCommands::kNoSetter) chassis_.answer(kDmmSlot, row.set, {});
        }
        chassis_.answer(kDmmSlot, SettingRow(DmmSetting::kInput).get,
                        {.values = {emulator::Value::int32(ImpDmmMeasurement::kInputInternal)}});
        chassis_.answer(kDmmSlot, SettingRow(DmmSetting::kMultiPointCount).get,
                        {.values = {emulator::Value::int32(kTriggerCount)}});
        chassis_.answer(kDmmSlot, SettingRow(DmmSetting::kSampleCount).get,
                        {.values = {emulator::Value::int32(kSampleCount)}});
        chassis_.answer(kDmmSlot, SettingRow(DmmSetting::kState).get,
                        {.values = {emulator::Value::int32(ImpDmmPlatform::kStateIdle)}});
        chassis_.answer(kDmmSlot, kOpGetSlotIdentity.opcode,
                        {.values = {emulator::Value::text("KZ7700 slot 3"), emulator::Value::text("kz7700-dmm")}});
        chassis_.answer(0, kOpGetFirmwareRevision.opcode, {.values = {emulator::Value::text("fw 1.2")}});
        chassis_.answer(kDmmSlot, kOpDmmInitiate.opcode, {});
        fifo_.serve(chassis_, kDmmSlot);
    }

    // The values of the set requests of one setting that reached the chassis, in order.
    std::vector<emulator::Value> Sent(DmmSetting setting) const {
        std::vector<emulator::Value> values;
        for (const emulator::Request& request : chassis_.requests()) {
            if (request.opcode == SettingRow(setting).set) values.push_back(request.fields.back());
        }
        return values;
    }

    emulator::ModuleEmulator chassis_{emulator::kDmmCommandRows};
    emulator::ReadingFifo fifo_;
};

TEST_F(EmulatedClassClientTest, DrivesTheModuleThroughTheClassInterfacesAlone) {
    std::vector<double> waiting;
    for (int i = 0; i < kTriggerCount * kSampleCount; ++i) waiting.push_back(i + 0.5);
    fifo_.push(waiting);

    EXPECT_EQ(ConfigureAndRead(VARIANT_FALSE, "TCPIP0::" + chassis_.host() + "::INSTR", "DriverSetup=Slots=(3)"),
              waiting);
    EXPECT_EQ(Sent(DmmSetting::kFunction), std::vector{emulator::Value::int32(kDCVolts)});
    EXPECT_EQ(Sent(DmmSetting::kTriggerSource), std::vector{emulator::Value::int32(kExternal)});
    EXPECT_EQ(Sent(DmmSetting::kMultiPointCount), std::vector{emulator::Value::int32(kTriggerCount)});
    EXPECT_EQ(Sent(DmmSetting::kSampleTrigger), std::vector{emulator::Value::int32(kInterval)});
}

}  // namespace
