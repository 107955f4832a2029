#include "platform/atl/object_map.h"

#include <new>

#include "platform/atl/class_factory.h"
#include "platform/atl/com_object.h"

namespace {

// The entry's factory, made on the first call. Null when it cannot be made. Threads that make it at the same time
// each make one and keep the first published; no lock is taken, so a fork at any moment finds none held.
IClassFactory* FactoryOf(ObjectMapEntry& entry) {
    IClassFactory* factory = entry.classFactory.load(std::memory_order_acquire);
    if (factory != nullptr) return factory;
    IClassFactory* made = new (std::nothrow) CComObjectNoLock<CComClassFactory>(entry.createInstance);
    if (made == nullptr) return nullptr;
    made->AddRef();  // the map's reference, kept for the process
    if (entry.classFactory.compare_exchange_strong(factory, made, std::memory_order_acq_rel,
                                                   std::memory_order_acquire)) {
        return made;
    }
    made->Release();
    return factory;
}

}  // namespace

HRESULT AtlGetClassObject(std::span<ObjectMapEntry> objectMap, REFCLSID clsid, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    for (ObjectMapEntry& entry : objectMap) {
        if (*entry.clsid != clsid) continue;
        IClassFactory* factory = FactoryOf(entry);
        if (factory == nullptr) return E_OUTOFMEMORY;
        return factory->QueryInterface(iid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}
