/*
 * Answers class factory calls by passing creation to the stored creator function and by raising or
 * lowering the module's lock count.
 */
#include "platform/atl/class_factory.h"

#include "platform/atl/module.h"
#include "platform/com/hresult_error.h"

const InterfaceMap& CComClassFactory::GetInterfaceMap() {
    static constexpr InterfaceMapEntry kRows[] = {InterfaceEntry<CComClassFactory, IClassFactory>()};
    static constexpr auto kTable = MakeInterfaceMap(kRows);
    static constexpr InterfaceMap kMap = kTable;
    return kMap;
}

HRESULT CComClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // An outer object needs the inner object's own IUnknown to control it, so a request for
    // another interface is refused before anything is created.
    if (outer != nullptr && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    return CallAtComBoundary([&] { return creator_(outer, iid, object); });
}

HRESULT CComClassFactory::LockServer(int lock) {
    if (lock != 0) {
        AtlModule().Lock();
    } else {
        AtlModule().Unlock();
    }
    return S_OK;
}
