/*
 * Checks the COM error objects and the per-thread slot that carries one from a failing call to its
 * caller. An object is filled through ICreateErrorInfo, read through IErrorInfo, and passed on
 * with SetErrorInfo and GetErrorInfo. The slot holds its own reference, and reading it moves that
 * reference to the caller. The fixture compares the number of live strings before and after each
 * test, so an object leaked with text in it shows up as a difference.
 */
#include "platform/com/error_info.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/com/testing.h"

namespace {

constexpr GUID kInterface = MakeGuid("47ED5188-A398-11D4-BA58-000064657374");

// A published error object whose description is `text`.
IErrorInfo* MakeError(const char16_t* text) {
    ICreateErrorInfo* create = nullptr;
    EXPECT_EQ(CreateErrorInfo(&create), S_OK);
    EXPECT_EQ(create->SetDescription(text), S_OK);
    IErrorInfo* info = nullptr;
    EXPECT_EQ(create->QueryInterface(&info), S_OK);
    // Both faces share one object, so after this the returned pointer holds the sole reference,
    // and the caller must release it.
    create->Release();
    return info;
}

std::u16string DescriptionOf(IErrorInfo* info) {
    BSTR description = nullptr;
    EXPECT_EQ(info->GetDescription(&description), S_OK);
    // The text is copied before the BSTR is freed. A description that was never set comes back as
    // null and reads as empty text. The caller keeps its reference to info.
    std::u16string text(BstrView(description));
    SysFreeString(description);
    return text;
}

class ErrorInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        IErrorInfo* stale = nullptr;
        // An error left in this thread's slot may own strings. Taking it out before the count is
        // read keeps a later release from upsetting the comparison in TearDown.
        if (GetErrorInfo(0, &stale) == S_OK) stale->Release();
        liveAtStart_ = com_testing::LiveBstrCount();
    }
    void TearDown() override { EXPECT_EQ(com_testing::LiveBstrCount(), liveAtStart_); }

    long liveAtStart_ = 0;
};

TEST_F(ErrorInfoTest, OneObjectHasBothFacesAndKeepsWhatWasSet) {
    ICreateErrorInfo* create = nullptr;
    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    EXPECT_EQ(create->SetGUID(kInterface), S_OK);
    EXPECT_EQ(create->SetSource(u"QUORDmm.QUORDmm.1"), S_OK);
    EXPECT_EQ(create->SetHelpFile(u"QUORDmm.chm"), S_OK);
    EXPECT_EQ(create->SetHelpContext(200), S_OK);
    IErrorInfo* info = nullptr;
    ASSERT_EQ(create->QueryInterface(&info), S_OK);

    IUnknown* fromCreate = nullptr;
    IUnknown* fromInfo = nullptr;
    create->QueryInterface(&fromCreate);
    info->QueryInterface(&fromInfo);
    // COM identity: asking either face for IUnknown must give the same pointer.
    EXPECT_EQ(fromCreate, fromInfo);
    fromCreate->Release();
    fromInfo->Release();

    GUID guid{};
    DWORD context = 0;
    BSTR source = nullptr;
    BSTR helpFile = nullptr;
    // Starts as a non-null value, so the null check below proves that the getter wrote to it.
    BSTR description = reinterpret_cast<BSTR>(&guid);
    EXPECT_EQ(info->GetGUID(&guid), S_OK);
    EXPECT_EQ(info->GetHelpContext(&context), S_OK);
    EXPECT_EQ(info->GetSource(&source), S_OK);
    EXPECT_EQ(info->GetHelpFile(&helpFile), S_OK);
    EXPECT_EQ(info->GetDescription(&description), S_OK);
    EXPECT_EQ(guid, kInterface);
    EXPECT_EQ(context, 200u);
    EXPECT_EQ(BstrView(source), u"QUORDmm.QUORDmm.1");
    EXPECT_EQ(BstrView(helpFile), u"QUORDmm.chm");
    EXPECT_EQ(description, nullptr);  // never set
    SysFreeString(source);
    SysFreeString(helpFile);
    create->Release();
    info->Release();
}

TEST_F(ErrorInfoTest, GetHandsTheObjectOverAndEmptiesTheSlot) {
    IErrorInfo* first = MakeError(u"first");
    IErrorInfo* second = MakeError(u"second");
    EXPECT_EQ(SetErrorInfo(0, first), S_OK);
    EXPECT_EQ(SetErrorInfo(0, second), S_OK);  // replaces
    // The slot keeps the second object alive after both local references are gone. The first,
    // already replaced, goes with this release.
    first->Release();
    second->Release();

    IErrorInfo* taken = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &taken), S_OK);
    EXPECT_EQ(DescriptionOf(taken), u"second");
    taken->Release();
    // The read above emptied the slot, so a second read finds nothing and sets the pointer to
    // null.
    EXPECT_EQ(GetErrorInfo(0, &taken), S_FALSE);
    EXPECT_EQ(taken, nullptr);

    IErrorInfo* cleared = MakeError(u"cleared");
    EXPECT_EQ(SetErrorInfo(0, cleared), S_OK);
    cleared->Release();
    // Setting null clears the slot and gives up the reference it held.
    EXPECT_EQ(SetErrorInfo(0, nullptr), S_OK);
    EXPECT_EQ(GetErrorInfo(0, &taken), S_FALSE);
}

TEST_F(ErrorInfoTest, EachThreadHasItsOwnObjectAndGivesItBackAtExit) {
    IErrorInfo* mine = MakeError(u"main");
    SetErrorInfo(0, mine);
    mine->Release();

    std::u16string seenOnOther;
    HRESULT otherBefore = S_OK;
    std::thread other([&] {
        IErrorInfo* taken = nullptr;
        // The main thread's error is already set at this point, so S_FALSE here shows that the
        // slot is not shared.
        otherBefore = GetErrorInfo(0, &taken);
        IErrorInfo* left = MakeError(u"left behind");
        SetErrorInfo(0, left);
        left->Release();
        ASSERT_EQ(GetErrorInfo(0, &taken), S_OK);
        seenOnOther = DescriptionOf(taken);
        // The read took the object out of the slot, so it must be set again for the thread to end
        // with one in place.
        SetErrorInfo(0, taken);  // still set when the thread ends
        taken->Release();
    });
    other.join();
    EXPECT_EQ(otherBefore, S_FALSE);
    EXPECT_EQ(seenOnOther, u"left behind");

    IErrorInfo* taken = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &taken), S_OK);
    EXPECT_EQ(DescriptionOf(taken), u"main");
    taken->Release();
    // TearDown's count shows that the other thread's object was freed with the thread.
}

TEST_F(ErrorInfoTest, RefusesBadArgumentsAndReportsAllocationFailure) {
    EXPECT_EQ(CreateErrorInfo(nullptr), E_POINTER);
    EXPECT_EQ(GetErrorInfo(0, nullptr), E_POINTER);
    // The first parameter is reserved and must be zero.
    EXPECT_EQ(SetErrorInfo(1, nullptr), E_INVALIDARG);

    com_testing::FailNextErrorObjectAllocation();
    // A non-null start shows that the failed creation clears the pointer.
    ICreateErrorInfo* create = reinterpret_cast<ICreateErrorInfo*>(&create);
    EXPECT_EQ(CreateErrorInfo(&create), E_OUTOFMEMORY);
    EXPECT_EQ(create, nullptr);

    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    EXPECT_EQ(create->SetDescription(u"kept"), S_OK);
    com_testing::FailNextBstrAllocation();
    // The failed copy must leave the old description in place, which the read below confirms.
    EXPECT_EQ(create->SetDescription(u"lost"), E_OUTOFMEMORY);
    IErrorInfo* info = nullptr;
    create->QueryInterface(&info);
    EXPECT_EQ(DescriptionOf(info), u"kept");
    info->Release();
    create->Release();
}

}  // namespace
