// Every attribute on a session whose driver object is the member double: what each reads and writes, and how
// each answers a missing variable, a failure, a success the C face has no status for and a warning. What an
// attribute should do is told by what kind it is, which these tests take from attribute_kinds.h, not from the
// driver's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "attribute_access.h"
#include "attribute_kinds.h"
#include "ivic/QUORDmm.h"
#include "ivic/attribute_table.h"
#include "member_double_fixture.h"
#include "platform/com/hresult.h"
#include "session_error.h"

namespace {

constexpr ViStatus kUnmapped = static_cast<ViStatus>(0x80000000u);
constexpr ViSession kNoSession = 0x7FFF0001;
constexpr HRESULT kUnmappedSuccess = S_FALSE;
const HRESULT kRefused = detail::Hr(0x80047010);
const std::string kRefusedText = "QUORDmm: refused for the test.";
const HRESULT kWarning = detail::Hr(0x00047065);
const std::string kWarningText = "QUORDmm: a warning for the test.";
const std::string kPrefix = "QUORDmm";
// What the double's double reads give.
constexpr ViReal64 kDoubleRead = 1.5;

enum class Kind {
    kNumber,
    kBoolean,
    kText,
    kIdentityNumber,
    kIdentityText,
    kPrefix,
    kStoredOnStatus,
    kCopiedOnStatus,
    kLateTest
};

Kind KindOf(const AttributeEntry& row) {
    if (row.id == IVI_ATTR_SPECIFIC_DRIVER_PREFIX) return Kind::kPrefix;
    if (row.id == IVI_ATTR_QUERY_INSTRUMENT_STATUS) return Kind::kLateTest;
    if (kStoredOnStatusIds.contains(row.id)) return Kind::kStoredOnStatus;
    if (kCopiedOnStatusIds.contains(row.id)) return Kind::kCopiedOnStatus;
    if (kIdentityIds.contains(row.id)) return row.type == kViString ? Kind::kIdentityText : Kind::kIdentityNumber;
    if (row.type == kViString) return Kind::kText;
    return row.type == kViBoolean ? Kind::kBoolean : Kind::kNumber;
}

bool IsText(Kind kind) {
    return kind == Kind::kText || kind == Kind::kIdentityText || kind == Kind::kCopiedOnStatus;
}

class AttributeRowTest : public MemberDoubleTest, public testing::WithParamInterface<AttributeEntry> {
protected:
    const AttributeEntry& row() const { return GetParam(); }
    Kind kind() const { return KindOf(row()); }
    std::string Text() const { return std::string("text of ") + row().name; }
    std::string Member(const char* prefix) const {
        return std::string(row().interfaceName) + "::" + prefix + row().property;
    }

    // The double hands this row's get a value that only this row reads (every double read gives 1.5).
    void Hold() {
        script_.longs[Member("get_")] = static_cast<LONG>(row().id);
        script_.flag = VARIANT_TRUE;
        script_.text = Text();
    }
    // What the caller reads of the held value.
    AttributeValue Held() const {
        switch (row().type) {
            case kViInt32:
                return static_cast<ViInt32>(row().id);
            case kViReal64:
                return kDoubleRead;
            case kViBoolean:
                return ViBoolean{VI_TRUE};
            default:
                return kind() == Kind::kPrefix ? kPrefix : Text();
        }
    }
    // What the caller's variable holds before the call.
    AttributeValue Preset() const {
        switch (row().type) {
            case kViInt32:
                return ViInt32{-7};
            case kViReal64:
                return -7.5;
            case kViBoolean:
                return ViBoolean{7};
            default:
                return std::string("untouched");
        }
    }
    // The calls of the row's get, once.
    std::vector<std::string> OneGet() const {
        if (kind() == Kind::kPrefix) return {};
        return {Member("get_")};
    }
    // The members the double saw called.
    std::vector<std::string> Called() const {
        std::vector<std::string> members;
        for (const member_double::Call& call : script_.calls) members.push_back(call.member);
        return members;
    }
    bool Writable() const { return !kReadOnlyIds.contains(row().id); }
    // What every member call answers from now on, with an error object of `text` when there is one.
    void Answer(HRESULT hr, std::string text = "") {
        script_.result = hr;
        script_.message = std::move(text);
    }
};

TEST_P(AttributeRowTest, ReadsItsOwnProperty) {
    Hold();
    const Reading reading = GetAttribute(vi_, row(), Preset());
    EXPECT_EQ(reading.status, VI_SUCCESS);
    EXPECT_EQ(reading.value, Held());
    EXPECT_EQ(Called(), OneGet());
}

using WritableAttributeTest = AttributeRowTest;

TEST_P(WritableAttributeTest, WritesItsOwnPropertyABooleanAsTrueOrFalse) {
    AttributeValue written;
    std::string arrived;
    switch (row().type) {
        case kViInt32:
            written = static_cast<ViInt32>(row().id);
            arrived = std::to_string(row().id);
            break;
        case kViReal64:
            written = 0.25;
            arrived = "0.25";
            break;
        default:
            written = ViBoolean{2};
            arrived = "-1";  // VARIANT_TRUE
    }
    EXPECT_EQ(SetAttribute(vi_, row(), written), VI_SUCCESS);
    EXPECT_EQ(script_.calls, (std::vector<member_double::Call>{{Member("put_"), {arrived}}}));
}

TEST_P(AttributeRowTest, WithoutAVariable) {
    Hold();
    RecordEarlierError(vi_);
    const ViStatus status = GetAttributeIntoNothing(vi_, row());
    switch (kind()) {
        case Kind::kPrefix:
            EXPECT_EQ(status, 8) << "the size the prefix needs";
            EXPECT_EQ(TakeSessionError(vi_), kEarlierError);
            break;
        case Kind::kText:
        case Kind::kIdentityText:
        case Kind::kCopiedOnStatus:
            EXPECT_EQ(status, static_cast<ViStatus>(Text().size() + 1)) << "the size the text needs";
            EXPECT_EQ(TakeSessionError(vi_), kEarlierError);
            EXPECT_EQ(Called(), OneGet());
            break;
        case Kind::kLateTest:
            EXPECT_EQ(status, kUnmapped) << "the setting is read, then the pointer refused";
            EXPECT_EQ(TakeSessionError(vi_), kEarlierError) << "nothing recorded";
            EXPECT_EQ(Called(), OneGet());
            break;
        default:
            EXPECT_EQ(status, IVI_ERROR_NULL_POINTER);
            EXPECT_EQ(TakeSessionError(vi_),
                      (SessionError{IVI_ERROR_NULL_POINTER, "Parameter AttributeValue is VI_NULL."}));
            EXPECT_TRUE(Called().empty()) << "the driver is not reached";
    }
}

TEST_P(AttributeRowTest, AFailureLeavesTheCallersVariable) {
    Hold();
    Answer(kRefused, kRefusedText);
    const Reading reading = GetAttribute(vi_, row(), Preset());
    if (kind() == Kind::kPrefix) {
        EXPECT_EQ(reading.status, VI_SUCCESS) << "the prefix reaches no driver";
        EXPECT_EQ(reading.value, Held());
        return;
    }
    EXPECT_EQ(reading.status, IVI_ERROR_INVALID_VALUE);
    EXPECT_EQ(reading.value, Preset());
    EXPECT_EQ(TakeSessionError(vi_), (SessionError{IVI_ERROR_INVALID_VALUE, kRefusedText}));
    if (Writable()) {
        EXPECT_EQ(SetAttribute(vi_, row(), Preset()), IVI_ERROR_INVALID_VALUE);
        EXPECT_EQ(TakeSessionError(vi_), (SessionError{IVI_ERROR_INVALID_VALUE, kRefusedText}));
    }
}

// A success without an IVI-C status of its own reads as kUnmapped; whether the value still reaches the caller
// depends on the attribute.
TEST_P(AttributeRowTest, ASuccessWithoutStatus) {
    Hold();
    Answer(kUnmappedSuccess);
    RecordEarlierError(vi_);
    const Reading reading = GetAttribute(vi_, row(), Preset());
    switch (kind()) {
        case Kind::kPrefix:
            EXPECT_EQ(reading.status, VI_SUCCESS);
            EXPECT_EQ(reading.value, Held());
            break;
        case Kind::kNumber:
        case Kind::kStoredOnStatus:
        case Kind::kCopiedOnStatus:
            EXPECT_EQ(reading.status, kUnmapped);
            EXPECT_EQ(reading.value, Preset()) << "not written after an error status";
            break;
        default:
            EXPECT_EQ(reading.status, kUnmapped);
            EXPECT_EQ(reading.value, Held()) << "written after a result that is no failure";
    }
    if (Writable()) {
        EXPECT_EQ(SetAttribute(vi_, row(), Preset()), kUnmapped);
    }
    EXPECT_EQ(TakeSessionError(vi_), kEarlierError) << "no error object, nothing recorded";
}

// A warning comes with the value; a text that does not fit gives the warning, except where the copy's result
// replaces it.
TEST_P(AttributeRowTest, AWarningComesWithTheValue) {
    Hold();
    Answer(kWarning, kWarningText);
    const ViStatus warned = static_cast<ViStatus>(0x3FFA0065);
    constexpr ViInt32 kSmall = 3;
    const Reading reading = GetAttribute(vi_, row(), Preset(), kSmall);
    if (kind() == Kind::kPrefix) {
        EXPECT_EQ(reading.status, 8);
        EXPECT_EQ(reading.value, AttributeValue(std::string("QU")));
        return;
    }
    if (IsText(kind())) {
        EXPECT_EQ(reading.value, AttributeValue(Text().substr(0, kSmall - 1)));
        EXPECT_EQ(reading.status, kind() == Kind::kCopiedOnStatus ? static_cast<ViStatus>(Text().size() + 1) : warned);
    } else {
        EXPECT_EQ(reading.status, warned);
        EXPECT_EQ(reading.value, Held());
    }
    EXPECT_EQ(TakeSessionError(vi_), (SessionError{warned, kWarningText}));
    if (Writable()) {
        EXPECT_EQ(SetAttribute(vi_, row(), Preset()), warned);
    }
}

using DriverAttributeTest = AttributeRowTest;

TEST_P(DriverAttributeTest, ADriverWithoutTheInterface) {
    script_.refused.insert(kIdentityIds.contains(row().id) ? "IIviDriverIdentity" : row().interfaceName);
    RecordEarlierError(vi_);
    EXPECT_EQ(GetAttribute(vi_, row(), Preset()).status, kUnmapped);
    if (Writable()) {
        EXPECT_EQ(SetAttribute(vi_, row(), Preset()), kUnmapped);
    }
    EXPECT_TRUE(Called().empty());
    EXPECT_EQ(TakeSessionError(vi_), kEarlierError);
}

// Without a session: the identity attributes from a driver object made for the call alone, the prefix from
// nothing at all, every other attribute refused as the session library refuses VI_NULL.
TEST_P(AttributeRowTest, WithoutASession) {
    Hold();
    const Reading reading = GetAttribute(VI_NULL, row(), Preset());
    if (kind() == Kind::kPrefix || kIdentityIds.contains(row().id)) {
        EXPECT_EQ(reading.status, VI_SUCCESS);
        EXPECT_EQ(reading.value, Held());
        EXPECT_EQ(Called(), OneGet());
        EXPECT_EQ(script_.alive, 1) << "the call's own driver object is gone again";
    } else {
        EXPECT_EQ(reading.status, IVI_ERROR_INVALID_SESSION_HANDLE);
        EXPECT_TRUE(Called().empty());
    }
    if (kind() == Kind::kPrefix) {
        EXPECT_EQ(GetAttribute(kNoSession, row(), Preset()).value, Held());
    }
}

std::vector<AttributeEntry> RowsWhere(bool (*keep)(const AttributeEntry&)) {
    std::vector<AttributeEntry> rows;
    std::ranges::copy_if(CIviCAttributeMap::Rows(), std::back_inserter(rows), keep);
    return rows;
}

std::string RowName(const testing::TestParamInfo<AttributeEntry>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Attributes, AttributeRowTest, testing::ValuesIn(CIviCAttributeMap::Rows()), RowName);
INSTANTIATE_TEST_SUITE_P(Attributes, WritableAttributeTest, testing::ValuesIn(RowsWhere([](const AttributeEntry& row) {
                             return !kReadOnlyIds.contains(row.id);
                         })),
                         RowName);
// Every attribute but the prefix, which reaches no driver.
INSTANTIATE_TEST_SUITE_P(Attributes, DriverAttributeTest, testing::ValuesIn(RowsWhere([](const AttributeEntry& row) {
                             return row.id != IVI_ATTR_SPECIFIC_DRIVER_PREFIX;
                         })),
                         RowName);

}  // namespace
