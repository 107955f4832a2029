/*
 * Checks how an error record of the underlying library becomes a driver HRESULT and a published
 * message. MapLibraryError is run on QUORException records with known and unknown codes, and
 * ReportLibraryError is called directly with one table to see its found flag. A code with a row
 * gets the message of that row, and other nonzero codes fall back to the driver message with the
 * library's own text. After each mapping the tests read the thread's error object, which empties
 * the slot for the next check.
 */
#include "driver/errors/library_error_mapping.h"

#include <gtest/gtest.h>

#include "driver/framework/test_driver.h"
#include "driver/framework/test_driver_fixture.h"
#include "error_object_reader.h"
#include "error_slot_test.h"
#include "platform/atl/creator.h"

namespace {

using detail::Hr;

class LibraryErrorTest : public TestDriverTest {};

struct MappingCase {
    const char* name;
    int32_t code;
    const char* message;
    // There are always three slots, and unused ones are empty strings. How many of them reach the
    // message depends on the row of the code: the UnknownOptionValue case fills three, but only
    // 'yes' appears.
    std::array<const char*, 3> inserts;
    HRESULT expected;
    const char* description;
    // A nonzero value also means that the help file must be named; with 0 the file must be empty.
    DWORD helpContext;
};

// A matched code may change on the way: 0x80020001 comes back as 0x80042003, and the table's text
// replaces the library's. Codes without a row, such as 0xBAAD0006 or -1, all come back as
// 0x80044002 with the library's text behind the prefix. If that text is empty, 'QUORDmm: ' loses
// its trailing space in trimming and 'QUORDmm:' remains.
const MappingCase kMappings[] = {
    {"NullPointerWithItsTwoInserts",
     Hr(0x80047058),
     "",
     {"ImpInherentCapabilityDriverOperation::get_Cache", "val", ""},
     Hr(0x80047058),
     "QUORDmm: Null pointer passed for method 'ImpInherentCapabilityDriverOperation::get_Cache', parameter 'val'.",
     0},
    {"InvalidOptionWithThreeInserts",
     Hr(0x80047010),
     "",
     {"cache=maybe", "Initialize", "optionsString"},
     Hr(0x80047010),
     "QUORDmm: Invalid value 'cache=maybe' for method 'Initialize', parameter 'optionsString'.",
     0},
    {"UnknownOptionValueTakesOneInsertOnly",
     Hr(0x8004704C),
     "",
     {"yes", "extra", "more"},
     Hr(0x8004704C),
     "QUORDmm: The 'yes' value in the option string is unknown.",
     0},
    {"MaxTimeExceeded",
     Hr(0x80020001),
     "Max Time Exceeded.",
     {"", "", ""},
     Hr(0x80042003),
     "QUORDmm: Max Time Exceeded",
     200},
    {"TriggerNotSoftware",
     Hr(0x80020002),
     "",
     {"", "", ""},
     Hr(0x80041001),
     "QUORDmm: The trigger source is not set to software trigger.",
     200},
    {"OverRangeWarning", Hr(0x00020001), "", {"", "", ""}, Hr(0x00042001), "QUORDmm: Over Range", 200},
    {"WarningOfTheInherentTableIsNotLookedUp",
     Hr(0x00047065),
     "ID query.",
     {"", "", ""},
     Hr(0x80044002),
     "QUORDmm: ID query.",
     0},
    {"StackCodeKeepsTheLibraryText",
     Hr(0xBAAD0006),
     "Connection refused by peer",
     {"", "", ""},
     Hr(0x80044002),
     "QUORDmm: Connection refused by peer",
     0},
    {"ReturnedPositiveCodeWithoutText", Hr(0x7FFF4001), "", {"", "", ""}, Hr(0x80044002), "QUORDmm:", 0},
    {"MinusOneMatchesNoRow", -1, "Unknown.", {"", "", ""}, Hr(0x80044002), "QUORDmm: Unknown.", 0},
};

class MappingTest : public LibraryErrorTest, public testing::WithParamInterface<MappingCase> {};

TEST_P(MappingTest, GivesTheHresultAndTheMessageOfItsRow) {
    const MappingCase& row = GetParam();
    QUORException record(row.code, row.message);
    for (std::size_t i = 0; i < row.inserts.size(); ++i) record.inserts.values[i] = row.inserts[i];
    EXPECT_EQ(MapLibraryError(*driver_, record), row.expected);
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.description, row.description);
    EXPECT_EQ(error.helpContext, row.helpContext);
    EXPECT_EQ(error.helpFile, row.helpContext != 0 ? "QUORDmm.chm" : "");
}

INSTANTIATE_TEST_SUITE_P(Records, MappingTest, testing::ValuesIn(kMappings),
                         [](const auto& info) { return std::string(info.param.name); });

class InherentRowTest : public LibraryErrorTest, public testing::WithParamInterface<LibraryErrorTable> {};

// Each error code of the inherent table is the HRESULT of the message it names. The table is not asked for
// success and warnings: a warning of it reaches the caller as a driver exception.
TEST_P(InherentRowTest, AnErrorComesBackUnchanged) {
    const int32_t code = GetParam().libraryCode;
    const HRESULT expected = code < 0 ? code : code == 0 ? S_OK : E_QUORDMM_SPECIFIC_DRIVER_EXCEPTION;
    EXPECT_EQ(MapLibraryError(*driver_, QUORException(code, "")), expected);
    // Success publishes nothing, so an error object may be present only for a nonzero code.
    EXPECT_EQ(TakePublishedError().present, code != 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, InherentRowTest, testing::ValuesIn(kInherentLibraryErrors));

TEST_F(LibraryErrorTest, SuccessLeavesTheThreadsErrorObjectAlone) {
    LeaveErrorObject("earlier");
    bool found = false;
    // Success counts as found and must not touch the slot. The text left above is read only at the
    // end, after both functions have run.
    EXPECT_EQ(ReportLibraryError(*driver_, QUORException(), kDmmLibraryErrors, found), S_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(MapLibraryError(*driver_, QUORException()), S_OK);
    EXPECT_EQ(TakePublishedError().description, "earlier");
}

TEST_F(LibraryErrorTest, ARowWithAnImpossibleInsertCountIsAnInvalidValue) {
    // The row maps code 7 to the driver message with four inserts, but a record holds only three.
    // The count itself is then reported as the invalid value '4', and the row still counts as
    // found.
    const LibraryErrorTable table[] = {{7, kMsgDriverMessage, 4}};
    bool found = false;
    EXPECT_EQ(ReportLibraryError(*driver_, QUORException(7, "x"), table, found), Hr(0x80047010));
    EXPECT_TRUE(found);
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: Invalid value '4' for method 'ReportLibraryError', parameter 'library arguments count'.");
    // Code 8 has no row, and the result is S_OK just as for success. Only the flag tells the two
    // apart, so a caller must look at it before using the HRESULT. It was true from the call
    // before, which shows that the function resets it.
    EXPECT_EQ(ReportLibraryError(*driver_, QUORException(8, "x"), table, found), S_OK);
    EXPECT_FALSE(found);
}

}  // namespace
