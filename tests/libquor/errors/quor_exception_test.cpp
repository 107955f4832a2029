/*
 * Checks that an error record behaves as a plain value: empty by default, complete after being
 * thrown, caught and assigned, and cleared of its inserts on request.
 */
#include "libquor/errors/quor_exception.h"

#include <gtest/gtest.h>

#include <string>

#include "libquor/errors/status_row.h"

namespace {

using detail::StatusCode;

TEST(QUORException, DefaultRecordMeansNoError) {
    const QUORException record;
    EXPECT_EQ(record.code, 0);
    EXPECT_TRUE(record.message.empty());
    for (const std::string& insert : record.inserts.values) EXPECT_TRUE(insert.empty());
}

// The driver's pattern: a default record, then the caught value copied into it.
TEST(QUORException, CaughtByValueKeepsCodeMessageAndInserts) {
    QUORException record;
    try {
        QUORException thrown{StatusCode(0x80047058), "Null pointer passed for method M, parameter val."};
        thrown.inserts.values[0] = "M";
        thrown.inserts.values[1] = "val";
        throw thrown;
    } catch (QUORException caught) {
        record = caught;
    }
    EXPECT_EQ(record.code, StatusCode(0x80047058));
    EXPECT_EQ(record.message, "Null pointer passed for method M, parameter val.");
    EXPECT_EQ(record.inserts.values[0], "M");
    EXPECT_EQ(record.inserts.values[1], "val");
    // Slots that were never set must arrive empty, so that no stray text can end up in a message.
    for (std::size_t i = 2; i < kErrorInsertCount; ++i) EXPECT_TRUE(record.inserts.values[i].empty());
}

TEST(QUORException, ClearEmptiesEveryInsert) {
    // All five slots are filled, so a slot that Clear() skipped would show up.
    ErrorInserts inserts{{"a", "b", "c", "d", "e"}};
    inserts.Clear();
    for (const std::string& insert : inserts.values) EXPECT_TRUE(insert.empty());
}

}  // namespace
