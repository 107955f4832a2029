#include <array>
#include <new>

#include "driver/interfaces/guids.h"
#include "driver/trace/trace_file.h"
#include "platform/com/activation.h"
#include "platform/com/text_conversion.h"

namespace {

// Classes fetched from the category enumeration at a time.
constexpr ULONG kListenerBatch = 64;
constexpr const char16_t* kEventMember = u"OnTraceEvent";
constexpr UINT kEventArguments = 4;

BSTR AllocBstr(const std::string& text) {
    const std::u16string wide = Utf16FromUtf8(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

}  // namespace

HRESULT CTraceFile::LoadListeners() {
    // Replaces rather than appends, so a listener gets each record once however often the driver is
    // initialized.
    ReleaseListeners();
    IEnumGUID* classes = nullptr;
    HRESULT hr = EnumListenerClasses(&classes);
    if (FAILED(hr)) return hr;
    std::array<CLSID, kListenerBatch> batch{};
    do {
        ULONG fetched = 0;
        hr = classes->Next(kListenerBatch, batch.data(), &fetched);
        if (SUCCEEDED(hr)) {
            for (ULONG i = 0; i < fetched; ++i) AddListener(batch[i]);
        }
    } while (hr == S_OK);
    classes->Release();
    return S_OK;
}

HRESULT CTraceFile::EnumListenerClasses(IEnumGUID** classes) {
    ICatInformation* categories = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_ALL, IID_ICatInformation,
                                  reinterpret_cast<void**>(&categories));
    if (FAILED(hr)) return hr;
    hr = categories->EnumClassesOfCategories(1, &CATID_QUORDmmTraceListener, 0, nullptr, classes);
    categories->Release();
    return hr;
}

HRESULT CTraceFile::AddListener(REFCLSID clsid) {
    IUnknown* object = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)))) {
        return S_OK;
    }
    IDispatch* listener = nullptr;
    if (SUCCEEDED(object->QueryInterface(&listener))) {
        try {
            listeners_.push_back(listener);
        } catch (const std::bad_alloc&) {
            listener->Release();
        }
    }
    object->Release();
    return S_OK;
}

void CTraceFile::ReleaseListeners() {
    for (IDispatch* listener : listeners_) listener->Release();
    listeners_.clear();
    listenerBuffer_.clear();
}

void CTraceFile::FireTraceEvent(LONG kind, const std::string& text) {
    if (listeners_.empty()) return;
    // Positional arguments go last first: text, kind, prefix, process id.
    std::array<VARIANT, kEventArguments> arguments{};
    arguments[0].vt = VT_BSTR;
    arguments[0].bstrVal = AllocBstr(text);
    arguments[1].vt = VT_I4;
    arguments[1].lVal = kind;
    arguments[2].vt = VT_BSTR;
    arguments[2].bstrVal = AllocBstr(tracePrefix_);
    arguments[3].vt = VT_UI4;
    arguments[3].ulVal = processId_;
    DISPPARAMS parameters{arguments.data(), nullptr, kEventArguments, 0};

    for (IDispatch* listener : listeners_) {
        LPOLESTR name = const_cast<LPOLESTR>(kEventMember);
        DISPID member = 0;
        if (FAILED(listener->GetIDsOfNames(GUID_NULL, &name, 1, LOCALE_USER_DEFAULT, &member))) continue;
        listener->Invoke(member, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, nullptr, nullptr,
                         nullptr);
    }
    for (VARIANT& argument : arguments) VariantClear(&argument);
}

void CTraceFile::FlushToListeners() {
    if (listeners_.empty()) return;
    // Taken out before the listeners run, so that nothing they cause is mixed into this record.
    std::string record;
    record.swap(listenerBuffer_);
    // What precedes the Method start tag: the end of the root start tag before the first record, the indent.
    const std::size_t start = record.find('<');
    if (start != std::string::npos) FireTraceEvent(kRecordEvent, record.substr(start));
}
