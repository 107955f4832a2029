// The interface map of a class: one constant table of {IID asked for, interface pointer answered},
// searched in order. The first row's pointer is the object's identity, its answer to IUnknown.
#pragma once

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

// True when no IID has two rows; for a static_assert next to each map.
constexpr bool InterfaceMapIsUnique(std::span<const InterfaceMapEntry> map) {
    for (std::size_t i = 0; i < map.size(); ++i) {
        for (std::size_t j = i + 1; j < map.size(); ++j) {
            if (*map[i].iid == *map[j].iid) return false;
        }
    }
    return true;
}

// QueryInterface over a map: E_POINTER for a null `out`, else the first matching row's pointer with a
// reference added through that pointer (so an aggregated object counts it on its outer object), or
// E_NOINTERFACE and null.
HRESULT AtlInternalQueryInterface(void* object, std::span<const InterfaceMapEntry> map, REFIID iid, void** out);
