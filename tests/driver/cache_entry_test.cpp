/*
 * Checks how CCacheEntry<BSTR> owns its string: it takes a copy in SetValue, gives a fresh copy in
 * GetValue and drops its own in Invalidate. The fixture compares the number of live BSTRs before
 * and after a test, so a test must free the strings it allocates and those it reads back. Each
 * entry is a local of the test body and is gone before TearDown counts.
 */
#include "driver/cache_entry.h"

#include <gtest/gtest.h>

#include "platform/com/testing.h"

namespace {

// Every test checks that the entry neither leaks nor frees twice.
class CacheEntryTest : public ::testing::Test {
protected:
    void SetUp() override { liveAtStart_ = com_testing::LiveBstrCount(); }
    void TearDown() override { EXPECT_EQ(com_testing::LiveBstrCount(), liveAtStart_); }

    long liveAtStart_ = 0;
};

TEST_F(CacheEntryTest, NewEntryGivesNothingAndLeavesOutputAlone) {
    CCacheEntry<BSTR> entry;
    // The entry's address serves as a non-null marker that is never dereferenced, so an output
    // left alone can be told from one set to null.
    BSTR out = reinterpret_cast<BSTR>(&entry);
    EXPECT_FALSE(entry.IsValid());
    EXPECT_FALSE(entry.GetValue(&out));
    EXPECT_EQ(out, reinterpret_cast<BSTR>(&entry));
}

TEST_F(CacheEntryTest, GetValueGivesAnIndependentCopy) {
    CCacheEntry<BSTR> entry;
    BSTR serial = SysAllocString(u"SN-1234");
    entry.SetValue(serial);
    // Freed before the first read, so the entry can only answer from a copy of its own.
    SysFreeString(serial);

    BSTR out = nullptr;
    ASSERT_TRUE(entry.GetValue(&out));
    EXPECT_EQ(BstrView(out), u"SN-1234");
    // Freeing the first result must not disturb the second read, which has to return another
    // allocation.
    SysFreeString(out);
    ASSERT_TRUE(entry.GetValue(&out));
    EXPECT_EQ(BstrView(out), u"SN-1234");
    SysFreeString(out);
}

TEST_F(CacheEntryTest, NullValueIsValidAndReadsBackNull) {
    CCacheEntry<BSTR> entry;
    entry.SetValue(nullptr);
    BSTR out = SysAllocString(u"x");
    // GetValue overwrites the output without freeing what it held, so the old pointer is kept here
    // for the test to release.
    BSTR previous = out;
    ASSERT_TRUE(entry.GetValue(&out));
    EXPECT_EQ(out, nullptr);
    SysFreeString(previous);
}

TEST_F(CacheEntryTest, SecondSetValueReplacesTheFirst) {
    CCacheEntry<BSTR> entry;
    BSTR first = SysAllocString(u"first");
    BSTR second = SysAllocString(u"second");
    entry.SetValue(first);
    entry.SetValue(second);
    SysFreeString(first);
    SysFreeString(second);
    BSTR out = nullptr;
    ASSERT_TRUE(entry.GetValue(&out));
    EXPECT_EQ(BstrView(out), u"second");
    SysFreeString(out);
}

TEST_F(CacheEntryTest, InvalidateFreesTheValueUntilTheNextSet) {
    CCacheEntry<BSTR> entry;
    BSTR text = SysAllocString(u"v");
    entry.SetValue(text);
    entry.Invalidate();
    BSTR out = nullptr;
    EXPECT_FALSE(entry.GetValue(&out));
    entry.Invalidate();  // twice is harmless
    entry.SetValue(text);
    EXPECT_TRUE(entry.IsValid());
    SysFreeString(text);
}

TEST_F(CacheEntryTest, FailedCopyRaisesOutOfMemoryAndKeepsTheOldValue) {
    CCacheEntry<BSTR> entry;
    BSTR oldText = SysAllocString(u"old");
    BSTR newText = SysAllocString(u"new");
    entry.SetValue(oldText);

    // Armed only after both strings exist and the old value is stored, so the failure hits the
    // copy made inside the next SetValue.
    com_testing::FailNextBstrAllocation();
    try {
        entry.SetValue(newText);
        FAIL() << "no exception";
    } catch (const HResultError& error) {
        EXPECT_EQ(error.hr(), E_OUTOFMEMORY);
    }
    // The old value still being readable means SetValue must obtain the new copy before it lets go
    // of the old one.
    BSTR out = nullptr;
    ASSERT_TRUE(entry.GetValue(&out));
    EXPECT_EQ(BstrView(out), u"old");
    SysFreeString(out);
    SysFreeString(oldText);
    SysFreeString(newText);
}

}  // namespace
