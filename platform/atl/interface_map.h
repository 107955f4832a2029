// The interface map of a class: one constant table of {IID asked for, interface pointer answered}. The first
// row's pointer is the object's identity, its answer to IUnknown. An index made with the table, by the compiler,
// finds a row without walking the rows before it.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/com/hresult.h"
#include "platform/com/unknown.h"

struct InterfaceMapEntry {
    const IID* iid;
    // The object (a `T*` passed as void*) seen through the answered interface.
    IUnknown* (*get)(void* object);
};

// Row for class T: `Asked` is answered by T's `Answered` face (by default the same interface).
template <typename T, typename Asked, typename Answered = Asked>
constexpr InterfaceMapEntry InterfaceEntry() {
    return {&Asked::kIid, [](void* object) -> IUnknown* { return static_cast<Answered*>(static_cast<T*>(object)); }};
}

namespace detail {

// The index is a hash table over the first 32 bits of the IIDs with linear probing. Its slots hold row numbers
// plus one (0: empty). A probe run never wraps: the table has room after its buckets for a run that starts in
// the last bucket and holds every row, and one slot more, always empty, that ends every run.
inline constexpr std::size_t kMaxInterfaceMapRows = UINT8_MAX - 1;

constexpr std::size_t InterfaceBuckets(std::size_t rows) {
    return std::bit_ceil(2 * rows);
}
constexpr std::size_t InterfaceSlots(std::size_t rows) {
    return InterfaceBuckets(rows) + rows + 1;
}
// Fibonacci hashing: the top bits of the product spread IIDs that differ only in low bits.
constexpr std::size_t InterfaceBucket(uint32_t data1, int shift) {
    constexpr uint32_t kGoldenRatio = 0x9E3779B9u;
    return (data1 * kGoldenRatio) >> shift;
}

}  // namespace detail

// A class's map with its index, as the compiler makes it from the rows (MakeInterfaceMap).
template <std::size_t Rows>
struct InterfaceMapTable {
    static_assert(Rows > 0 && Rows <= detail::kMaxInterfaceMapRows);
    std::array<InterfaceMapEntry, Rows> rows;
    std::array<uint8_t, detail::InterfaceSlots(Rows)> slots;
    int shift;
};

// The rows in the class's order, with their index. A row whose IID another row has already is refused at
// compile time: each IID has one answer.
template <std::size_t Rows>
consteval InterfaceMapTable<Rows> MakeInterfaceMap(const InterfaceMapEntry (&rows)[Rows]) {
    InterfaceMapTable<Rows> table{};
    table.shift = 32 - std::countr_zero(detail::InterfaceBuckets(Rows));
    for (std::size_t row = 0; row < Rows; ++row) {
        table.rows[row] = rows[row];
        std::size_t slot = detail::InterfaceBucket(rows[row].iid->Data1, table.shift);
        for (; table.slots[slot] != 0; ++slot) {
            if (*table.rows[table.slots[slot] - 1].iid == *rows[row].iid) throw "an IID has two rows in the map";
        }
        table.slots[slot] = static_cast<uint8_t>(row + 1);
    }
    return table;
}

// What QueryInterface reads: a class's table seen without its size. A class hands out one that lives as long as
// the program, made by the compiler:
//     static constexpr InterfaceMapEntry kRows[] = {InterfaceEntry<T, IFirst>(), ...};
//     static constexpr auto kTable = MakeInterfaceMap(kRows);
//     static constexpr InterfaceMap kMap = kTable;
//     return kMap;
class InterfaceMap {
public:
    template <std::size_t Rows>
    constexpr InterfaceMap(const InterfaceMapTable<Rows>& table)
        : rows_(table.rows), slots_(table.slots.data()), shift_(table.shift) {}

    std::span<const InterfaceMapEntry> Rows() const { return rows_; }
    // The row of `iid`, or null; IUnknown has none of its own.
    const InterfaceMapEntry* Find(REFIID iid) const;

private:
    std::span<const InterfaceMapEntry> rows_;
    const uint8_t* slots_;
    int shift_;
};

// QueryInterface over a map: E_POINTER for a null `out`, else the pointer of the row of `iid` (IUnknown: the first
// row's) with a reference added through that pointer (so an aggregated object counts it on its outer object),
// or E_NOINTERFACE and null.
HRESULT AtlInternalQueryInterface(void* object, const InterfaceMap& map, REFIID iid, void** out);
