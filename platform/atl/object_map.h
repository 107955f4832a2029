// The object map: the creatable classes of a module, each with its class factory, made on first request
// and kept for the life of the process.
#pragma once

#include <atomic>
#include <span>

#include "platform/atl/creator.h"
#include "platform/com/class_factory.h"

// Gives class T (derived from CComCoClass) its CLSID.
template <class T, const CLSID* kClsid>
class CComCoClass {
public:
    static const CLSID& GetObjectCLSID() { return *kClsid; }
};

struct ObjectMapEntry {
    const CLSID* clsid;
    HRESULT (*createInstance)(IUnknown* outer, REFIID iid, void** object);
    std::atomic<IClassFactory*> classFactory{nullptr};
};

// The map row of class T.
template <class T>
ObjectMapEntry ObjectEntry() {
    return {&T::GetObjectCLSID(), &CComCreator<T>::CreateInstance};
}

// The class factory of `clsid` queried for `iid`: E_POINTER for a null `object`, CLASS_E_CLASSNOTAVAILABLE
// for a CLSID not in the map. The factory is created once, on the first request, and kept.
HRESULT AtlGetClassObject(std::span<ObjectMapEntry> objectMap, REFCLSID clsid, REFIID iid, void** object);
