#include "platform/com/error_info.h"

#include <new>
#include <utility>

#include "platform/com/allocation_internal.h"
#include "platform/com/com_object_internal.h"
#include "platform/sync/made_at_load.h"
#include "platform/sync/own_lines.h"
#include "platform/sync/thread_slot.h"

namespace {

class ErrorObject final : public detail::RefCountedObject<IErrorInfo, ICreateErrorInfo> {
public:
    HRESULT GetGUID(GUID* guid) override {
        if (guid == nullptr) return E_POINTER;
        *guid = guid_;
        return S_OK;
    }
    HRESULT GetSource(BSTR* source) override { return Get(source_, source); }
    HRESULT GetDescription(BSTR* description) override { return Get(description_, description); }
    HRESULT GetHelpFile(BSTR* helpFile) override { return Get(helpFile_, helpFile); }
    HRESULT GetHelpContext(DWORD* helpContext) override {
        if (helpContext == nullptr) return E_POINTER;
        *helpContext = helpContext_;
        return S_OK;
    }

    HRESULT SetGUID(REFGUID guid) override {
        guid_ = guid;
        return S_OK;
    }
    HRESULT SetSource(LPCOLESTR source) override { return Set(source_, source); }
    HRESULT SetDescription(LPCOLESTR description) override { return Set(description_, description); }
    HRESULT SetHelpFile(LPCOLESTR helpFile) override { return Set(helpFile_, helpFile); }
    HRESULT SetHelpContext(DWORD helpContext) override {
        helpContext_ = helpContext;
        return S_OK;
    }

private:
    ~ErrorObject() override {
        SysFreeString(source_);
        SysFreeString(description_);
        SysFreeString(helpFile_);
    }

    static HRESULT Get(BSTR field, BSTR* out) {
        if (out == nullptr) return E_POINTER;
        if (field == nullptr) {
            *out = nullptr;
            return S_OK;
        }
        *out = SysAllocStringLen(field, SysStringLen(field));
        return *out == nullptr ? E_OUTOFMEMORY : S_OK;
    }
    // The old text stays when the copy cannot be made.
    static HRESULT Set(BSTR& field, LPCOLESTR text) {
        BSTR copy = SysAllocString(text);
        if (text != nullptr && copy == nullptr) return E_OUTOFMEMORY;
        SysFreeString(field);
        field = copy;
        return S_OK;
    }

    GUID guid_{};
    BSTR source_ = nullptr;
    BSTR description_ = nullptr;
    BSTR helpFile_ = nullptr;
    DWORD helpContext_ = 0;
};

// Whether the thread's slot holds an error object, so that the clearing every call makes reads this alone, relative
// to the thread pointer, instead of finding the slot. Plain thread storage with nothing to destroy: a call from the
// thread's last moments reads it too, and the slot's end clears it.
constinit thread_local __attribute__((tls_model("initial-exec"))) bool tHoldsError = false;

// The thread's error object; the reference it holds is given back when the thread ends.
struct ErrorSlot {
    IErrorInfo* errorInfo = nullptr;
    ~ErrorSlot() {
        tHoldsError = false;
        if (errorInfo != nullptr) errorInfo->Release();
    }
};

// Each thread's slot, which a call from the thread's last moments finds too; never destroyed, as such a call may
// come from the process's own last moments. Every call reads it, clearing the error object.
ThreadSlot<ErrorSlot>& ErrorSlots() {
    static ThreadSlot<ErrorSlot>& slots = MakeOnOwnLines<ThreadSlot<ErrorSlot>>();
    return slots;
}
const MadeAtLoad kErrorSlotsMade(ErrorSlots);

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** errorInfo) {
    if (errorInfo == nullptr) return E_POINTER;
    *errorInfo = nullptr;
    if (!detail::AllocationAllowed(detail::AllocationKind::kErrorObject)) return E_OUTOFMEMORY;
    auto* object = new (std::nothrow) ErrorObject();
    if (object == nullptr) return E_OUTOFMEMORY;
    *errorInfo = object;
    return S_OK;
}

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* errorInfo) {
    if (reserved != 0) return E_INVALIDARG;
    // Clearing, which every call does, makes no slot for a thread that has none.
    if (errorInfo == nullptr && !tHoldsError) return S_OK;
    ErrorSlot* slot = errorInfo != nullptr ? ErrorSlots().Get() : ErrorSlots().Peek();
    if (slot == nullptr) return errorInfo != nullptr ? E_OUTOFMEMORY : S_OK;
    if (errorInfo != nullptr) errorInfo->AddRef();
    IErrorInfo* previous = slot->errorInfo;
    slot->errorInfo = errorInfo;
    tHoldsError = errorInfo != nullptr;
    // Last, since the old object's destruction may run arbitrary code.
    if (previous != nullptr) previous->Release();
    return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** errorInfo) {
    if (reserved != 0) return E_INVALIDARG;
    if (errorInfo == nullptr) return E_POINTER;
    ErrorSlot* slot = tHoldsError ? ErrorSlots().Peek() : nullptr;
    *errorInfo = slot != nullptr ? std::exchange(slot->errorInfo, nullptr) : nullptr;
    tHoldsError = false;
    return *errorInfo != nullptr ? S_OK : S_FALSE;
}
