#include "platform/atl/object_map.h"

#include <mutex>
#include <new>

#include "platform/atl/class_factory.h"
#include "platform/atl/com_object.h"
#include "platform/atl/module.h"

namespace {

// The entry's factory, made on the first call. Null when it cannot be made.
IClassFactory* FactoryOf(ObjectMapEntry& entry) {
    IClassFactory* factory = entry.classFactory.load(std::memory_order_acquire);
    if (factory != nullptr) return factory;
    std::lock_guard lock(AtlModule().ClassFactoryMutex());
    factory = entry.classFactory.load(std::memory_order_acquire);
    if (factory != nullptr) return factory;
    factory = new (std::nothrow) CComObjectNoLock<CComClassFactory>(entry.createInstance);
    if (factory == nullptr) return nullptr;
    factory->AddRef();  // the map's reference, kept for the process
    entry.classFactory.store(factory, std::memory_order_release);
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
