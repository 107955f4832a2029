/*
 * Compares the driver's message table with a second copy written out by hand. Rows are looked up
 * by id through FindMessageRow, so the order of the production table does not matter, and text,
 * HRESULT and help context are compared one by one. Further tests cover ids that have no row and
 * the numeric values of the driver's own error codes. A deliberate change to a message has to be
 * made in both tables.
 */
#include "driver/resources/message_table.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct ExpectedMessage {
    uint32_t id;
    const char* text;
    // Held as unsigned bits because codes such as 0x80047000 have the top bit set and would be
    // negative as an HRESULT.
    uint32_t hr;
    // 0 stands for a message without a help topic.
    DWORD helpContext;
};

// The published table, written out independently of the production table so that a slip in either shows.
const ExpectedMessage kPublished[] = {
    {0x01, "QUORDmm: Success.", 0x00000000, 0},
    {0x02, "QUORDmm: Unrecoverable failure.", 0x80047000, 0},
    {0x03, "QUORDmm: Instrument error detected.  Use ErrorQuery() to determine error(s).", 0x80047001, 0},
    {0x04, "QUORDmm: Cannot open file.", 0x80047002, 0},
    {0x05, "QUORDmm: Error reading file.", 0x80047003, 0},
    {0x06, "QUORDmm: Error writing file.", 0x80047004, 0},
    {0x07, "QUORDmm: The path name is invalid.", 0x8004700B, 0},
    {0x08, "QUORDmm: Invalid value '%1' for method '%2', parameter '%3'.", 0x80047010, 0},
    {0x09, "QUORDmm: Does not support this class-compliant feature: method '%1'.", 0x80047011, 0},
    {0x0A, "QUORDmm: Does not support this class-compliant feature: property '%1'.", 0x80047012, 0},
    {0x0B,
     "QUORDmm: Does not support this class-compliant feature: Enumeration value '%1' passed as the value for "
     "parameter '%2' in method '%3'.",
     0x80047013, 0},
    {0x0C, "QUORDmm: A connection to the instrument has not been established.", 0x8004701D, 0},
    {0x0D, "QUORDmm: Unknown channel name.", 0x80047020, 0},
    {0x0E, "QUORDmm: Too many files are opened.", 0x80047023, 0},
    {0x0F, "QUORDmm: A channel name is required.", 0x80047044, 0},
    {0x10, "QUORDmm: The option string is missing an option name.", 0x80047049, 0},
    {0x11, "QUORDmm: The option string is missing an option value.", 0x8004704A, 0},
    {0x12, "QUORDmm: The '%1' name in the option string is unknown.", 0x8004704B, 0},
    {0x13, "QUORDmm: The '%1' value in the option string is unknown.", 0x8004704C, 0},
    {0x14, "QUORDmm: Could not allocate necessary memory.", 0x80047056, 0},
    {0x15, "QUORDmm: Operation in progress.", 0x80047057, 0},
    {0x16, "QUORDmm: Null pointer passed for method '%1', parameter '%2'.", 0x80047058, 0},
    {0x17, "QUORDmm: Unexpected response from the instrument.", 0x80047059, 0},
    {0x18, "QUORDmm: File not found.", 0x8004705B, 0},
    {0x19, "QUORDmm: Invalid file format.", 0x8004705C, 0},
    {0x1A, "QUORDmm: The instrument status is not available.", 0x8004705D, 0},
    {0x1B, "QUORDmm: Instrument ID query failed.", 0x8004705E, 0},
    {0x1C, "QUORDmm: Instrument reset failed.", 0x8004705F, 0},
    {0x1D, "QUORDmm: Unknown resource.", 0x80047060, 0},
    {0x1E, "QUORDmm: The driver is already initialized.", 0x80047061, 0},
    {0x1F, "QUORDmm: The simulation state cannot be changed.", 0x80047062, 0},
    {0x20, "QUORDmm: The number of levels in the selector is not valid for the '%1' repeated capability.", 0x80047063,
     0},
    {0x21, "QUORDmm: The range '%1' is not valid for the repeated capability '%2'.", 0x80047064, 0},
    {0x22, "QUORDmm: Unknown name in selector.", 0x80047065, 0},
    {0x23, "QUORDmm: The repeated capability selector is badly-formed.", 0x80047066, 0},
    {0x24, "QUORDmm: Unknown physical repeated capability selector.", 0x80047067, 0},
    {0x25, "QUORDmm: ID Query is not supported by this instrument.", 0x00047065, 0},
    {0x26, "QUORDmm: Reset is not supported by this instrument.", 0x00047066, 0},
    {0x27, "QUORDmm: Self test is not supported by this instrument.", 0x00047067, 0},
    {0x28, "QUORDmm: Error query is not supported by this instrument.", 0x00047068, 0},
    {0x29, "QUORDmm: Firmware revision query is not supported by this instrument.", 0x00047069, 0},
    {0x2D, "QUORDmm: IO error: %1.", 0x80044214, 0},
    {0x2E, "QUORDmm: IO timeout error: %1.", 0x80044215, 0},
    {0x2F, "QUORDmm: Instrument model does not support this feature: %1.", 0x80044216, 0},
    {0x30, "QUORDmm: Error in call to wrapped driver: ViStatus = %1.", 0x80044218, 0},
    {0x31,
     "QUORDmm: The DMM's configuration for %1 has the value %2 - there is no class compliant representation for it.",
     0x80044001, 0},
    {0x32, "QUORDmm: %1", 0x80044002, 0},
    {0x33, "QUORDmm: The trigger source is not set to software trigger.", 0x80041001, 200},
    {0x34, "QUORDmm: Max Time Exceeded", 0x80042003, 200},
    {0x35, "QUORDmm: Over Range", 0x00042001, 200},
};

TEST(MessageTableTest, MatchesThePublishedTable) {
    // Equal sizes close the gap that the loop leaves. The loop shows that each expected id has a
    // row, and since the ids here are distinct, an equal count rules out an extra row in the
    // production table.
    ASSERT_EQ(std::size(kPublished), kMessageTable.size());
    for (const ExpectedMessage& expected : kPublished) {
        const MessageTableRow* row = FindMessageRow(expected.id);
        // Must stop the test, because the checks below dereference the row. The id is printed in
        // hexadecimal, as it is written in the table above.
        ASSERT_NE(row, nullptr) << std::hex << expected.id;
        EXPECT_EQ(row->text, expected.text) << std::hex << expected.id;
        // All 32 bits have to match. Messages 0x22 and 0x25 have the codes 0x80047065 and
        // 0x00047065, which differ only in the top bit that separates an error from a warning.
        EXPECT_EQ(static_cast<uint32_t>(row->hr), expected.hr) << std::hex << expected.id;
        EXPECT_EQ(row->helpContext, expected.helpContext) << std::hex << expected.id;
    }
}

TEST(MessageTableTest, IdsOutsideTheTableAreMissing) {
    // The ids probe the edges: 0x00 lies before the first row, 0x2A to 0x2C fill the gap between
    // 0x29 and 0x2D, 0x36 is one past the last row and 0xFFFF is far outside. A lookup that used
    // the id as an index would go wrong in the gap. A failure prints the id in decimal, so 0x2A
    // appears as 42.
    for (uint32_t id : {0x00u, 0x2Au, 0x2Bu, 0x2Cu, 0x36u, 0xFFFFu}) EXPECT_EQ(FindMessageRow(id), nullptr) << id;
}

TEST(MessageTableTest, ErrorCodesEnumHasThePublishedValues) {
    // Each enumerator is paired with its literal value. Callers compare against these numbers, so
    // renumbering the enum must fail here even if the message table was changed along with it.
    const std::map<HRESULT, uint32_t> codes{
        {E_QUORDMM_IO_GENERAL, 0x80044214},
        {E_QUORDMM_IO_TIMEOUT, 0x80044215},
        {E_QUORDMM_MODEL_NOT_SUPPORTED, 0x80044216},
        {E_QUORDMM_WRAPPED_DRIVER_ERROR, 0x80044218},
        {E_QUORDMM_NO_IVI_REPRESENTATION, 0x80044001},
        {E_QUORDMM_SPECIFIC_DRIVER_EXCEPTION, 0x80044002},
    };
    // The cast compares bit patterns, since the enumerators are negative as HRESULTs while the
    // literals are unsigned.
    for (const auto& [code, bits] : codes) EXPECT_EQ(static_cast<uint32_t>(code), bits);
}

}  // namespace
