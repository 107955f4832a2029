/*
 * Expands the attribute rows at compile time into a constant table of typed getters and setters,
 * and builds a compact index from id to row. The ids are sorted and grouped into ranges, each
 * range gets a run of one-byte slots, and each slot leads back to a row. The static assertions
 * check the rows and the index before anything runs. At run time a lookup only reads these
 * constants, so it needs no lock and no setup call.
 */
#include "ivic/attribute_table.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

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
// An empty variant, index 0: the typed Set accessor finds no callback in it and answers
// IVI_ERROR_IVI_ATTR_NOT_WRITABLE.
#define QUOR_SETTER_R(interface, property) AttributeSetter{}
#define QUOR_SETTER_RW(interface, property) AttributeSetter{&SetValue<&interface::put_##property>}

// The access and read columns are pasted into macro names, so a misspelt one does not compile. The
// prefix row leaves interface and property empty, which stringize to "".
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

// The ids lie in a few dense ranges, one per block of kIdBlock ids (the inherent, the class and the driver's own
// attributes). The index has, per range, a slot for each id from the range's lowest to its highest, holding the
// row's position plus one, or 0 for an id without a row. Made once, by the compiler.
constexpr ViAttr kIdBlock = 10000;

// Sorts a copy of the ids; the rows keep their order, which the slots refer to.
constexpr std::array<ViAttr, kAttributeRows.size()> SortedIds() {
    std::array<ViAttr, kAttributeRows.size()> ids{};
    for (std::size_t row = 0; row < kAttributeRows.size(); ++row) ids[row] = kAttributeRows[row].id;
    std::sort(ids.begin(), ids.end());
    return ids;
}
constexpr auto kSortedIds = SortedIds();

// Compares neighbours, so it relies on the sorted order: 1050551 / 10000 is 105 and 1150037 /
// 10000 is 115, hence a new range.
constexpr bool StartsRange(std::size_t i) {
    return i == 0 || kSortedIds[i] / kIdBlock != kSortedIds[i - 1] / kIdBlock;
}

struct IdRange {
    ViAttr first;
    ViAttr count;
    std::size_t offset;  // of the range's first slot
};

constexpr std::size_t CountRanges() {
    std::size_t ranges = 0;
    for (std::size_t i = 0; i < kSortedIds.size(); ++i) ranges += StartsRange(i);
    return ranges;
}

// With the present rows this gives {1050002, 550, 0}, {1150037, 62, 550} and {1250001, 334, 612}.
constexpr std::array<IdRange, CountRanges()> BuildIdRanges() {
    std::array<IdRange, CountRanges()> ranges{};
    IdRange* range = nullptr;
    for (std::size_t i = 0; i < kSortedIds.size(); ++i) {
        if (StartsRange(i)) {
            // Taken before `range` moves on, while the previous range's count is final.
            const std::size_t offset = range == nullptr ? 0 : range->offset + range->count;
            range = range == nullptr ? ranges.data() : range + 1;
            *range = {kSortedIds[i], 0, offset};
        }
        // Ids ascend, so the last one seen sets the count, gaps included.
        range->count = kSortedIds[i] - range->first + 1;
    }
    return ranges;
}
constexpr auto kIdRanges = BuildIdRanges();
// 612 + 334 = 946 slots.
constexpr std::size_t kIdSlots = kIdRanges.back().offset + kIdRanges.back().count;

constexpr std::array<uint8_t, kIdSlots> BuildAttributeTable() {
    std::array<uint8_t, kIdSlots> slots{};
    for (std::size_t row = 0; row < kAttributeRows.size(); ++row) {
        const ViAttr id = kAttributeRows[row].id;
        for (const IdRange& range : kIdRanges) {
            // The unsigned difference tests both bounds at once; an id belongs to exactly one
            // range.
            if (id - range.first < range.count)
                slots[range.offset + (id - range.first)] = static_cast<uint8_t>(row + 1);
        }
    }
    return slots;
}
constexpr auto kRowById = BuildAttributeTable();

// Equal ids are neighbours once sorted. A duplicate would otherwise overwrite the earlier row's
// slot and hide that row.
constexpr bool IdsUnique() {
    return std::adjacent_find(kSortedIds.begin(), kSortedIds.end()) == kSortedIds.end();
}
// Each callback is made from its property, so its value type is the property's; it must be the row's.
constexpr bool CallbacksOfTheRowsTypes() {
    // Relies on AttributeValueType numbering the types as the variants order their alternatives,
    // with 0 left for the empty one.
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
static_assert(kAttributeRows.size() < UINT8_MAX, "a slot holds a row's position plus one");
static_assert(kIdRanges.size() == 3 && kIdSlots < 1000, "the ids lie in three dense ranges");
static_assert(IdsUnique(), "an attribute id has one row");
static_assert(CallbacksOfTheRowsTypes(), "a row's property is of another type than the row");
// Adding or removing a row means changing these counts, the total above and, for a read-only row,
// the count below.
static_assert(CountRows(1050000, 1059999) == 20 && CountRows(1250000, 1259999) == 26 &&
                  CountRows(1150000, 1159999) == 53,
              "20 inherent, 26 class and 53 driver attributes");
static_assert(CountReadOnly() == 25);

}  // namespace

std::span<const AttributeEntry> CIviCAttributeMap::Rows() {
    return kAttributeRows;
}

// Id 1150040 is 100038 past the first range, beyond its 550 slots, but 3 past the second, so slot
// 553 decides.
const AttributeEntry* CIviCAttributeMap::Find(ViAttr id) {
    for (const IdRange& range : kIdRanges) {
        // An id below the range wraps around to a large offset.
        const ViAttr at = id - range.first;
        if (at >= range.count) continue;
        const uint8_t slot = kRowById[range.offset + at];
        // Ranges do not overlap, so an empty slot settles the search: the id has no row.
        return slot != 0 ? &kAttributeRows[slot - 1] : nullptr;
    }
    return nullptr;
}

// The accessors return this result directly, so a refused access records its text and reaches no
// callback.
ViStatus CIviCAttributeMap::ReportError(ViSession vi, ViStatus status) noexcept {
    return SetSessionError(vi, status, GetStatusMessage(status));
}
