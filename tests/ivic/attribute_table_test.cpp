// The attribute ids of the public header are the table's rows: each macro the header defines for an attribute
// names a row with that id, and each row's name is such a macro.
#include "ivic/attribute_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace {

// Each attribute macro of the public header, as the build read them from it, with the id it stands for.
std::map<std::string, ViAttr> HeaderAttributeIds() {
#define QUOR_HEADER_ATTRIBUTE(name) {#name, name},
    return {
#include "header_attributes.inc"
    };
#undef QUOR_HEADER_ATTRIBUTE
}

TEST(AttributeTableTest, TheHeadersIdsAreTheRows) {
    std::map<std::string, ViAttr> rows;
    for (const AttributeEntry& row : CIviCAttributeMap::Rows()) rows[row.name] = row.id;
    EXPECT_EQ(HeaderAttributeIds(), rows);
}

TEST(AttributeTableTest, EachRowIsFoundByItsIdAndNoOtherIdIs) {
    std::set<ViAttr> ids;
    for (const AttributeEntry& row : CIviCAttributeMap::Rows()) {
        EXPECT_EQ(CIviCAttributeMap::Find(row.id), &row);
        ids.insert(row.id);
    }
    // The ids next to the rows' ids bound every run of ids, the lowest and highest of each range included.
    for (const ViAttr id : ids) {
        for (const ViAttr next : {id - 1, id + 1}) {
            if (!ids.contains(next)) {
                EXPECT_EQ(CIviCAttributeMap::Find(next), nullptr) << next;
            }
        }
    }
    EXPECT_EQ(CIviCAttributeMap::Find(0), nullptr);
    EXPECT_EQ(CIviCAttributeMap::Find(UINT32_MAX), nullptr);
}

}  // namespace
