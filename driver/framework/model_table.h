// The instrument models the driver knows, each with its model family. Converter entries written for a family
// apply to every model of it, and the node's model checks ask this table.
#pragma once

#include <map>
#include <span>
#include <string>

struct ModelFamilyPair {
    const char* model;
    const char* family;  // empty: the model belongs to no family
};

class CInstrumentModelTable {
public:
    // model -> family; family -> its models, each again mapped to the family.
    using ModelMap = std::map<std::string, std::string>;
    using FamilyMap = std::map<std::string, ModelMap>;

    // A later pair for the same model replaces the earlier one in the model map. Names match exactly.
    explicit CInstrumentModelTable(std::span<const ModelFamilyPair> pairs);

    const ModelMap& Models() const { return models_; }
    const FamilyMap& Families() const { return families_; }

private:
    ModelMap models_;
    FamilyMap families_;
};

// The driver's table, built on first use; safe against concurrent first use and read-only after.
const CInstrumentModelTable& GetModelTable();
