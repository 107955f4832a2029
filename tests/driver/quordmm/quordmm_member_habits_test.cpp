// What a client gets back from the members when the module answers: warnings only from members that keep
// the library's status, errors with the library's own texts, and out values as each way into the library
// leaves them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "driver/errors/error_object_reader.h"
#include "libquor/errors/quor_exception.h"
#include "member_driver.h"

namespace {

constexpr int32_t kOverRangeWarning = 0x00020001;
constexpr HRESULT kOverRangeHr = 0x00042001;
constexpr int32_t kModuleRefuses = static_cast<int32_t>(0x80028006);
constexpr HRESULT kDriverMessageHr = static_cast<HRESULT>(0x80044002);

class MemberHabitTest : public MemberDriverTest {
protected:
    void SetUp() override {
        MemberDriverTest::SetUp();
        OpenLive();
    }

    void AnswerSet(DmmSetting setting, int32_t status) {
        chassis_.answer(kDmmChannel, SettingRow(setting).set, {.status = status});
    }
};

TEST_F(MemberHabitTest, OverRangeWarningReachesTheClientOnlyFromAMemberThatKeepsTheStatus) {
    AnswerSet(DmmSetting::kRange, kOverRangeWarning);
    EXPECT_EQ(driver().IQUORDmm_put_Range(10.0), kOverRangeHr);
    const PublishedError warning = TakePublishedError();
    EXPECT_TRUE(warning.present);
    EXPECT_EQ(warning.description, "QUORDmm: Over Range");

    AnswerSet(DmmSetting::kApertureTime, kOverRangeWarning);
    EXPECT_EQ(driver().IQUORDmmAdvanced_put_ApertureTime(0.1), S_OK);
    EXPECT_FALSE(TakePublishedError().present);
}

TEST_F(MemberHabitTest, ModuleErrorArrivesWithTheLibrarysMessage) {
    AnswerSet(DmmSetting::kRange, kModuleRefuses);
    std::string libraryMessage;
    try {
        static_cast<void>(driver().Library().put_Range(10.0));
    } catch (const QUORException& error) {
        libraryMessage = error.message;
    }
    ASSERT_FALSE(libraryMessage.empty());

    EXPECT_EQ(driver().IQUORDmm_put_Range(10.0), kDriverMessageHr);
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: " + libraryMessage);
}

// The refusal carries a value: the library hands it over, so a pointer given to the library holds it, while a
// value read through the property's record is never copied out.
TEST_F(MemberHabitTest, RefusedGetLeavesWhatTheWayIntoTheLibraryWrote) {
    constexpr double kCarried = 7.5;
    for (const DmmSetting setting : {DmmSetting::kRange, DmmSetting::kApertureTime}) {
        chassis_.answer_once(kDmmChannel, SettingRow(setting).get,
                             {.status = kModuleRefuses, .values = {emulator::Value::real(kCarried)}});
    }
    double range = 0.0;
    EXPECT_EQ(driver().IQUORDmm_get_Range(&range), kDriverMessageHr);
    EXPECT_EQ(range, kCarried);

    double aperture = 0.0;
    EXPECT_EQ(driver().IQUORDmmAdvanced_get_ApertureTime(&aperture), kDriverMessageHr);
    EXPECT_EQ(aperture, 0.0);
}

}  // namespace
