/*
 * Tests the two-way mapping between enumeration values and instrument command texts, from the
 * single value-and-texts entry up to finding a converter by enumeration name. Entries are gathered
 * into command objects, each made for one model, one family or, with an empty model, as the common
 * fallback. A converter first picks the object for the model it is asked about and then searches
 * only that one. The tests cover both directions, which object wins when several fit, who frees
 * the objects, and which names are known without having a converter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/framework/enum_command_converter.h"
#include "driver/framework/enum_converters.h"
#include "driver/framework/enum_converters_internal.h"
#include "platform/com/hresult_error.h"

namespace {

using Commands = std::vector<std::unique_ptr<CEnumCommand<short>>>;

// Builds a command object with one value and one text, so that the text sent tells which object a
// converter picked.
std::unique_ptr<CEnumCommand<short>> Command(const char* model, short value, const char* text) {
    return std::make_unique<CEnumCommand<short>>(model, std::initializer_list<CEnumCommandEntry>{{value, {text}}});
}

struct ResponseCase {
    const char* name;
    const char* response;
    bool found;
    LONG value;
};

// White space around the digit is ignored, but inside it is not: "1 1" is no match. VARIANT_TRUE
// is -1, so a plain 1 in the result would fail the first row.
const ResponseCase kBoolResponses[] = {
    {"One", "1", true, VARIANT_TRUE},
    {"Zero", "0", true, VARIANT_FALSE},
    {"PaddedWithCrLf", "  1\r\n", true, VARIANT_TRUE},
    {"TabsAround", "\t0\t", true, VARIANT_FALSE},
    {"Unknown", "2", false, 0},
    {"Empty", "", false, 0},
    {"OnlySpace", " \r\n", false, 0},
    {"InnerSpace", "1 1", false, 0},
};

class BoolResponseTest : public testing::TestWithParam<ResponseCase> {};

TEST_P(BoolResponseTest, AnyModelReadsTheResponseThroughTheCommonEntry) {
    const ResponseCase& c = GetParam();
    for (const char* model : {"kz7700-dmm", "unknown-model", ""}) {
        // 12345 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so it shows that a failed
        // lookup leaves the output alone.
        LONG value = 12345;
        EXPECT_EQ(BuildBoolConverter()->CommandToValue(model, c.response, value), c.found) << model;
        EXPECT_EQ(value, c.found ? c.value : 12345) << model;
    }
}

INSTANTIATE_TEST_SUITE_P(Responses, BoolResponseTest, testing::ValuesIn(kBoolResponses),
                         [](const testing::TestParamInfo<ResponseCase>& info) { return info.param.name; });

TEST(BoolConverterTest, SendsOneForBothTrueValuesAndNothingForOthers) {
    const IEnumCommandConverter* converter = BuildBoolConverter();
    // Both calls give the same pointer: callers share one converter object.
    EXPECT_EQ(converter, BuildBoolConverter());
    std::string command = "untouched";
    EXPECT_TRUE(converter->ValueToCommand("kz7700-dmm", 1, command));
    EXPECT_EQ(command, "1");
    // Emptied so that the next check can pass only if the call writes the text again.
    command.clear();
    EXPECT_TRUE(converter->ValueToCommand("kz7700-dmm", VARIANT_TRUE, command));
    EXPECT_EQ(command, "1");
    EXPECT_TRUE(converter->ValueToCommand("", VARIANT_FALSE, command));
    EXPECT_EQ(command, "0");
    command = "untouched";
    EXPECT_FALSE(converter->ValueToCommand("kz7700-dmm", 5, command));
    // 0x10001 is 65537, whose low 16 bits are 1. Cut down to a short before the range check, it
    // would be taken for true.
    EXPECT_FALSE(converter->ValueToCommand("kz7700-dmm", 0x10001, command)) << "no 16-bit wrap-around to 1";
    EXPECT_EQ(command, "untouched");
    EXPECT_EQ(converter->GetMaxCommandLength(), 1);
}

// A model-specific object beats a family-wide one whatever the order they were given in.
class ModelPrecedenceTest : public testing::TestWithParam<bool> {};

TEST_P(ModelPrecedenceTest, ModelEntryWinsOverFamilyEntry) {
    Commands commands;
    commands.push_back(Command("", 1, "ALL"));
    auto family = Command("KZ7700", 1, "FAMILY-WIDE");
    auto model = Command("kz7700-dmm", 1, "MODEL");
    if (GetParam()) {
        commands.push_back(std::move(family));
        commands.push_back(std::move(model));
    } else {
        commands.push_back(std::move(model));
        commands.push_back(std::move(family));
    }
    // The converter takes ownership of the objects, so the list is empty for the test from here
    // on.
    CEnumCommandConverter<short> converter(std::move(commands));

    std::string command;
    ASSERT_TRUE(converter.ValueToCommand("kz7700-dmm", 1, command));
    EXPECT_EQ(command, "MODEL");
    ASSERT_TRUE(converter.ValueToCommand("other", 1, command));
    EXPECT_EQ(command, "ALL");
    LONG value = 0;
    // "ALL" exists only in the fallback object. The model has an object of its own, so the
    // fallback is not searched for it, even when the text is missing there.
    EXPECT_FALSE(converter.CommandToValue("kz7700-dmm", "ALL", value)) << "no mixing of maps";
    // The maximum runs over the objects of all models: "FAMILY-WIDE" has 11 characters, although
    // kz7700-dmm itself is sent "MODEL".
    EXPECT_EQ(converter.GetMaxCommandLength(), 11);
}

INSTANTIATE_TEST_SUITE_P(Orders, ModelPrecedenceTest, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return info.param ? "FamilyFirst" : "ModelFirst";
});

TEST(EnumCommandTest, AllTextsAreAcceptedTheFirstIsSentAndLaterEntriesReplace) {
    // The text "3" stands in two entries. The later one takes it over for reading, so "3" gives 4,
    // while value 3 keeps sending its first text, "THREE", which is also the longest with 5
    // characters.
    CEnumCommand<short> command("", {{3, {"THREE", "3", "III"}}, {4, {"3"}}, {5, {}}});
    EXPECT_EQ(*command.FindCommand(3), "THREE");
    EXPECT_EQ(*command.FindValue("III"), 3);
    EXPECT_EQ(*command.FindValue("3"), 4) << "a later entry takes the text over";
    EXPECT_EQ(*command.FindCommand(5), "") << "a value without texts is sent as the empty text";
    EXPECT_EQ(command.LongestCommand(), 5u);
    EXPECT_EQ(CEnumCommand<short>("", {}).LongestCommand(), 0u);
}

TEST(EnumCommandEntryTest, IndexOutOfRangeRaisesInvalidArgument) {
    CEnumCommandEntry entry(7, {"a", "b"});
    EXPECT_EQ(entry.Count(), 2u);
    EXPECT_EQ(entry.Text(1), "b");
    try {
        (void)entry.Text(2);
        // Reached only if Text(2) returns, as 2 is one past the last valid index of an entry with
        // two texts.
        ADD_FAILURE() << "no exception";
    } catch (const HResultError& error) {
        EXPECT_EQ(error.hr(), E_INVALIDARG);
    }
    EXPECT_EQ(CEnumCommandEntry(1, {}).FirstText(), "");
}

// Counts its destructions, so a test sees whether the map kept or dropped an object.
struct Tracked : CModelBasedType {
    // The counter is held by reference and raised in the destructor, so it must outlive the
    // object.
    Tracked(const char* model, int& deaths) : CModelBasedType(model), deaths_(deaths) {}
    ~Tracked() override { ++deaths_; }
    int& deaths_;
};

TEST(ModelBasedMapTest, ObjectForAnUnknownNameIsDroppedAtOnceOthersLiveWithTheMap) {
    // Declared outside the inner block because the map still counts up here while it is destroyed
    // at the block's end.
    int deaths = 0;
    {
        CModelBasedMap<Tracked> map;
        std::vector<std::unique_ptr<Tracked>> objects;
        objects.push_back(std::make_unique<Tracked>("nobody-knows", deaths));
        objects.push_back(std::make_unique<Tracked>("KZ7700", deaths));
        objects.push_back(std::make_unique<Tracked>("kz7700-dmm", deaths));
        // Same model as the object before it, so this one replaces it in the lookup.
        objects.push_back(std::make_unique<Tracked>("kz7700-dmm", deaths));
        map.Add(std::move(objects));
        // Only "nobody-knows" is gone by now. The replaced object stays owned by the map, so
        // pointers to it remain valid until the map dies, which brings the count to 4.
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(map.Lookup("nobody-knows"), nullptr) << "and no empty-model fallback exists";
        EXPECT_EQ(map.Lookup("kz7700-dmm")->Model(), "kz7700-dmm");
    }
    EXPECT_EQ(deaths, 4) << "a replaced object is still owned and freed with the map";
}

TEST(GetEnumConverterTest, OnlyVariantBoolHasAConverterInAnyCase) {
    EXPECT_EQ(GetEnumConverter("VARIANT_BOOL", nullptr), BuildBoolConverter());
    EXPECT_EQ(GetEnumConverter("variant_bool", nullptr), BuildBoolConverter());
    // This name is in the table of known names but has no builder, so the result is null, as for
    // an unknown name.
    EXPECT_EQ(GetEnumConverter("QUORDmmFunctionEnum", nullptr), nullptr);
    EXPECT_EQ(GetEnumConverter("NoSuchEnum", nullptr), nullptr);
    EXPECT_EQ(GetEnumConverter("", nullptr), nullptr);
}

TEST(GetEnumConverterTest, KnownNamesAreEachEnumerationInFourFormsAfterVariantBool) {
    const auto& names = detail::EnumConverterNames();
    constexpr std::size_t kEnumerations = 24 + 14;
    constexpr std::size_t kForms = 4;
    // 1 + 38 * 4 = 153 names: VARIANT_BOOL, then four forms of each of the 24 driver and 14 class
    // enumerations.
    ASSERT_EQ(names.size(), 1 + kEnumerations * kForms);
    EXPECT_EQ(names[0].name, "VARIANT_BOOL");
    EXPECT_NE(names[0].build, nullptr);
    std::vector<std::string> firstDriver, firstClass, last;
    for (std::size_t i = 0; i < kForms; ++i) {
        firstDriver.push_back(names[1 + i].name);
        // The class enumerations start after the driver ones, at index 1 + 24 * 4 = 97. Bare forms
        // such as "Function" therefore occur twice in the table.
        firstClass.push_back(names[1 + 24 * kForms + i].name);
        last.push_back(names[names.size() - kForms + i].name);
    }
    EXPECT_EQ(firstDriver,
              (std::vector<std::string>{"Function", "QUORDmmFunctionEnum", "QUORDmmFunction", "FunctionEnum"}));
    EXPECT_EQ(firstClass,
              (std::vector<std::string>{"Function", "IviDmmFunctionEnum", "IviDmmFunction", "FunctionEnum"}));
    EXPECT_EQ(last, (std::vector<std::string>{"TriggerDelay", "IviDmmTriggerDelayEnum", "IviDmmTriggerDelay",
                                              "TriggerDelayEnum"}));
    // Index 1 + 23 * 4 + 1 = 94 is the second form of the last driver enumeration.
    EXPECT_EQ(names[1 + 23 * kForms + 1].name, "QUORDmmCalibrationItemEnum");
    for (std::size_t i = 1; i < names.size(); ++i) EXPECT_EQ(names[i].build, nullptr) << names[i].name;
}

}  // namespace
