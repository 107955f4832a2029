#include "driver/framework/model_table.h"

#include "platform/sync/made_at_load.h"

namespace {

constexpr ModelFamilyPair kDriverModels[] = {
    {"kz7700-dmm", "KZ7700"},
};

}  // namespace

CInstrumentModelTable::CInstrumentModelTable(std::span<const ModelFamilyPair> pairs) {
    for (const ModelFamilyPair& pair : pairs) {
        std::string family = pair.family;
        if (!family.empty()) families_[family][pair.model] = family;
        models_[pair.model] = family;
    }
}

const CInstrumentModelTable& GetModelTable() {
    // Never destroyed: a session opened in the process's last moments reads it too.
    static const CInstrumentModelTable& table = *new CInstrumentModelTable(kDriverModels);
    return table;
}

namespace {
const MadeAtLoad kModelTableMade(GetModelTable);
}  // namespace
