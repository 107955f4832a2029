/*
 * Resolves an interface request by hashing the IID to a slot, probing to the matching row and
 * returning that row's pointer with a reference added.
 */
#include "platform/atl/interface_map.h"

const InterfaceMapEntry* InterfaceMap::Find(REFIID iid) const {
    for (const uint8_t* slot = slots_ + detail::InterfaceBucket(iid.Data1, shift_); *slot != 0; ++slot) {
        // Slot value 3 means rows_[2], since 0 marks an empty slot.
        const InterfaceMapEntry& entry = rows_[*slot - 1];
        if (SameGuid(*entry.iid, iid)) return &entry;
    }
    return nullptr;
}

HRESULT AtlInternalQueryInterface(void* object, const InterfaceMap& map, REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    const InterfaceMapEntry* entry = SameGuid(iid, IID_IUnknown) ? map.Rows().data() : map.Find(iid);
    if (entry == nullptr) return E_NOINTERFACE;
    IUnknown* found = entry->get(object);
    found->AddRef();
    *out = found;
    return S_OK;
}
