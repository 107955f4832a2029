/*
 * Runs the trace log against a real file in a temporary folder and compares what lands there with
 * whole expected strings, which works because the fixture pins the time zone and the clock. The
 * usual path is Open, then Trace, WriteLine or Printf, then a read of the file. The formatters
 * return optional texts that Trace joins into one line, and they give nothing while the log is
 * closed, so a test has to open it before checking them. Some tests read without closing first and
 * so rely on lines not being held back in a buffer.
 */
#include "libquor/log/log_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "libquor/errors/library_codes.h"
#include "libquor/session/driver_session.h"
#include "libquor/test_files.h"
#include "support/open_descriptors.h"

namespace {

// Tue Dec 15 05:19:09 2026 UTC.
constexpr std::time_t kFixedTime = 1797311949;

class LogFileTest : public ::testing::Test {
protected:
    // tzset makes the C library take up the new TZ. Without both calls the hour 05 in the expected
    // lines would depend on the zone of the machine that runs the test.
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        log().SetClock([] { return kFixedTime; });
    }

    LogFile& log() { return session.GetLogFile(); }

    // The order of these members matters: path is built from folder, and session, declared last,
    // is destroyed first, before the folder's destructor runs.
    TempFolder folder;
    std::string path = folder.File("driver.log");
    DriverSession session;
};

TEST_F(LogFileTest, TraceLineCarriesTimeOperationAndArgumentsInOrder) {
    ASSERT_EQ(log().Open(path, "w"), 0);
    log().Trace("ImpDmm::Configure", {log().FormatInt("Function", 1), log().FormatDouble("Range", 10.0),
                                      log().FormatDouble("Resolution", 0.000001)});
    // With no arguments the four spaces after the operation name stay, so the line ends in blanks.
    log().Trace("ImpDmm::Reset");
    // The arguments end at the first one that could not be formatted.
    log().Trace("ImpDmm::put_Range",
                {log().FormatDouble("val", 10.0), log().FormatInt(nullptr, 3), log().FormatInt("after", 4)});
    log().Close();
    EXPECT_EQ(ReadFile(path),
              "Function call:  Tue Dec 15 05:19:09 2026  ImpDmm::Configure    "
              "Function = 1, Range = 10.000000, Resolution = 0.000001\n"
              "Function call:  Tue Dec 15 05:19:09 2026  ImpDmm::Reset    \n"
              "Function call:  Tue Dec 15 05:19:09 2026  ImpDmm::put_Range    val = 10.000000\n");
}

// A program that the process goes on to execute gets no descriptor of the log.
TEST_F(LogFileTest, TheLogIsClosedOnExec) {
    ASSERT_EQ(log().Open(path, "a"), 0);
    const std::vector<int> descriptors = OpenDescriptorsOf(path);
    ASSERT_EQ(descriptors.size(), 1u);
    EXPECT_NE(fcntl(descriptors.front(), F_GETFD) & FD_CLOEXEC, 0);
    log().Close();
}

TEST_F(LogFileTest, LocalTimeTextPadsTheDayWithASpace) {
    // A one-digit day is padded to two columns, which keeps the text at 24 characters whatever the
    // day.
    EXPECT_EQ(LocalTimeText(1796166245), "Tue Dec  1 23:04:05 2026");
    EXPECT_EQ(LocalTimeText(kFixedTime).size(), 24u);
}

TEST_F(LogFileTest, FormattersGiveNameEqualsValue) {
    ASSERT_EQ(log().Open(path, "w"), 0);
    EXPECT_EQ(log().FormatInt("count", -7), "count = -7");
    // The value does not fit a positive int32_t, so the cast makes it negative; the text still
    // shows the plain 32-bit pattern with no minus sign.
    EXPECT_EQ(log().FormatHex("code", static_cast<int32_t>(0xBAAD001A)), "code = 0xBAAD001A");
    EXPECT_EQ(log().FormatDouble("val", 0.5), "val = 0.500000");
    EXPECT_EQ(log().FormatFloat("val", 0.25f), "val = 0.250000");
    EXPECT_EQ(log().FormatBool("val", 1), "val = true");
    EXPECT_EQ(log().FormatBool("val", 0), "val = false");
    // Only 0 and 1 become words. Another value is printed as its number, so an odd argument stays
    // visible in the trace.
    EXPECT_EQ(log().FormatBool("val", 2), "val = 2");
    EXPECT_EQ(log().FormatString("name", std::string("cfg")), "name = cfg");
    EXPECT_EQ(log().FormatString("name", "cfg"), "name = cfg");
    EXPECT_EQ(log().FormatName("reading"), "reading");
    EXPECT_EQ(log().FormatInt(nullptr, 1), std::nullopt);
}

TEST_F(LogFileTest, ClosedLogDropsEverythingWithoutFailing) {
    int clockReadings = 0;
    log().SetClock([&clockReadings] {
        ++clockReadings;
        return kFixedTime;
    });
    EXPECT_EQ(log().FormatInt("val", 1), std::nullopt);
    EXPECT_EQ(log().FormatName("val"), std::nullopt);
    log().Trace("ImpDmm::Reset");
    // No line is made for a closed log, so not even its time is read.
    EXPECT_EQ(clockReadings, 0);
    EXPECT_EQ(log().WriteLine("x"), codes::kLogFileNotOpen);
    EXPECT_EQ(log().Flush(), codes::kLogFileNotOpen);
    EXPECT_EQ(log().Close(), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(LogFileTest, ModeWTruncatesAndModeAAppends) {
    ASSERT_EQ(log().Open(path, "w"), 0);
    log().WriteLine("first");
    log().Close();
    ASSERT_EQ(log().Open(path, "a"), 0);
    log().WriteLine("second");
    log().Close();
    EXPECT_EQ(ReadFile(path), "first\nsecond\n");
    ASSERT_EQ(log().Open(path, "w"), 0);
    log().Close();
    EXPECT_EQ(ReadFile(path), "");
}

TEST_F(LogFileTest, OpenRefusesOtherModesASecondOpenAndUnwritablePaths) {
    // Modes match exactly: a capital W or a longer word is refused. These failures leave the log
    // closed, or the later Open with "w" would report that it is already open.
    for (const char* mode : {"W", "append", "", "r"}) {
        EXPECT_EQ(log().Open(path, mode), codes::kLogFileBadMode) << mode;
    }
    EXPECT_EQ(log().Open(folder.File("missing/driver.log"), "w"), codes::kCannotOpenFile);
    ASSERT_EQ(log().Open(path, "w"), 0);
    EXPECT_EQ(log().Open(folder.File("other.log"), "w"), codes::kLogFileAlreadyOpen);
    // The first file stays the one written to.
    log().WriteLine("kept");
    EXPECT_EQ(ReadFile(path), "kept\n");
    EXPECT_FALSE(std::filesystem::exists(folder.File("other.log")));
}

TEST_F(LogFileTest, LinesAreOnDiskAsSoonAsTheyAreWritten) {
    ASSERT_EQ(log().Open(path, "w"), 0);
    log().WriteLine("line");
    EXPECT_EQ(ReadFile(path), "line\n");
}

TEST_F(LogFileTest, PrintfWritesLongTextsWhole) {
    ASSERT_EQ(log().Open(path, "w"), 0);
    // The line comes to 1003 characters with "-5" and the newline, so text cut at a smaller buffer
    // size would show.
    const std::string longText(1000, 'x');
    EXPECT_EQ(log().Printf("%s-%d", longText.c_str(), 5), 0);
    EXPECT_EQ(ReadFile(path), longText + "-5\n");
}

TEST_F(LogFileTest, SelfTestLogIsASeparateFileWithTheSameRules) {
    SelfTestLog& selfTest = session.GetSelfTestLog();
    const std::string selfTestPath = folder.File("selftest.log");
    EXPECT_EQ(selfTest.Open(selfTestPath, "x"), codes::kLogFileBadMode);
    ASSERT_EQ(selfTest.Open(selfTestPath, "w"), 0);
    EXPECT_EQ(selfTest.Open(selfTestPath, "w"), codes::kLogFileAlreadyOpen);
    selfTest.Printf("pass %d", 1);
    EXPECT_EQ(ReadFile(selfTestPath), "pass 1\n");
    EXPECT_FALSE(log().IsOpen());
}

}  // namespace
