// The concrete object types around a class T (T derives from CComObjectRootEx and its interfaces and
// provides `static const InterfaceMap& GetInterfaceMap()`, interface_map.h):
//   CComObject<T>           a plain object; holds a module lock for its life
//   CComObjectNoLock<T>     the same without the module lock (the kept class factories)
//   CComAggObject<T>        the inner part of an aggregate: a non-delegating IUnknown with the one count,
//                           around a CComContainedObject<T> whose every IUnknown call goes to the outer object
#pragma once

#include <utility>

#include "platform/atl/interface_map.h"
#include "platform/atl/module.h"

namespace detail {

template <class T, bool kHoldsModuleLock>
class ComObject final : public T {
public:
    template <class... Args>
    explicit ComObject(Args&&... args) : T(std::forward<Args>(args)...) {
        if constexpr (kHoldsModuleLock) AtlModule().Lock();
    }
    ~ComObject() {
        this->refCount_ = T::kDestroyingCount;
        this->FinalRelease();
        if constexpr (kHoldsModuleLock) AtlModule().Unlock();
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return AtlInternalQueryInterface(static_cast<T*>(this), T::GetInterfaceMap(), iid, object);
    }
    ULONG AddRef() override { return this->InternalAddRef(); }
    ULONG Release() override {
        const ULONG count = this->InternalRelease();
        if (count == 0) delete this;
        return count;
    }
};

}  // namespace detail

template <class T>
using CComObject = detail::ComObject<T, true>;
template <class T>
using CComObjectNoLock = detail::ComObject<T, false>;

template <class T>
class CComContainedObject final : public T {
public:
    explicit CComContainedObject(IUnknown* outer) : outer_(outer) {}

    HRESULT QueryInterface(REFIID iid, void** object) override { return outer_->QueryInterface(iid, object); }
    ULONG AddRef() override { return outer_->AddRef(); }
    ULONG Release() override { return outer_->Release(); }

private:
    IUnknown* outer_;  // not counted: the outer object owns the aggregate
};

template <class T>
class CComAggObject final : public IUnknown {
public:
    explicit CComAggObject(IUnknown* outer) : contained_(outer) { AtlModule().Lock(); }
    ~CComAggObject() {
        refCount_ = T::kDestroyingCount;
        contained_.FinalRelease();
        AtlModule().Unlock();
    }

    HRESULT FinalConstruct() { return contained_.FinalConstruct(); }
    ULONG InternalAddRef() { return ++refCount_; }
    ULONG InternalRelease() { return --refCount_; }

    // IUnknown answers this inner unknown; every other interface comes from T's map and counts on the outer object.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (iid == IID_IUnknown) {
            *object = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        return AtlInternalQueryInterface(static_cast<T*>(&contained_), T::GetInterfaceMap(), iid, object);
    }
    ULONG AddRef() override { return InternalAddRef(); }
    ULONG Release() override {
        const ULONG count = InternalRelease();
        if (count == 0) delete this;
        return count;
    }

private:
    std::atomic<ULONG> refCount_{0};
    CComContainedObject<T> contained_;
};
