// The runners of the implementation members against a driver that records what it is asked to map and
// report, and library objects whose every operation follows one script.
#include "driver/quordmm/member_runner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "libquor/libdmm/lib_dmm_capabilities.h"
#include "platform/com/bstr.h"
#include "platform/com/testing.h"

namespace {

using enum Habit;
using enum Via;

// The two results differ so that a test can tell from the returned HRESULT alone whether the
// runner went through MapLibraryError or ReportErrorId.
constexpr HRESULT kMapped = static_cast<HRESULT>(0x80044002);
constexpr HRESULT kReported = static_cast<HRESULT>(0x80047056);
// Nonzero but positive, since the top bit is clear; kLibraryError has that bit set and is negative
// as an int32_t.
constexpr int32_t kWarning = 0x00020001;
constexpr int32_t kLibraryError = static_cast<int32_t>(0xBAAD0006);

// Stands in for the driver object that RunMember is given. Both methods log their argument before
// answering, so a test can check which path was taken and with what.
struct RecordingDriver {
    std::vector<QUORException> mapped;
    std::vector<uint32_t> reported;

    // A success is mapped too, as a record with code 0, and gives S_OK; any other code, a warning
    // included, gives kMapped.
    HRESULT MapLibraryError(const QUORException& record) {
        mapped.push_back(record);
        return record.code == 0 ? S_OK : kMapped;
    }
    // Takes inserts of any number and type but keeps only the id.
    template <typename... Inserts>
    HRESULT ReportErrorId(uint32_t id, const Inserts&...) {
        reported.push_back(id);
        return kReported;
    }
};

// What every operation of a scripted object does after it wrote its out values.
struct Script {
    int32_t status = 0;
    std::optional<QUORException> error;
    bool outOfMemory = false;

    // The first match wins: out of memory comes before a scripted error, and an error before the
    // status, so the status counts only when nothing is thrown.
    int32_t Finish() const {
        if (outOfMemory) throw std::bad_alloc();
        if (error) throw *error;
        return status;
    }
};

// Each getter writes its out values before it calls Finish, so a scripted throw happens with the
// values already stored wherever the runner pointed the library. The tests use this to see whether
// the runner passed the client's pointer or a local.
class ScriptedCalibration : public LibDmmCalibration {
public:
    explicit ScriptedCalibration(const Script& script) : script_(script) {}
    int32_t ReadDate(int32_t* day, int32_t* month, int32_t* year) override {
        *day = 24;
        *month = 12;
        *year = 2026;
        return script_.Finish();
    }
    int32_t LoadData(int32_t) override { return script_.Finish(); }
    int32_t SaveData(int32_t) override { return script_.Finish(); }
    int32_t WriteDate(int32_t day, int32_t month, int32_t year) override {
        written = {day, month, year};
        return script_.Finish();
    }
    int32_t ReadDueDate(int32_t* day, int32_t* month, int32_t* year) override { return ReadDate(day, month, year); }
    int32_t WriteDueDate(int32_t day, int32_t month, int32_t year) override { return WriteDate(day, month, year); }
    int32_t WriteData(int32_t, int32_t, int32_t, double, double) override { return script_.Finish(); }
    int32_t ReadData(int32_t, int32_t, int32_t, double, double* data) override {
        *data = 4.5;
        return script_.Finish();
    }
    int32_t get_LowFreqACCalBypassK2(bool* val) override {
        *val = true;
        return script_.Finish();
    }
    int32_t put_LowFreqACCalBypassK2(bool val) override {
        bypass = val;
        return script_.Finish();
    }

    std::vector<int32_t> written;
    // Empty until the first put, which keeps "never called" apart from "called with false".
    std::optional<bool> bypass;

private:
    // Held by reference, so a test can change the script between two calls on the same object; the
    // script must outlive it.
    const Script& script_;
};

class ScriptedConfiguration : public LibDmmConfiguration {
public:
    explicit ScriptedConfiguration(const Script& script) : script_(script) {}
    // The name is recorded before Finish, so it stays in the list even when the call then throws.
    // Save, Delete and GetFunction forward here and log into the same list.
    int32_t Load(const std::string& name) override {
        names.push_back(name);
        return script_.Finish();
    }
    int32_t Save(const std::string& name) override { return Load(name); }
    int32_t Delete(const std::string& name) override { return Load(name); }
    int32_t DeleteAll() override { return script_.Finish(); }
    // The comma drops the status that Load returns, and kFunction is the result; a scripted
    // exception still leaves through Load.
    int32_t GetFunction(const std::string& name) override { return Load(name), kFunction; }
    bool Exists(const std::string& name) override {
        names.push_back(name);
        // Called only for its possible throw; the returned status has no place in a bool result.
        script_.Finish();
        return true;
    }
    int32_t get_Count(int32_t* val) override {
        *val = 3;
        return script_.Finish();
    }
    int32_t get_List(std::string* val) override {
        *val = list;
        return script_.Finish();
    }

    static constexpr int32_t kFunction = 106;
    std::vector<std::string> names;
    std::string list = "a,b";

private:
    const Script& script_;
};

class MemberRunnerTest : public ::testing::Test {
protected:
    // Reads the first record only, and at() throws if nothing was mapped. A test that runs several
    // members must clear the list before it looks at a later record.
    QUORException Mapped() const { return driver_.mapped.at(0); }

    RecordingDriver driver_;
    // Declared before the two scripted objects because their initializers bind to it and members
    // are built in declaration order.
    Script script_;
    ScriptedCalibration calibration_{script_};
    ScriptedConfiguration configuration_{script_};
};

// The same operation returns the same warning under both habits: kStatus passes 0x00020001 on to
// the mapper, while kThrown hands it code 0 and so ends in S_OK.
TEST_F(MemberRunnerTest, StatusHabitKeepsAReturnedWarningThrownHabitDropsIt) {
    script_.status = kWarning;
    EXPECT_EQ((RunMember<kStatus, kCall, &LibDmmCalibration::WriteDate>(driver_, calibration_, 1, 2, 3)), kMapped);
    EXPECT_EQ(Mapped().code, kWarning);
    EXPECT_EQ(calibration_.written, (std::vector<int32_t>{1, 2, 3}));

    // Without this, Mapped() would still return the warning of the first run.
    driver_.mapped.clear();
    EXPECT_EQ((RunMember<kThrown, kCall, &LibDmmCalibration::WriteDate>(driver_, calibration_, 1, 2, 3)), S_OK);
    EXPECT_EQ(Mapped().code, 0);
}

TEST_F(MemberRunnerTest, AThrownErrorReachesTheMapperWithItsMessageAndInserts) {
    QUORException error(kLibraryError, "Socket error");
    error.inserts.values[0] = "send";
    script_.error = error;
    EXPECT_EQ((RunMember<kThrown, kCall, &LibDmmCalibration::LoadData>(driver_, calibration_, 2)), kMapped);
    EXPECT_EQ(Mapped().code, kLibraryError);
    EXPECT_EQ(Mapped().message, "Socket error");
    EXPECT_EQ(Mapped().inserts.values[0], "send");
}

// Handed to the library, a pointer keeps what the library wrote before it threw; a local is copied out
// only after a normal return.
TEST_F(MemberRunnerTest, ThrowingOperationLeavesCallPointersWrittenAndLocalsUncopied) {
    script_.error = QUORException(kLibraryError, "refused");
    double data = -1.0;
    // ReadData stores 4.5 through the client's own pointer and then throws, so the -1.0 is gone
    // although the call failed.
    EXPECT_EQ((RunMember<kThrown, kCall, &LibDmmCalibration::ReadData>(driver_, calibration_, 1, 2, 3, 10.0, &data)),
              kMapped);
    EXPECT_EQ(data, 4.5);

    LONG day = 1, month = 2, year = 3;
    // The library wrote 24, 12 and 2026 into the runner's locals; the throw skips the copy, so the
    // client still sees 1, 2 and 3.
    EXPECT_EQ((RunMember<kThrown, kLocals, &LibDmmCalibration::ReadDate>(driver_, calibration_, &day, &month, &year)),
              kMapped);
    EXPECT_EQ((std::vector<LONG>{day, month, year}), (std::vector<LONG>{1, 2, 3}));

    // The operation set its bool to true before throwing, so a flag that is still false shows that
    // kEntry also copies out only after a normal return.
    VARIANT_BOOL bypass = VARIANT_FALSE;
    EXPECT_EQ(
        (RunMember<kThrown, kEntry, &LibDmmCalibration::get_LowFreqACCalBypassK2>(driver_, calibration_, &bypass)),
        kMapped);
    EXPECT_EQ(bypass, VARIANT_FALSE);
}

TEST_F(MemberRunnerTest, LocalsAndEntriesAreCopiedOutAfterANormalReturn) {
    LONG day = 0, month = 0, year = 0;
    EXPECT_EQ(
        (RunMember<kThrown, kLocals, &LibDmmCalibration::ReadDueDate>(driver_, calibration_, &day, &month, &year)),
        S_OK);
    EXPECT_EQ((std::vector<LONG>{day, month, year}), (std::vector<LONG>{24, 12, 2026}));

    VARIANT_BOOL bypass = VARIANT_FALSE;
    EXPECT_EQ(
        (RunMember<kThrown, kEntry, &LibDmmCalibration::get_LowFreqACCalBypassK2>(driver_, calibration_, &bypass)),
        S_OK);
    // The library's bool true must arrive as VARIANT_TRUE, which is -1, and not as 1.
    EXPECT_EQ(bypass, VARIANT_TRUE);
    // Puts 1 instead of VARIANT_TRUE, so the check below fails if only -1 is taken as true.
    EXPECT_EQ((RunMember<kThrown, kEntry, &LibDmmCalibration::put_LowFreqACCalBypassK2>(driver_, calibration_,
                                                                                        VARIANT_BOOL{1})),
              S_OK);
    EXPECT_EQ(calibration_.bypass, true);
}

TEST_F(MemberRunnerTest, ResultHabitStoresTheOperationsValueOnlyWhenItReturns) {
    // Starts at 0, which differs from kFunction (106), so the check proves that the value was
    // stored.
    LONG function = 0;
    EXPECT_EQ(
        (RunMember<kResult, kCall, &LibDmmConfiguration::GetFunction>(driver_, configuration_, BSTR{}, &function)),
        S_OK);
    EXPECT_EQ(function, ScriptedConfiguration::kFunction);
    VARIANT_BOOL exists = VARIANT_FALSE;
    EXPECT_EQ((RunMember<kResult, kCall, &LibDmmConfiguration::Exists>(driver_, configuration_, BSTR{}, &exists)),
              S_OK);
    EXPECT_EQ(exists, VARIANT_TRUE);

    script_.error = QUORException(kLibraryError, "no such configuration");
    // The successful call above left 106 here; starting again from 0 shows whether the failing
    // call stores anything.
    function = 0;
    EXPECT_EQ(
        (RunMember<kResult, kCall, &LibDmmConfiguration::GetFunction>(driver_, configuration_, BSTR{}, &function)),
        kMapped);
    EXPECT_EQ(function, 0);
}

TEST_F(MemberRunnerTest, TextsReachTheLibraryAndComeBack) {
    BSTR name = SysAllocString(u"Gleichspannung \u00B5V");
    EXPECT_EQ((RunMember<kThrown, kCall, &LibDmmConfiguration::Load>(driver_, configuration_, name)), S_OK);
    // A null BSTR stands for an absent name and must reach the library as an empty string, the
    // second entry in the list below.
    EXPECT_EQ((RunMember<kThrown, kCall, &LibDmmConfiguration::Save>(driver_, configuration_, BSTR{})), S_OK);
    SysFreeString(name);
    EXPECT_EQ(configuration_.names, (std::vector<std::string>{"Gleichspannung \u00B5V", ""}));

    // An empty list must still come out as an allocated BSTR, not as null, and the euro sign
    // checks that a character beyond ASCII survives both conversions.
    for (const std::string list : {"", "cfg \u20AC"}) {
        configuration_.list = list;
        BSTR out = nullptr;
        EXPECT_EQ((RunMember<kThrown, kEntry, &LibDmmConfiguration::get_List>(driver_, configuration_, &out)), S_OK);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(detail::NarrowText(out), list);
        SysFreeString(out);
    }
}

TEST_F(MemberRunnerTest, AllocationFailuresBecomeMessage20AndNoExceptionLeaves) {
    script_.outOfMemory = true;
    EXPECT_EQ((RunMember<kThrown, kCall, &LibDmmCalibration::LoadData>(driver_, calibration_, 1)), kReported);
    // Switched off so that the next failure can come only from allocating the BSTR, after get_List
    // itself has returned normally.
    script_.outOfMemory = false;

    const long live = com_testing::LiveBstrCount();
    com_testing::FailNextBstrAllocation();
    BSTR out = nullptr;
    EXPECT_EQ((RunMember<kThrown, kEntry, &LibDmmConfiguration::get_List>(driver_, configuration_, &out)), kReported);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(com_testing::LiveBstrCount(), live);
    // One report for each failure, the one thrown inside the library and the one thrown while its
    // text was converted.
    EXPECT_EQ(driver_.reported, (std::vector<uint32_t>{kMsgOutOfMemory, kMsgOutOfMemory}));
    // Running out of memory bypasses the mapper altogether, even for the record with code 0 that a
    // success would leave.
    EXPECT_TRUE(driver_.mapped.empty());
}

}  // namespace
