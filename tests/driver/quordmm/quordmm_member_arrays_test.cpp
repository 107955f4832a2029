// The multipoint members' arrays: new one-dimensional VT_R8 arrays from lower bound 0 on success, and on any
// failure the client's own array pointers left as they were, nothing leaked and nothing of theirs destroyed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/errors/error_object_reader.h"
#include "member_driver.h"
#include "platform/com/safearray.h"
#include "platform/com/testing.h"
#include "support/reading_array.h"

namespace {

constexpr HRESULT kDriverMessageHr = static_cast<HRESULT>(0x80044002);
constexpr HRESULT kOutOfMemoryHr = static_cast<HRESULT>(0x80047056);
constexpr int32_t kLibraryError = static_cast<int32_t>(0xBAAD0006);
// The same value as kDriverMessageHr. The HRESULT alone doesn't tell a library error from a driver
// message, so tests that care also compare the description.
constexpr HRESULT kLibraryErrorHr = static_cast<HRESULT>(0x80044002);

// What the measurement object hands back from every multipoint operation.
struct Readings {
    std::vector<double> readings;
    std::vector<double> seconds;
    std::vector<double> fractions;
    // When set, it is thrown after the vectors have been filled.
    std::optional<QUORException> error;
};

// Stands in for the library's measurement object. The four overrides ignore their first argument
// and all end in Fill, so one script serves every member under test.
class ScriptedMeasurement final : public ImpDmmMeasurement {
public:
    ScriptedMeasurement(ImpDmm& dmm, const Readings& script)
        : ImpDmmMeasurement(dmm.GetSession(), dmm.GetDmmState(), dmm), script_(script) {}

    int32_t FetchMultiPoint(int32_t, std::vector<double>& readings) override { return Fill(readings); }
    int32_t ReadMultiPoint(int32_t, std::vector<double>& readings) override { return Fill(readings); }
    int32_t FetchMultiPointTimeStamped(int32_t, std::vector<double>& readings, std::vector<double>& seconds,
                                       std::vector<double>& fractions) override {
        return Fill(readings, &seconds, &fractions);
    }
    int32_t ReadMultiPointTimeStamped(int32_t, std::vector<double>& readings, std::vector<double>& seconds,
                                      std::vector<double>& fractions) override {
        return Fill(readings, &seconds, &fractions);
    }

private:
    // The two operations without time stamps pass no pointers for seconds and fractions, and those
    // parts of the script are then ignored.
    int32_t Fill(std::vector<double>& readings, std::vector<double>* seconds = nullptr,
                 std::vector<double>* fractions = nullptr) const {
        readings = script_.readings;
        if (seconds != nullptr) *seconds = script_.seconds;
        if (fractions != nullptr) *fractions = script_.fractions;
        // Thrown only after the outputs are written, so a failing call leaves data in the caller's
        // vectors. The member must drop that data and not turn it into arrays.
        if (script_.error) throw *script_.error;
        return 0;
    }

    // A reference, because the object is installed in SetUp before a test fills the script; a copy
    // would stay empty. The script must outlive the calls.
    const Readings& script_;
};

// The three array arguments; a one-array member uses the first alone.
struct ArrayArguments {
    SAFEARRAY* readings = nullptr;
    SAFEARRAY* seconds = nullptr;
    SAFEARRAY* fractions = nullptr;
};

struct ArrayMember {
    const char* name;
    std::function<HRESULT(QUORDmm&, ArrayArguments&)> call;
    // Tells the tests whether the second and third arrays are used at all.
    bool timeStamped;
};

// GoogleTest finds this by its name and prints the member's name in place of the struct's bytes.
void PrintTo(const ArrayMember& member, std::ostream* out) {
    *out << member.name;
}

// The order matters: the time-stamped tests at the end pick entries 2 and 3 by index.
const ArrayMember kArrayMembers[] = {
    {"FetchMultiPoint",
     [](QUORDmm& dmm, ArrayArguments& a) { return dmm.IQUORDmmMeasurement_FetchMultiPoint(0, &a.readings); }, false},
    {"ReadMultiPoint",
     [](QUORDmm& dmm, ArrayArguments& a) { return dmm.IQUORDmmMeasurement_ReadMultiPoint(0, &a.readings); }, false},
    {"FetchMultiPointTimeStamped",
     [](QUORDmm& dmm, ArrayArguments& a) {
         return dmm.IQUORDmmMeasurement_FetchMultiPointTimeStamped(0, &a.readings, &a.seconds, &a.fractions);
     },
     true},
    {"ReadMultiPointTimeStamped",
     [](QUORDmm& dmm, ArrayArguments& a) {
         return dmm.IQUORDmmMeasurement_ReadMultiPointTimeStamped(0, &a.readings, &a.seconds, &a.fractions);
     },
     true},
};

class ArrayMemberTest : public MemberDriverTest, public ::testing::WithParamInterface<ArrayMember> {
protected:
    void SetUp() override {
        MemberDriverTest::SetUp();
        OpenSimulated();
        driver().Library().ReplaceMeasurement(std::make_unique<ScriptedMeasurement>(driver().Library(), script_));
        // The arrays a client passes in, which the members neither read nor destroy.
        clientArrays_ = {SafeArrayCreateVector(VT_R8, 0, 1), SafeArrayCreateVector(VT_R8, 0, 1),
                         SafeArrayCreateVector(VT_R8, 0, 1)};
        // Copies the pointers, not the arrays. Until a member hands out new arrays, both structs
        // refer to the same three.
        arguments_ = clientArrays_;
        // Counted after the client's arrays were made, so they are part of the number a failed
        // call must come back to.
        liveArrays_ = com_testing::LiveArrayCount();
    }
    void TearDown() override {
        for (SAFEARRAY* array : {arguments_.readings, arguments_.seconds, arguments_.fractions}) {
            // Arguments that still hold the client's arrays are left to the loop below, or they
            // would be destroyed twice. After a successful FetchMultiPoint, only readings is new
            // and destroyed here; seconds and fractions are still the client's.
            if (!IsClientArray(array)) SafeArrayDestroy(array);
        }
        for (SAFEARRAY* array : {clientArrays_.readings, clientArrays_.seconds, clientArrays_.fractions}) {
            SafeArrayDestroy(array);
        }
        MemberDriverTest::TearDown();
    }

    bool IsClientArray(SAFEARRAY* array) const {
        return array == clientArrays_.readings || array == clientArrays_.seconds || array == clientArrays_.fractions;
    }
    void ExpectArgumentsUntouched() {
        EXPECT_EQ(arguments_.readings, clientArrays_.readings);
        EXPECT_EQ(arguments_.seconds, clientArrays_.seconds);
        EXPECT_EQ(arguments_.fractions, clientArrays_.fractions);
        // The pointers show that nothing was handed out. The count shows the rest: an array made
        // and then forgotten would raise it, and a client array destroyed would lower it.
        EXPECT_EQ(com_testing::LiveArrayCount(), liveArrays_);
    }

    Readings script_;
    ArrayArguments clientArrays_;
    ArrayArguments arguments_;
    long liveArrays_ = 0;
};

TEST_P(ArrayMemberTest, HandsOutNewArraysOfTheReadingsInOrder) {
    // NaN is unequal to itself, so comparing whole vectors would fail on it. The readings are
    // therefore checked one by one, this one with isnan.
    const double kOverRange = std::numeric_limits<double>::quiet_NaN();
    script_.readings = {1.5, kOverRange, -2.25};
    script_.seconds = {100.0, 100.0, 101.0};
    script_.fractions = {0.25, 0.5, 0.75};
    ASSERT_EQ(GetParam().call(driver(), arguments_), S_OK);

    ASSERT_FALSE(IsClientArray(arguments_.readings));
    const std::vector<double> readings = ReadingArrayElements(arguments_.readings);
    // Stops the test on a wrong size, before the elements are indexed.
    ASSERT_EQ(readings.size(), 3u);
    EXPECT_EQ(readings[0], 1.5);
    EXPECT_TRUE(std::isnan(readings[1]));
    EXPECT_EQ(readings[2], -2.25);
    if (GetParam().timeStamped) {
        EXPECT_EQ(ReadingArrayElements(arguments_.seconds), script_.seconds);
        EXPECT_EQ(ReadingArrayElements(arguments_.fractions), script_.fractions);
    }
}

TEST_P(ArrayMemberTest, NoReadingsGiveArraysOfNoElements) {
    // The script is left empty. No readings is a success, and the client gets real arrays of
    // length zero.
    ASSERT_EQ(GetParam().call(driver(), arguments_), S_OK);
    EXPECT_TRUE(ReadingArrayElements(arguments_.readings).empty());
    if (GetParam().timeStamped) {
        EXPECT_TRUE(ReadingArrayElements(arguments_.seconds).empty());
        EXPECT_TRUE(ReadingArrayElements(arguments_.fractions).empty());
    }
}

TEST_P(ArrayMemberTest, LibraryFailureLeavesTheClientsArrays) {
    // One reading is delivered before the error is thrown, so the test also shows that partial
    // data never reaches the client.
    script_.readings = {1.0};
    script_.error = QUORException(kLibraryError, "Socket error");
    EXPECT_EQ(GetParam().call(driver(), arguments_), kLibraryErrorHr);
    ExpectArgumentsUntouched();
}

TEST_P(ArrayMemberTest, ArrayThatCannotBeMadeGivesMessage20) {
    script_.readings = script_.seconds = script_.fractions = {1.0, 2.0};
    // Armed after SetUp made the client's arrays, so the failure falls on the member's own first
    // allocation.
    com_testing::FailNextArrayAllocation();
    EXPECT_EQ(GetParam().call(driver(), arguments_), kOutOfMemoryHr);
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: Could not allocate necessary memory.");
    ExpectArgumentsUntouched();
}

INSTANTIATE_TEST_SUITE_P(Members, ArrayMemberTest, ::testing::ValuesIn(kArrayMembers),
                         [](const auto& info) { return std::string(info.param.name); });

// A suite of its own, so that the test below runs only for the members with time stamps while
// keeping the setup and checks of the base.
class TimeStampedMemberTest : public ArrayMemberTest {};

TEST_P(TimeStampedMemberTest, FewerTimeStampsThanReadingsGiveMessage50AndNoArray) {
    script_.readings = {1.0, 2.0, 3.0};
    script_.seconds = {10.0, 11.0, 12.0};
    // Two fractions against three readings and three seconds. One short vector is enough to refuse
    // the call, and the two that do match must not be handed out either.
    script_.fractions = {0.5, 0.5};
    EXPECT_EQ(GetParam().call(driver(), arguments_), kDriverMessageHr);
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: Time stamp arrays and sample array have different sizes");
    ExpectArgumentsUntouched();
}

INSTANTIATE_TEST_SUITE_P(Members, TimeStampedMemberTest, ::testing::Values(kArrayMembers[2], kArrayMembers[3]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
