/*
 * Checks how the DMM looks up the configurations stored in its module. The module sends a
 * directory of names and ids and one JSON document per configuration, and the function and
 * transducer lookups are answered from a map built out of all those documents. The fixture plays
 * the module from a map of texts that a test may edit between calls. Counting the text requests
 * tells a fresh build from an answer out of the cache. Bad directories and documents must end in
 * an error code and leave no partial result to answer from.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dmm_fixture.h"
#include "libquor/libdmm/configuration_document.h"
#include "libquor/libdmm/dmm_codes.h"

namespace {

using emulator::Reply;
using emulator::Request;
using emulator::Value;
using ::testing::ElementsAre;
using ::testing::Pair;

// The three parts are given separately so that a test can make them disagree. The names travel as
// one comma-separated text, and the ids pair with them by position.
Reply Directory(int32_t count, const std::string& names, std::vector<int32_t> ids) {
    return {.values = {Value::int32(count), Value::text(names), Value::int32s(ids)}};
}

// A connected DMM whose module holds the configurations Bench and Probe with their documents.
class ConfigurationTest : public DmmTest {
protected:
    void SetUp() override {
        InitializeLive();
        chassis_.answer(kDmmChannel, kOpDmmGetConfigurationDirectory.opcode, Directory(2, "Bench,Probe", {7, 9}));
        documents_ = {
            {"Bench", R"({"Bench": {"Function": "DC Volts", "Transducer Type": "2W RTD", "Range": "10"}})"},
            {"Probe", R"({"Probe": {"Function": "4W Ohms", "Transducer Type": "3W RTD"}})"},
        };
        // The handler looks in documents_ at each request, so a test can replace a text after
        // SetUp and the next build sees it.
        chassis_.handle(kDmmChannel, kOpDmmGetConfigurationText.opcode, [this](const Request& request) {
            const auto document = documents_.find(request.fields.at(0).as_text());
            // An unknown name is refused by status, with an empty text in the place of the
            // document.
            if (document == documents_.end()) return Reply{.status = kModuleRefuses, .values = {Value::text("")}};
            return Reply{.values = {Value::text(document->second)}};
        });
    }

    // GetTransducerType and List are reached through the implementing class. The cast is
    // unchecked, so Configuration has to be an ImpDmmConfiguration.
    ImpDmmConfiguration& configuration() { return static_cast<ImpDmmConfiguration&>(*dmm_.Configuration); }
    // One build over the fixture's two configurations costs two of these requests, so the total
    // divided by two is the number of builds.
    size_t TextRequests() const { return RequestsFor(kOpDmmGetConfigurationText.opcode).size(); }

    std::map<std::string, std::string> documents_;
};

TEST_F(ConfigurationTest, DirectorySkipsEmptyNamesAndMapsEachToItsId) {
    // Splitting gives "", "A", "", "B", "". The empty pieces are dropped before the ids are
    // paired, which leaves two names for the count of 2 and the ids 7 and 9.
    chassis_.answer(kDmmChannel, kOpDmmGetConfigurationDirectory.opcode, Directory(2, ",A,,B,", {7, 9}));
    EXPECT_TRUE(dmm_.Configuration->Exists("A"));
    EXPECT_THAT(state().configurationDirectory, ElementsAre(Pair("A", 7), Pair("B", 9)));
    // Names match by case and as a whole, so "A,B" is not found although the directory text
    // contains it.
    EXPECT_FALSE(dmm_.Configuration->Exists("a"));
    EXPECT_FALSE(dmm_.Configuration->Exists("A,B"));
}

TEST_F(ConfigurationTest, AnInconsistentDirectoryIsReportedAndLeavesTheMapEmpty) {
    // Two names against three ids: the surplus id makes the whole directory unusable, and not even
    // the pairs that would fit are kept.
    chassis_.answer(kDmmChannel, kOpDmmGetConfigurationDirectory.opcode, Directory(2, "A,B", {7, 9, 11}));
    EXPECT_EQ(ThrownCode([&] { dmm_.Configuration->Exists("A"); }), codes::kConfigurationMapInconsistent);
    EXPECT_TRUE(state().configurationDirectory.empty());
    // Here the names are missing altogether while the count still says 2.
    chassis_.answer(kDmmChannel, kOpDmmGetConfigurationDirectory.opcode,
                    {.values = {Value::int32(2), Value::bytes({}), Value::int32s(std::vector{7, 9})}});
    int32_t count = 0;
    EXPECT_EQ(ThrownCode([&] { dmm_.Configuration->get_Count(&count); }), codes::kConfigurationMapInconsistent);
    // The count the module sent reaches the caller even though the call throws.
    EXPECT_EQ(count, 2);
}

// A failed directory read is that failure, never a missing name.
TEST_F(ConfigurationTest, ExistsReportsAFailedDirectoryRead) {
    chassis_.answer(kDmmChannel, kOpDmmGetConfigurationDirectory.opcode,
                    emulator::full_reply(kOpDmmGetConfigurationDirectory.reply, kModuleRefuses));
    EXPECT_EQ(ThrownCode([&] { dmm_.Configuration->Exists("Bench"); }), kModuleRefuses);
    // An object that was never initialized has to throw as well; returning false would claim that
    // the name had been looked for.
    ImpDmm closed;
    EXPECT_EQ(ThrownCode([&] { closed.Configuration->Exists("Bench"); }), codes::kNotConnected);
}

TEST_F(ConfigurationTest, CountAndListAsTheModuleSentThem) {
    int32_t count = 0;
    // The old content shows that the getter overwrites the string, which matters below where the
    // new list is empty.
    std::string list = "stale";
    ASSERT_EQ(dmm_.Configuration->get_Count(&count), 0);
    ASSERT_EQ(configuration().List.get(&configuration(), &list), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(list, "Bench,Probe");
    chassis_.answer(kDmmChannel, kOpDmmGetConfigurationDirectory.opcode, Directory(0, "", {}));
    ASSERT_EQ(dmm_.Configuration->get_List(&list), 0);
    EXPECT_EQ(list, "");
}

TEST_F(ConfigurationTest, NamesTravelWithTheirTerminatingZero) {
    for (const CommandRow& row : {kOpDmmLoadConfiguration, kOpDmmSaveConfiguration, kOpDmmDeleteConfiguration}) {
        chassis_.answer(kDmmChannel, row.opcode, {});
    }
    ASSERT_EQ(dmm_.Configuration->Load("Bench"), 0);
    ASSERT_EQ(dmm_.Configuration->Save("Bench"), 0);
    ASSERT_EQ(dmm_.Configuration->Delete("Bench"), 0);
    // The exact list also shows that each call sends a single request and that none of them
    // rereads the directory or the documents.
    EXPECT_THAT(Opcodes(), ElementsAre(kOpDmmLoadConfiguration.opcode, kOpDmmSaveConfiguration.opcode,
                                       kOpDmmDeleteConfiguration.opcode));
    for (const Request& request : chassis_.requests()) {
        EXPECT_TRUE(request.decoded);
        EXPECT_EQ(request.fields.at(0), Value::text("Bench"));
    }
}

TEST_F(ConfigurationTest, FunctionAndTransducerFromTheDocuments) {
    EXPECT_EQ(dmm_.Configuration->GetFunction("Bench"), 1);
    EXPECT_EQ(dmm_.Configuration->GetFunction("Probe"), 101);
    EXPECT_EQ(configuration().GetTransducerType("Bench"), 3);
    EXPECT_EQ(configuration().GetTransducerType("Probe"), 1001);
    // One build answered all four.
    EXPECT_EQ(TextRequests(), 2U);
    // A name absent from a good build gets a code of its own, distinct from the one for a
    // directory or document that cannot be used.
    EXPECT_EQ(ThrownCode([&] { dmm_.Configuration->GetFunction("Absent"); }), codes::kConfigurationMissing);
}

TEST_F(ConfigurationTest, TextsOutsideTheTablesAnswerOneWithoutAnError) {
    // The function text differs from the known "DC Volts" just by case and falls back to 1. The
    // transducer type is a number instead of a text, which is an error, but one raised by its own
    // lookup and not by the build.
    documents_["Bench"] = R"({"Bench": {"Function": "dc volts", "Transducer Type": 4}})";
    int32_t function = 0;
    EXPECT_EQ(ThrownCode([&] { function = dmm_.Configuration->GetFunction("Bench"); }), 0);
    // The variable started at 0, so the 1 proves that the call returned normally instead of
    // throwing.
    EXPECT_EQ(function, 1);
    EXPECT_EQ(ThrownCode([&] { configuration().GetTransducerType("Bench"); }), codes::kConfigurationMapInconsistent);
}

TEST_F(ConfigurationTest, ADocumentIsReadByItsReceivedLength) {
    const std::string text = R"({"Bench": {"Function": "AC Volts"}})";
    // The text goes out as raw bytes without a closing zero, so reading up to a terminator would
    // run past its end. Both names get this same document, and the build accepts it.
    chassis_.handle(kDmmChannel, kOpDmmGetConfigurationText.opcode, [&](const Request&) {
        return Reply{.values = {Value::bytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()})}};
    });
    EXPECT_EQ(dmm_.Configuration->GetFunction("Bench"), 2);
}

// Status, count and the closing zero leave the rest of a reply frame to the text.
TEST_F(ConfigurationTest, TheLongestDocumentAReplyCarriesIsRead) {
    constexpr size_t kLongest = kMaxFramePayload - 2 * sizeof(int32_t) - 1;
    const std::string head = R"({"Bench": {"Function": "AC Volts", "Note": ")";
    const std::string tail = R"("}})";
    // The filler sits in a member that no lookup here uses and brings the document to exactly
    // kLongest bytes. The closing braces come last, so losing a single byte would make the JSON
    // malformed.
    documents_["Bench"] = head + std::string(kLongest - head.size() - tail.size(), 'x') + tail;
    EXPECT_EQ(dmm_.Configuration->GetFunction("Bench"), 2);
}

// The configuration's object and its member's arrays make the document as deep as it may be.
TEST_F(ConfigurationTest, ADocumentNestedDownToTheLimitIsRead) {
    // Two objects enclose the arrays, so limit - 2 arrays reach the limit exactly.
    const int arrays = kMaxConfigurationTextDepth - 2;
    documents_["Bench"] =
        R"({"Bench": {"Function": "AC Volts", "Note": )" + std::string(arrays, '[') + std::string(arrays, ']') + "}}";
    EXPECT_EQ(dmm_.Configuration->GetFunction("Bench"), 2);
}

struct BadDocument {
    const char* name;
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const BadDocument& c, std::ostream* out) {
    *out << c.name;
}

// OneLevelTooDeep has two objects around limit - 1 arrays, which is limit + 1 levels. It is the
// counterpart of the document that is read at exactly the limit.
const BadDocument kBadDocuments[] = {
    {"Malformed", R"({"Bench": {"Function": "DC Volts")"},
    {"NotAnObject", R"(["Bench"])"},
    {"Empty", ""},
    {"TooDeep", "{\"Bench\":" + std::string(64, '[') + std::string(64, ']') + "}"},
    {"OneLevelTooDeep", "{\"Bench\": {\"Note\": " + std::string(kMaxConfigurationTextDepth - 1, '[') +
                            std::string(kMaxConfigurationTextDepth - 1, ']') + "}}"},
};

class BadDocumentTest : public ConfigurationTest, public ::testing::WithParamInterface<BadDocument> {};

// The build is dropped, so the next lookup asks the module again rather than answering from a part.
TEST_P(BadDocumentTest, IsReportedAndTheNextLookupBuildsAgain) {
    // The bad text belongs to Probe while the lookup asks for Bench: one unusable document spoils
    // the build for all names.
    documents_["Probe"] = GetParam().text;
    EXPECT_EQ(ThrownCode([&] { dmm_.Configuration->GetFunction("Bench"); }), codes::kConfigurationMapInconsistent);
    documents_["Probe"] = R"({"Probe": {"Function": "Period"}})";
    EXPECT_EQ(dmm_.Configuration->GetFunction("Probe"), 105);
    // The failed build asked for both documents and so did the next one, 2 + 2. An answer from
    // leftovers would have kept the total at 2.
    EXPECT_EQ(TextRequests(), 4U);
}

// The case name becomes part of the test name, so it has to be unique within the table and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Documents, BadDocumentTest, ::testing::ValuesIn(kBadDocuments),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigurationTest, SaveDropsTheDocumentsAndLoadKeepsThem) {
    chassis_.answer(kDmmChannel, kOpDmmLoadConfiguration.opcode, {});
    chassis_.answer(kDmmChannel, kOpDmmSaveConfiguration.opcode, {});
    ASSERT_EQ(dmm_.Configuration->GetFunction("Bench"), 1);
    ASSERT_EQ(dmm_.Configuration->Load("Probe"), 0);
    ASSERT_EQ(dmm_.Configuration->GetFunction("Bench"), 1);
    // Still the two requests of the first build: loading a configuration changes none of the
    // stored documents.
    EXPECT_EQ(TextRequests(), 2U);
    ASSERT_EQ(dmm_.Configuration->Save("Bench"), 0);
    ASSERT_EQ(dmm_.Configuration->GetFunction("Bench"), 1);
    // Saving may change a stored document, so the next lookup fetches both again and the total
    // goes from 2 to 4.
    EXPECT_EQ(TextRequests(), 4U);
}

TEST_F(ConfigurationTest, OpeningTheDmmDropsTheDocuments) {
    ASSERT_EQ(dmm_.Configuration->GetFunction("Bench"), 1);
    ASSERT_EQ(dmm_.Close(), 0);
    // Closed, the documents still answer.
    EXPECT_EQ(dmm_.Configuration->GetFunction("Probe"), 101);
    ASSERT_EQ(dmm_.Initialize(kSimulatedResource, false, false, kSimulated), 0);
    // The simulated session has no readable documents, so this lookup fails; had the live
    // session's documents survived the opening, it would have returned 1.
    EXPECT_EQ(ThrownCode([&] { dmm_.Configuration->GetFunction("Bench"); }), codes::kConfigurationMapInconsistent);
}

TEST_F(DmmTest, SimulatedModuleHasNoConfigurations) {
    InitializeSimulated();
    // Both start values differ from the expected ones, so a getter that wrote nothing would be
    // noticed.
    int32_t count = -1;
    std::string list = "stale";
    ASSERT_EQ(dmm_.Configuration->get_Count(&count), 0);
    ASSERT_EQ(dmm_.Configuration->get_List(&list), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list, "");
    EXPECT_FALSE(dmm_.Configuration->Exists(""));
    // Every lookup builds again and finds the empty document unreadable.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ThrownCode([&] { dmm_.Configuration->GetFunction("Bench"); }), codes::kConfigurationMapInconsistent);
    }
}

}  // namespace
