// An outer object that aggregates an inner one, as a client's aggregate does: it counts its own references
// (one to start with, its owner's), answers IUnknown itself, hands the one interface it exposes on to the inner
// object, refuses every other, and records every IID it is asked for.
#pragma once

#include <vector>

#include "platform/com/unknown.h"

class OuterObject final : public IUnknown {
public:
    explicit OuterObject(const IID& exposed) : exposed_(exposed) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        asked.push_back(iid);
        if (iid == IID_IUnknown) {
            *object = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        if (iid == exposed_) return inner->QueryInterface(iid, object);
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++count; }
    ULONG Release() override { return --count; }

    IUnknown* inner = nullptr;
    ULONG count = 1;
    std::vector<IID> asked;

private:
    IID exposed_;
};
