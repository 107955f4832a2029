// The class factory of one class: creates its objects and locks the module on request.
#pragma once

#include <span>

#include "platform/atl/interface_map.h"
#include "platform/atl/object_root.h"
#include "platform/com/class_factory.h"

class CComClassFactory : public CComObjectRootEx, public IClassFactory {
public:
    using Creator = HRESULT (*)(IUnknown* outer, REFIID iid, void** object);

    explicit CComClassFactory(Creator creator) : creator_(creator) {}

    static const InterfaceMap& GetInterfaceMap();

    // An aggregated object may be asked only for IUnknown (CLASS_E_NOAGGREGATION otherwise).
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT LockServer(int lock) override;

private:
    Creator creator_;
};
