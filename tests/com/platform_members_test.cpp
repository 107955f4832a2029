// IQUORDmmPlatform: the library's text log, opened and closed whether the driver is initialized or not, the
// access modes the library takes and the ones it refuses with its own text, one log at a time, a log that
// outlives Close and sees the next Initialize; and the serial number kept in the attribute cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "driver/errors/error_object_reader.h"
#include "libquor/errors/error_queue.h"
#include "libquor/errors/library_codes.h"
#include "platform/com/text_conversion.h"
#include "support/temp_folder.h"
#include "traced_driver_test.h"

namespace {

using detail::Hr;

constexpr HRESULT kLibraryErrorHr = Hr(0x80044002);
constexpr HRESULT kCannotOpenFileHr = Hr(0x80047002);
constexpr char kEarlier[] = "a line from before\n";

std::string LibraryText(int32_t code) {
    return "QUORDmm: " + ErrorQueue::BuildMessage(code, {});
}

// A driver object that has not been initialized; the trace stays off until a test initializes it.
class PlatformTest : public TracedDriverTest<QUORDmm> {
protected:
    void SetUp() override {
        SetErrorInfo(0, nullptr);
        platform_ = Get(Face<IQUORDmm>(*driver_), &IQUORDmm::get_Platform);
    }

    IQUORDmmPlatform& platform() { return *platform_.get(); }
    HRESULT Open(const std::string& file, const std::string& mode) {
        const BstrArgument name(file);
        const BstrArgument access(mode);
        return platform().OpenLogFile(name.get(), access.get());
    }

    std::string log_ = folder_ / "driver.log";
    ComRef<IQUORDmmPlatform> platform_;
};

struct AccessCase {
    const char* name;
    const char* file;  // in the test's folder
    const char* mode;
    HRESULT expected;
    std::string description;  // of the error object, when the open fails
};

void PrintTo(const AccessCase& row, std::ostream* out) {
    *out << row.name;
}

const AccessCase kAccessCases[] = {
    {"Write", "driver.log", "w", S_OK, ""},
    {"Append", "driver.log", "a", S_OK, ""},
    {"UpperCaseW", "driver.log", "W", kLibraryErrorHr, LibraryText(codes::kLogFileBadMode)},
    {"Word", "driver.log", "append", kLibraryErrorHr, LibraryText(codes::kLogFileBadMode)},
    {"Empty", "driver.log", "", kLibraryErrorHr, LibraryText(codes::kLogFileBadMode)},
    {"Uncreatable", "no such folder/driver.log", "w", kCannotOpenFileHr, "QUORDmm: Cannot open file."},
};

class AccessModeTest : public PlatformTest, public testing::WithParamInterface<AccessCase> {};

// Before Initialize: "w" empties the file and "a" appends to it, each then logging the open; any other mode, and
// a file that cannot be made, is refused with its message and leaves the file as it was.
TEST_P(AccessModeTest, OpensOrRefusesWithTheLibrarysMessage) {
    std::ofstream(log_) << kEarlier;
    EXPECT_EQ(Open(folder_ / GetParam().file, GetParam().mode), GetParam().expected);
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.description, GetParam().description);
    if (error.present) {
        EXPECT_EQ(error.guid, IID_IQUORDmmPlatform);
    }
    EXPECT_EQ(platform().CloseLogFile(), S_OK);

    const std::string written = ReadWholeFile(log_);
    const bool opened = GetParam().expected == S_OK;
    EXPECT_EQ(written.starts_with(kEarlier), !opened || GetParam().mode != std::string("w"));
    EXPECT_EQ(written.find("OpenLogFile") != std::string::npos, opened) << written;
}

INSTANTIATE_TEST_SUITE_P(Modes, AccessModeTest, testing::ValuesIn(kAccessCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformTest, ClosingWhenNoLogIsOpenSucceeds) {
    EXPECT_EQ(platform().CloseLogFile(), S_OK);
    EXPECT_FALSE(TakePublishedError().present);
}

// A second open is refused with the library's text; the first log stays open and goes on logging.
TEST_F(PlatformTest, ASecondOpenIsRefusedAndTheFirstLogStaysOpen) {
    ASSERT_EQ(Open(log_, "w"), S_OK);
    const std::string second = folder_ / "second.log";
    EXPECT_EQ(Open(second, "w"), kLibraryErrorHr);
    EXPECT_EQ(TakePublishedError().description, LibraryText(codes::kLogFileAlreadyOpen));
    EXPECT_FALSE(std::filesystem::exists(second));
    ASSERT_EQ(platform().CloseLogFile(), S_OK);
    EXPECT_NE(ReadWholeFile(log_).find("CloseLogFile"), std::string::npos);
}

// A log opened before Initialize sees the Initialize, stays open across Close and sees the next Initialize.
TEST_F(PlatformTest, ALogOutlivesCloseAndSeesEachInitialize) {
    ASSERT_EQ(Open(log_, "w"), S_OK);
    ASSERT_EQ(Initialize(Module::kSimulated), S_OK);
    ASSERT_EQ(Face<IIviDriver>(*driver_).Close(), S_OK);
    const std::string afterClose = ReadWholeFile(log_);
    ASSERT_EQ(Initialize(Module::kSimulated), S_OK);
    double range = 0.0;
    ASSERT_EQ(Face<IQUORDmm>(*driver_).get_Range(&range), S_OK);
    ASSERT_EQ(Face<IIviDriver>(*driver_).Close(), S_OK);
    ASSERT_EQ(platform().CloseLogFile(), S_OK);
    const std::string written = ReadWholeFile(log_);

    const auto count = [](const std::string& text, const std::string& what) {
        std::size_t found = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
        return found;
    };
    EXPECT_EQ(count(afterClose, "ImpInherent::Initialize"), 1u) << afterClose;
    EXPECT_NE(afterClose.find("ImpInherent::Close"), std::string::npos) << afterClose;
    EXPECT_TRUE(written.starts_with(afterClose)) << written;
    EXPECT_EQ(count(written, "ImpInherent::Initialize"), 2u) << written;
    const std::size_t rangeLine = written.find("ImpDmm::get_Range");
    ASSERT_NE(rangeLine, std::string::npos) << written;
    EXPECT_GT(rangeLine, written.rfind("ImpInherent::Initialize"));
    EXPECT_NE(written.find("ImpDmmPlatform::CloseLogFile"), std::string::npos) << written;
}

// A file name outside ASCII names the file as UTF-8, and the log writes it so.
TEST_F(PlatformTest, ANameOutsideAsciiArrivesIntact) {
    const std::string name = folder_ / "Messung \xC3\xBC \xCE\xA9 \xE2\x82\xAC.log";
    ASSERT_EQ(Open(name, "w"), S_OK);
    ASSERT_EQ(platform().CloseLogFile(), S_OK);
    ASSERT_TRUE(std::filesystem::exists(name));
    EXPECT_NE(ReadWholeFile(name).find(name), std::string::npos);
}

// While caching is on the module is asked for its serial number once, and the number it gave is the answer
// from then on; with caching off every get asks the module.
TEST_F(PlatformTest, TheSerialNumberIsAskedOnceWhileCachingIsOn) {
    ASSERT_EQ(Initialize(Module::kEmulated), S_OK) << TakePublishedError().description;
    const uint32_t serialGet = SettingRow(DmmSetting::kSerialNumber).get;
    const auto asked = [&] {
        const std::vector<emulator::Request> requests = chassis_->requests();
        return std::count_if(requests.begin(), requests.end(),
                             [&](const emulator::Request& request) { return request.opcode == serialGet; });
    };
    const auto serial = [&] {
        BSTR text = nullptr;
        EXPECT_EQ(platform().get_SerialNumber(&text), S_OK);
        std::string narrow = Utf8FromUtf16(BstrView(text));
        SysFreeString(text);
        return narrow;
    };
    chassis_->clear_requests();
    EXPECT_EQ(serial(), std::to_string(emulator::DmmChassis::kSerial));
    chassis_->answer(emulator::DmmChassis::kDmmSlot, serialGet, {.values = {emulator::Value::int32(815)}});
    EXPECT_EQ(serial(), std::to_string(emulator::DmmChassis::kSerial));
    EXPECT_EQ(asked(), 1);

    ASSERT_EQ(Ask<IIviDriverOperation>()->put_Cache(VARIANT_FALSE), S_OK);
    EXPECT_EQ(serial(), "815");
    EXPECT_EQ(serial(), "815");
    EXPECT_EQ(asked(), 3);
}

}  // namespace
