// The named configurations through IQUORDmmConfiguration against an emulated module that holds Bench and Probe:
// names go to the module as the client wrote them (UTF-8 on the wire, NULL as the empty name), the directory and
// the configuration texts come back through Exists, GetFunction, Count and List, and the module's refusals
// reach the client with the library's text.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "driver/errors/error_object_reader.h"
#include "libquor/errors/error_queue.h"
#include "libquor/libdmm/dmm_codes.h"
#include "platform/com/text_conversion.h"
#include "traced_driver_test.h"

namespace {

using detail::Hr;
using emulator::Reply;
using emulator::Request;
using emulator::Value;

constexpr HRESULT kLibraryErrorHr = Hr(0x80044002);
constexpr int32_t kModuleRefuses = static_cast<int32_t>(0x80028006);
constexpr uint8_t kSlot = emulator::DmmChassis::kDmmSlot;
// A name outside ASCII, as UTF-8.
constexpr char kGerman[] =
    "Pr\xC3\xBC"
    "fstand";

Reply Directory(const std::string& names, std::vector<int32_t> ids) {
    return {.values = {Value::int32(static_cast<int32_t>(ids.size())), Value::text(names), Value::int32s(ids)}};
}

class ConfigurationTest : public TracedDriverTest<QUORDmm> {
protected:
    void SetUp() override {
        SetErrorInfo(0, nullptr);
        emulator::DmmChassis& chassis = chassis_.emplace();
        chassis.answer(kSlot, kOpDmmGetConfigurationDirectory.opcode, Directory("Bench,Probe", {7, 9}));
        chassis.handle(kSlot, kOpDmmGetConfigurationText.opcode, [this](const Request& request) {
            const auto document = documents_.find(request.fields.at(0).as_text());
            if (document == documents_.end()) return Reply{.status = kModuleRefuses, .values = {Value::text("")}};
            return Reply{.values = {Value::text(document->second)}};
        });
        for (const CommandRow& command : {kOpDmmLoadConfiguration, kOpDmmSaveConfiguration, kOpDmmDeleteConfiguration,
                                          kOpDmmDeleteAllConfigurations}) {
            chassis.answer(kSlot, command.opcode, {});
        }
        ASSERT_EQ(Initialize(Module::kEmulated), S_OK) << TakePublishedError().description;
        configuration_ = Get(Face<IQUORDmm>(*driver_), &IQUORDmm::get_Configuration);
        chassis.clear_requests();
    }

    IQUORDmmConfiguration& configuration() { return *configuration_.get(); }

    // Exists of a name; nullopt for a NULL name.
    VARIANT_BOOL Exists(const std::optional<std::string>& name, HRESULT expected = S_OK) {
        const BstrArgument text(name.value_or(""));
        VARIANT_BOOL exists = VARIANT_TRUE;
        EXPECT_EQ(configuration().Exists(name ? text.get() : nullptr, &exists), expected);
        return exists;
    }

    void RefuseTheDirectory() {
        chassis_->answer(kSlot, kOpDmmGetConfigurationDirectory.opcode,
                         emulator::full_reply(kOpDmmGetConfigurationDirectory.reply, kModuleRefuses));
    }

    ComRef<IQUORDmmConfiguration> configuration_;
    std::map<std::string, std::string> documents_{
        {"Bench", R"({"Bench": {"Function": "DC Volts", "Transducer Type": "2W RTD"}})"},
        {"Probe", R"({"Probe": {"Function": "4W Ohms", "Transducer Type": "3W RTD"}})"},
    };
};

// Load, Save and Delete send the name as UTF-8 text, a NULL name as the empty one; DeleteAll sends no name.
TEST_F(ConfigurationTest, NamesReachTheModuleAsTheClientWroteThem) {
    using Member = HRESULT (IQUORDmmConfiguration::*)(BSTR);
    const BstrArgument german(kGerman);
    for (const Member member :
         {&IQUORDmmConfiguration::Load, &IQUORDmmConfiguration::Save, &IQUORDmmConfiguration::Delete}) {
        EXPECT_EQ((configuration().*member)(german.get()), S_OK);
        EXPECT_EQ((configuration().*member)(nullptr), S_OK);
    }
    EXPECT_EQ(configuration().DeleteAll(), S_OK);

    std::vector<std::pair<uint32_t, std::vector<Value>>> sent;
    for (const Request& request : chassis_->requests()) sent.emplace_back(request.opcode, request.fields);
    const std::vector<Value> german8{Value::text(kGerman)};
    const std::vector<Value> empty{Value::text("")};
    EXPECT_EQ(sent, (std::vector<std::pair<uint32_t, std::vector<Value>>>{
                        {kOpDmmLoadConfiguration.opcode, german8},
                        {kOpDmmLoadConfiguration.opcode, empty},
                        {kOpDmmSaveConfiguration.opcode, german8},
                        {kOpDmmSaveConfiguration.opcode, empty},
                        {kOpDmmDeleteConfiguration.opcode, german8},
                        {kOpDmmDeleteConfiguration.opcode, empty},
                        {kOpDmmDeleteAllConfigurations.opcode, {}},
                    }));
}

// One name, exactly as the module's directory spells it; a comma does not split it, and NULL is the empty name.
TEST_F(ConfigurationTest, ExistsAnswersForOneExactName) {
    EXPECT_EQ(Exists("Bench"), VARIANT_TRUE);
    EXPECT_EQ(Exists("Probe"), VARIANT_TRUE);
    EXPECT_EQ(Exists("bench"), VARIANT_FALSE);
    EXPECT_EQ(Exists("Bench,Probe"), VARIANT_FALSE);
    EXPECT_EQ(Exists(std::nullopt), VARIANT_FALSE);
    EXPECT_FALSE(TakePublishedError().present);
}

// A directory that cannot be read is that failure, not a missing name; the answer stays cleared.
TEST_F(ConfigurationTest, ExistsFailsWhenTheDirectoryCannotBeRead) {
    RefuseTheDirectory();
    EXPECT_EQ(Exists("Bench", kLibraryErrorHr), VARIANT_FALSE);
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.description, "QUORDmm: " + ErrorQueue::BuildMessage(kModuleRefuses, {}));
    EXPECT_EQ(error.guid, IID_IQUORDmmConfiguration);
}

// The function the configuration's text records; a name the module does not hold fails and leaves it 0.
TEST_F(ConfigurationTest, GetFunctionReadsTheConfigurationsText) {
    const BstrArgument bench("Bench");
    const BstrArgument probe("Probe");
    const BstrArgument absent("Absent");
    LONG function = -1;
    ASSERT_EQ(configuration().GetFunction(bench.get(), &function), S_OK);
    EXPECT_EQ(function, 1);
    ASSERT_EQ(configuration().GetFunction(probe.get(), &function), S_OK);
    EXPECT_EQ(function, 101);
    EXPECT_EQ(configuration().GetFunction(absent.get(), &function), kLibraryErrorHr);
    EXPECT_EQ(function, 0);
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: " + ErrorQueue::BuildMessage(codes::kConfigurationMissing, {}));
}

// Count and List as the module's directory gives them; a name outside ASCII comes back intact, and no
// configuration is an empty list, not a missing one.
TEST_F(ConfigurationTest, CountAndListAsTheModuleSendsThem) {
    const auto list = [this] {
        BSTR text = nullptr;
        EXPECT_EQ(configuration().get_List(&text), S_OK);
        EXPECT_NE(text, nullptr);
        std::string narrow = Utf8FromUtf16(BstrView(text));
        SysFreeString(text);
        return narrow;
    };
    LONG count = -1;
    ASSERT_EQ(configuration().get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(list(), "Bench,Probe");

    chassis_->answer(kSlot, kOpDmmGetConfigurationDirectory.opcode, Directory(std::string(kGerman) + ",Bench", {3, 7}));
    EXPECT_EQ(list(), std::string(kGerman) + ",Bench");
    EXPECT_EQ(Exists(kGerman), VARIANT_TRUE);

    chassis_->answer(kSlot, kOpDmmGetConfigurationDirectory.opcode, Directory("", {}));
    ASSERT_EQ(configuration().get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list(), "");
}

// A failing List leaves nothing for the caller to free.
TEST_F(ConfigurationTest, AFailingListLeavesNull) {
    RefuseTheDirectory();
    BSTR text = SysAllocString(u"the caller's");
    BSTR const callers = text;
    EXPECT_EQ(configuration().get_List(&text), kLibraryErrorHr);
    EXPECT_EQ(text, nullptr);
    SysFreeString(callers);
    LONG count = -1;
    EXPECT_EQ(configuration().get_Count(&count), kLibraryErrorHr);
    EXPECT_EQ(count, 0);
}

}  // namespace
