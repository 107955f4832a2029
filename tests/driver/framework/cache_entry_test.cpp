/*
 * Exercises the BSTR cache entry: a slot that holds one text and hands out copies of it. The
 * fixture compares the number of live BSTRs before and after each test, so what a body allocates
 * must be freed by its end. Set and Get cover the plain store and read; tests about null, failure
 * or pointer identity call SetValue and GetValue themselves.
 */
#include "driver/framework/cache_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/com/testing.h"

namespace {

// Every test checks that the entry neither leaks nor frees twice.
class CacheEntryTest : public ::testing::Test {
protected:
    void SetUp() override { liveAtStart_ = com_testing::LiveBstrCount(); }
    // The entries are locals of the test bodies, so their destructors have run by now and a text
    // they failed to free shows as a surplus.
    void TearDown() override { EXPECT_EQ(com_testing::LiveBstrCount(), liveAtStart_); }

    // Stores a copy of `text` the way the cached getter does: from a BSTR the caller frees after.
    static void Set(CCacheEntry<BSTR>& entry, const char16_t* text) {
        BSTR value = SysAllocString(text);
        entry.SetValue(value);
        SysFreeString(value);
    }

    // The text GetValue hands out; nothing when the entry gives nothing.
    static std::optional<std::u16string> Get(const CCacheEntry<BSTR>& entry) {
        BSTR out = nullptr;
        if (!entry.GetValue(&out)) return std::nullopt;
        std::u16string text(BstrView(out));
        SysFreeString(out);
        return text;
    }

    long liveAtStart_ = 0;
};

TEST_F(CacheEntryTest, NewEntryGivesNothingAndLeavesOutputAlone) {
    CCacheEntry<BSTR> entry;
    // The entry's own address is a non-null marker that is compared but not read through or freed.
    BSTR out = reinterpret_cast<BSTR>(&entry);
    EXPECT_FALSE(entry.IsValid());
    EXPECT_FALSE(entry.GetValue(&out));
    EXPECT_EQ(out, reinterpret_cast<BSTR>(&entry));
}

TEST_F(CacheEntryTest, EachReadGetsAnIndependentCopy) {
    CCacheEntry<BSTR> entry;
    Set(entry, u"SN-1234");
    BSTR first = nullptr;
    BSTR second = nullptr;
    ASSERT_TRUE(entry.GetValue(&first));
    ASSERT_TRUE(entry.GetValue(&second));
    EXPECT_NE(first, second);
    EXPECT_EQ(BstrView(first), u"SN-1234");
    SysFreeString(first);
    // The first copy is already freed here, so an intact second one shows that they share no
    // storage.
    EXPECT_EQ(BstrView(second), u"SN-1234");
    SysFreeString(second);
}

// Validity is kept apart from the pointer: a stored null still makes GetValue return true and
// overwrite the marker.
TEST_F(CacheEntryTest, NullValueIsValidAndReadsBackNull) {
    CCacheEntry<BSTR> entry;
    entry.SetValue(nullptr);
    BSTR out = reinterpret_cast<BSTR>(&entry);
    ASSERT_TRUE(entry.GetValue(&out));
    EXPECT_EQ(out, nullptr);
}

TEST_F(CacheEntryTest, SecondSetValueReplacesTheFirst) {
    CCacheEntry<BSTR> entry;
    Set(entry, u"first");
    Set(entry, u"second");
    EXPECT_EQ(Get(entry), u"second");
}

TEST_F(CacheEntryTest, InvalidateFreesTheValueUntilTheNextSet) {
    CCacheEntry<BSTR> entry;
    Set(entry, u"v");
    entry.Invalidate();
    EXPECT_EQ(Get(entry), std::nullopt);
    entry.Invalidate();  // twice is harmless
    Set(entry, u"w");
    EXPECT_EQ(Get(entry), u"w");
}

TEST_F(CacheEntryTest, FailedCopyRaisesOutOfMemoryAndKeepsTheOldValue) {
    CCacheEntry<BSTR> entry;
    Set(entry, u"old");
    BSTR newText = SysAllocString(u"new");
    // Armed after newText exists, so the allocation that fails is the copy made inside SetValue.
    com_testing::FailNextBstrAllocation();
    try {
        entry.SetValue(newText);
        ADD_FAILURE() << "no exception";
    } catch (const HResultError& error) {
        EXPECT_EQ(error.hr(), E_OUTOFMEMORY);
    }
    SysFreeString(newText);
    EXPECT_EQ(Get(entry), u"old");
}

}  // namespace
