#include "platform/atl/interface_map.h"

#include <cstring>

namespace {

// All 16 bytes at once: a miss is told by the first word, a hit costs two.
bool SameIid(REFIID a, REFIID b) {
    return std::memcmp(&a, &b, sizeof(IID)) == 0;
}

}  // namespace

const InterfaceMapEntry* InterfaceMap::Find(REFIID iid) const {
    for (const uint8_t* slot = slots_ + detail::InterfaceBucket(iid.Data1, shift_); *slot != 0; ++slot) {
        const InterfaceMapEntry& entry = rows_[*slot - 1];
        if (SameIid(*entry.iid, iid)) return &entry;
    }
    return nullptr;
}

HRESULT AtlInternalQueryInterface(void* object, const InterfaceMap& map, REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    const InterfaceMapEntry* entry = SameIid(iid, IID_IUnknown) ? map.Rows().data() : map.Find(iid);
    if (entry == nullptr) return E_NOINTERFACE;
    IUnknown* found = entry->get(object);
    found->AddRef();
    *out = found;
    return S_OK;
}
