#include "platform/atl/interface_map.h"

HRESULT AtlInternalQueryInterface(void* object, std::span<const InterfaceMapEntry> map, REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    for (const InterfaceMapEntry& entry : map) {
        if (iid == IID_IUnknown || *entry.iid == iid) {
            IUnknown* found = entry.get(object);
            found->AddRef();
            *out = found;
            return S_OK;
        }
    }
    return E_NOINTERFACE;
}
