/*
 * Tests the table that links models to families, both the shared one of the driver and one built
 * from given pairs.
 */
#include "driver/framework/model_table.h"

#include <gtest/gtest.h>

namespace {

TEST(ModelTableTest, DriverTableHasTheDmmInItsFamily) {
    const CInstrumentModelTable& table = GetModelTable();
    EXPECT_EQ(&table, &GetModelTable());
    EXPECT_EQ(table.Models(), (CInstrumentModelTable::ModelMap{{"kz7700-dmm", "KZ7700"}}));
    EXPECT_EQ(table.Families(), (CInstrumentModelTable::FamilyMap{{"KZ7700", {{"kz7700-dmm", "KZ7700"}}}}));
}

TEST(ModelTableTest, ModelWithoutFamilyIsInNoFamilyAndLaterPairsReplace) {
    // "a" comes twice: the later pair sets its family to G in the model map. "solo" has an empty
    // family, so no family entry is made for it.
    const ModelFamilyPair pairs[] = {{"solo", ""}, {"a", "F"}, {"b", "F"}, {"a", "G"}};
    CInstrumentModelTable table(pairs);
    EXPECT_EQ(table.Models(), (CInstrumentModelTable::ModelMap{{"solo", ""}, {"a", "G"}, {"b", "F"}}));
    // The family set only grows: "a" stays listed under F as well.
    EXPECT_EQ(table.Families(),
              (CInstrumentModelTable::FamilyMap{{"F", {{"a", "F"}, {"b", "F"}}}, {"G", {{"a", "G"}}}}));
}

}  // namespace
