// The attribute ids of the public header are the table's rows: each macro the header defines for an attribute
// names a row with that id, and each row's name is such a macro.
#include "ivic/attribute_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::map<std::string, ViAttr> HeaderAttributeIds() {
    std::ifstream header(QUOR_PUBLIC_HEADER);
    std::stringstream text;
    text << header.rdbuf();
    const std::string source = text.str();
    std::map<std::string, ViAttr> ids;
    const std::regex define(R"(#define ((?:IVI|IVIDMM|QUORDMM)_ATTR_\w+) (\d+))");
    for (auto match = std::sregex_iterator(source.begin(), source.end(), define); match != std::sregex_iterator();
         ++match) {
        ids[(*match)[1]] = static_cast<ViAttr>(std::stoul((*match)[2]));
    }
    return ids;
}

TEST(AttributeTableTest, TheHeadersIdsAreTheRows) {
    std::map<std::string, ViAttr> rows;
    for (const AttributeEntry& row : CIviCAttributeMap::Rows()) rows[row.name] = row.id;
    EXPECT_EQ(HeaderAttributeIds(), rows);
}

TEST(AttributeTableTest, EachRowIsFoundByItsId) {
    for (const AttributeEntry& row : CIviCAttributeMap::Rows()) EXPECT_EQ(CIviCAttributeMap::Find(row.id), &row);
    EXPECT_EQ(CIviCAttributeMap::Find(0), nullptr);
    EXPECT_EQ(CIviCAttributeMap::Find(1150099), nullptr);
}

}  // namespace
