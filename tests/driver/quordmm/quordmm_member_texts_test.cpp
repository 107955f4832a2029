// Texts through the members: a file name outside ASCII reaches the library whole, a null text reaches it as
// the empty text, and a library text comes back as a BSTR, never a null one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "driver/quordmm/member_conversions.h"
#include "member_driver.h"
#include "platform/com/text_conversion.h"
#include "support/temp_folder.h"

namespace {

constexpr HRESULT kDriverMessageHr = static_cast<HRESULT>(0x80044002);

// Frees the BSTRs a test makes.
struct Text {
    explicit Text(const char16_t* text) : value(SysAllocString(text)) {}
    ~Text() { SysFreeString(value); }
    BSTR value;
};

class MemberTextTest : public MemberDriverTest {};

TEST_F(MemberTextTest, LogFileNameOutsideAsciiReachesTheLibraryWhole) {
    TempFolder folder;
    const std::u16string name = Utf16FromUtf8(folder / "Messung \u00B5V \u20AC.log");
    EXPECT_EQ(driver().IQUORDmmPlatform_OpenLogFile(Text(name.c_str()).value, Text(u"w").value), S_OK);
    EXPECT_EQ(driver().IQUORDmmPlatform_CloseLogFile(), S_OK);
    EXPECT_TRUE(std::filesystem::exists(folder / "Messung \u00B5V \u20AC.log"));
}

// The library knows only "w" and "a": the empty mode that a null text becomes is refused.
TEST_F(MemberTextTest, NullAccessModeReachesTheLibraryAsTheEmptyText) {
    TempFolder folder;
    const std::u16string name = Utf16FromUtf8(folder / "null-mode.log");
    EXPECT_EQ(driver().IQUORDmmPlatform_OpenLogFile(Text(name.c_str()).value, nullptr), kDriverMessageHr);
    EXPECT_FALSE(std::filesystem::exists(folder / "null-mode.log"));
}

TEST_F(MemberTextTest, LibraryTextComesBackAsANewBstr) {
    OpenSimulated();
    std::string serial;
    ASSERT_EQ(driver().Library().Platform->get_SerialNumber(&serial), 0);
    BSTR text = nullptr;
    ASSERT_EQ(driver().IQUORDmmPlatform_get_SerialNumber(&text), S_OK);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(detail::NarrowText(text), serial);
    SysFreeString(text);
}

}  // namespace
