// _Driver<T>: the COM-object glue of a driver class T: CDriver on the object root (reference count and
// recursive object lock), with the ISupportErrorInfo and IProvideClassInfo2 faces. T supplies the interface
// map and the type information of its coclass.
#pragma once

#include "driver/framework/driver.h"
#include "platform/atl/interface_map.h"
#include "platform/atl/object_root.h"
#include "platform/com/class_info.h"
#include "platform/com/error_info.h"

template <class T>
class _Driver : public CDriver, public CComObjectRootEx, public ISupportErrorInfo, public IProvideClassInfo2 {
public:
    // Both bases know these two steps; the driver's are the ones that run.
    HRESULT FinalConstruct() override { return CDriver::FinalConstruct(); }
    void FinalRelease() override { CDriver::FinalRelease(); }

    // Every interface of the object's map leaves error objects, except ISupportErrorInfo itself.
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
        if (iid == IID_ISupportErrorInfo) return S_FALSE;
        return T::GetInterfaceMap().Find(iid) != nullptr ? S_OK : S_FALSE;
    }

    // The driver has no source dispatch interface.
    HRESULT GetGUID(DWORD kind, GUID* guid) override {
        if (guid == nullptr) return E_POINTER;
        *guid = GUID_NULL;
        return kind == GUIDKIND_DEFAULT_SOURCE_DISP_IID ? E_FAIL : E_INVALIDARG;
    }
};
