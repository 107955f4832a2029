// The typed accessors' own refusals, before any callback runs: an unknown id, a row of another type, a write to a
// read-only row. Each is recorded for whatever Vi the caller gave, with its standard text, and reaches no driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attribute_access.h"
#include "attribute_kinds.h"
#include "ivic/QUORDmm.h"
#include "ivic/attribute_table.h"
#include "member_double_fixture.h"
#include "session_error.h"

namespace {

constexpr ViSession kNoSession = 0x7FFF0001;
const std::string kUnknownId = "Attribute ID not recognized.";
const std::string kWrongType = "Wrong attribute accessor invoked for attribute type.";
const std::string kReadOnly = "Attribute is read-only.";

class AccessorRefusalTest : public MemberDoubleTest, public testing::WithParamInterface<Accessor> {
protected:
    // The accessor on `id` with each kind of Vi gives `status`, recorded with `text` where a record can be kept.
    void ExpectRefused(ViAttr id, ViStatus status, const std::string& text) {
        SCOPED_TRACE(testing::Message() << "attribute " << id);
        for (const ViSession vi : {ViSession{VI_NULL}, vi_, kNoSession}) {
            EXPECT_EQ(GetParam().call(vi, "", id), status) << "Vi " << vi;
            if (vi != kNoSession) {
                EXPECT_EQ(TakeSessionError(vi), (SessionError{status, text})) << "Vi " << vi;
            }
        }
    }
};

TEST_P(AccessorRefusalTest, RefusesWhatItCannotServeWithoutReachingTheDriver) {
    for (const ViAttr id : {ViAttr{0}, ViAttr{1}, ViAttr{1150099}, ViAttr{0xFFFFFFFF}}) {
        ExpectRefused(id, IVI_ERROR_INVALID_ATTRIBUTE, kUnknownId);
    }
    for (const AttributeEntry& row : CIviCAttributeMap::Rows()) {
        if (row.type != GetParam().type) {
            ExpectRefused(row.id, IVI_ERROR_TYPES_DO_NOT_MATCH, kWrongType);
        } else if (GetParam().sets && kReadOnlyIds.contains(row.id)) {
            ExpectRefused(row.id, IVI_ERROR_IVI_ATTR_NOT_WRITABLE, kReadOnly);
        }
    }
    EXPECT_TRUE(script_.calls.empty());
    EXPECT_EQ(script_.queries, 0);
}

INSTANTIATE_TEST_SUITE_P(Accessors, AccessorRefusalTest, testing::ValuesIn(Accessors()),
                         [](const auto& info) { return std::string(info.param.name); });

using AttributeDispatchTest = MemberDoubleTest;

TEST_F(AttributeDispatchTest, TheChannelNamePlaysNoPart) {
    for (const ViConstString channel : {static_cast<ViConstString>(nullptr), "", "channel1", "no such channel"}) {
        SCOPED_TRACE(channel == nullptr ? "(null)" : channel);
        ViReal64 range = 0.0;
        EXPECT_EQ(QUORDmm_GetAttributeViReal64(vi_, channel, IVIDMM_ATTR_RANGE, &range), VI_SUCCESS);
        EXPECT_EQ(range, 1.5) << "what the double's reads give";
        EXPECT_EQ(QUORDmm_SetAttributeViReal64(vi_, channel, IVIDMM_ATTR_RANGE, 100.0), VI_SUCCESS);
        EXPECT_EQ(QUORDmm_GetAttributeViInt32(vi_, channel, IVIDMM_ATTR_RANGE, nullptr), IVI_ERROR_TYPES_DO_NOT_MATCH);
        EXPECT_EQ(script_.calls,
                  (std::vector<member_double::Call>{{"IIviDmm::get_Range", {"0"}}, {"IIviDmm::put_Range", {"100"}}}));
        Forget();
    }
}

}  // namespace
