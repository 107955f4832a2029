#include "ivic/attribute_table.h"

#include <algorithm>
#include <array>

#include "ivic/attribute_callbacks.h"
#include "ivic/attribute_rows.h"
#include "ivic/status_mapping.h"

namespace {

using namespace attribute_callbacks;

// clang-format off
#define QUOR_GETTER_Session(interface, property) AttributeGetter{SessionGetter<&interface::get_##property>()}
#define QUOR_GETTER_Identity(interface, property) AttributeGetter{IdentityGetter<&interface::get_##property>()}
#define QUOR_GETTER_Prefix(interface, property) AttributeGetter{&GetPrefix}
#define QUOR_GETTER_StoreOnStatus(interface, property) \
    AttributeGetter{StoreOnStatusGetter<&interface::get_##property>()}
#define QUOR_GETTER_CopyOnStatus(interface, property) AttributeGetter{CopyOnStatusGetter<&interface::get_##property>()}
#define QUOR_GETTER_LatePointerTest(interface, property) \
    AttributeGetter{LatePointerTestGetter<&interface::get_##property>()}
#define QUOR_SETTER_R(interface, property) AttributeSetter{}
#define QUOR_SETTER_RW(interface, property) AttributeSetter{&SetValue<&interface::put_##property>}

#define QUOR_ATTRIBUTE_ENTRY(id, name, type, access, read, interface, property)                   \
    AttributeEntry{id, #name, k##type, #interface, #property, QUOR_GETTER_##read(interface, property), \
                   QUOR_SETTER_##access(interface, property)},
// The header's macro names the row's id.
#define QUOR_ATTRIBUTE_NAME_CHECK(id, name, ...) static_assert(name == id, #name " is not the id of its row");
// clang-format on

constexpr std::array kAttributeRows{QUOR_ATTRIBUTES(QUOR_ATTRIBUTE_ENTRY)};
QUOR_ATTRIBUTES(QUOR_ATTRIBUTE_NAME_CHECK)

#undef QUOR_ATTRIBUTE_NAME_CHECK
#undef QUOR_ATTRIBUTE_ENTRY
#undef QUOR_SETTER_RW
#undef QUOR_SETTER_R
#undef QUOR_GETTER_LatePointerTest
#undef QUOR_GETTER_CopyOnStatus
#undef QUOR_GETTER_StoreOnStatus
#undef QUOR_GETTER_Prefix
#undef QUOR_GETTER_Identity
#undef QUOR_GETTER_Session

struct IdIndex {
    ViAttr id;
    std::size_t row;
    constexpr bool operator<(const IdIndex& other) const { return id < other.id; }
};

// The rows' positions sorted by id, for the lookup: made once, by the compiler.
constexpr std::array<IdIndex, kAttributeRows.size()> BuildAttributeTable() {
    std::array<IdIndex, kAttributeRows.size()> index{};
    for (std::size_t row = 0; row < kAttributeRows.size(); ++row) index[row] = {kAttributeRows[row].id, row};
    std::sort(index.begin(), index.end());
    return index;
}
constexpr auto kById = BuildAttributeTable();

constexpr bool IdsUnique() {
    return std::adjacent_find(kById.begin(), kById.end(),
                              [](const IdIndex& a, const IdIndex& b) { return a.id == b.id; }) == kById.end();
}
// Each callback is made from its property, so its value type is the property's; it must be the row's.
constexpr bool CallbacksOfTheRowsTypes() {
    return std::all_of(kAttributeRows.begin(), kAttributeRows.end(), [](const AttributeEntry& row) {
        const auto type = static_cast<std::size_t>(row.type);
        return row.getter.index() == type && (row.setter.index() == 0 || row.setter.index() == type);
    });
}
constexpr std::size_t CountRows(ViAttr from, ViAttr to) {
    return static_cast<std::size_t>(std::count_if(kAttributeRows.begin(), kAttributeRows.end(),
                                                  [&](const auto& row) { return row.id >= from && row.id <= to; }));
}
constexpr std::size_t CountReadOnly() {
    return static_cast<std::size_t>(std::count_if(kAttributeRows.begin(), kAttributeRows.end(),
                                                  [](const AttributeEntry& row) { return row.setter.index() == 0; }));
}

static_assert(kAttributeRows.size() == 99);
static_assert(IdsUnique(), "an attribute id has one row");
static_assert(CallbacksOfTheRowsTypes(), "a row's property is of another type than the row");
static_assert(CountRows(1050000, 1059999) == 20 && CountRows(1250000, 1259999) == 26 &&
                  CountRows(1150000, 1159999) == 53,
              "20 inherent, 26 class and 53 driver attributes");
static_assert(CountReadOnly() == 25);

}  // namespace

std::span<const AttributeEntry> CIviCAttributeMap::Rows() {
    return kAttributeRows;
}

const AttributeEntry* CIviCAttributeMap::Find(ViAttr id) {
    const auto found = std::lower_bound(kById.begin(), kById.end(), IdIndex{id, 0});
    return found != kById.end() && found->id == id ? &kAttributeRows[found->row] : nullptr;
}

ViStatus CIviCAttributeMap::ReportError(ViSession vi, ViStatus status) noexcept {
    return SetSessionError(vi, status, GetStatusMessage(status));
}
