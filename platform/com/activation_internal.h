// What the process-wide services of the stand-in need from the class table.
#pragma once

#include <span>
#include <vector>

#include "platform/com/activation.h"
#include "platform/com/com_object_internal.h"

namespace detail {

// Every class in the table that belongs to at least one of `categories`, in the order of registration.
std::vector<CLSID> ClassesOfCategories(std::span<const CATID> categories);

// The process-wide objects of the built-in classes, which the table holds from the start.
IUnknown* GlobalInterfaceTableInstance();
IUnknown* ComponentCategoriesManagerInstance();

// A class object in static storage whose every instance is the one process-wide `Instance()`.
template <IUnknown* (*Instance)()>
class SingletonClassFactory final : public detail::StaticObject<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        return Instance()->QueryInterface(iid, object);
    }
    HRESULT LockServer(int) override { return S_OK; }
};

// The class-object function of a built-in class.
template <IUnknown* (*Instance)()>
HRESULT GetSingletonClassObject(REFCLSID, REFIID iid, void** object) {
    static SingletonClassFactory<Instance> factory;
    return factory.QueryInterface(iid, object);
}

}  // namespace detail
