// IUnknown for the stand-in's own objects (error objects, enumerators, the process-wide services): never
// aggregated and holding no module lock, unlike the objects of the object model.
#pragma once

#include <atomic>

#include "platform/com/hresult.h"
#include "platform/com/unknown.h"

namespace detail {

// IUnknown is answered by the first interface, every listed interface by itself.
template <typename First, typename... Rest, typename Self>
IUnknown* FindInterface(Self* self, REFIID iid) {
    if (iid == IID_IUnknown || iid == First::kIid) return static_cast<First*>(self);
    if constexpr (sizeof...(Rest) > 0) {
        return FindInterface<Rest...>(self, iid);
    } else {
        return nullptr;
    }
}

inline HRESULT AnswerQuery(IUnknown* found, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = found;
    if (found == nullptr) return E_NOINTERFACE;
    found->AddRef();
    return S_OK;
}

// Starts with one reference, owned by whoever made the object; the last Release deletes it.
template <typename... Interfaces>
class RefCountedObject : public Interfaces... {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        return AnswerQuery(FindInterface<Interfaces...>(this, iid), object);
    }
    ULONG AddRef() override { return ++count_; }
    ULONG Release() override {
        const ULONG count = --count_;
        if (count == 0) delete this;
        return count;
    }

protected:
    RefCountedObject() = default;
    virtual ~RefCountedObject() = default;

private:
    std::atomic<ULONG> count_{1};
};

// A process-wide object in static storage: counting references does nothing.
template <typename... Interfaces>
class StaticObject : public Interfaces... {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        return AnswerQuery(FindInterface<Interfaces...>(this, iid), object);
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

protected:
    ~StaticObject() = default;
};

}  // namespace detail
