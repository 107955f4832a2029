// Creation of an object of class T: plain, or aggregated when an outer unknown is given.
#pragma once

#include <new>

#include "platform/atl/com_object.h"
#include "platform/com/hresult_error.h"

template <class T>
class CComCreator {
public:
    // Allocation or construction failure gives E_OUTOFMEMORY. FinalConstruct runs under a temporary
    // reference; when it or the query for `iid` fails the object is destroyed again, which runs FinalRelease
    // and gives its module lock back.
    static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        try {
            if (outer == nullptr) return Finish(new CComObject<T>(), iid, object);
            return Finish(new CComAggObject<T>(outer), iid, object);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }

private:
    template <class Object>
    static HRESULT Finish(Object* created, REFIID iid, void** object) {
        created->InternalAddRef();
        HRESULT hr = CallAtComBoundary([created] { return created->FinalConstruct(); });
        created->InternalRelease();
        if (SUCCEEDED(hr)) hr = created->QueryInterface(iid, object);
        if (FAILED(hr)) delete created;
        return hr;
    }
};
