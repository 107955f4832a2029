// Trace listeners as clients write them, registered in the trace-listener category for a test: each event
// they receive is kept in `gEvents`.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "driver/interfaces/guids.h"
#include "platform/com/activation.h"
#include "platform/com/class_factory.h"
#include "platform/com/com_object_internal.h"
#include "platform/com/dispatch.h"
#include "platform/com/text_conversion.h"

namespace trace_test {

inline constexpr CLSID kListenerClsid = MakeGuid("6B1E0F52-3C1A-4C59-9B55-0D9F7E2C4A11");
inline constexpr CLSID kNamelessListenerClsid = MakeGuid("6B1E0F52-3C1A-4C59-9B55-0D9F7E2C4A12");
inline constexpr CLSID kNotDispatchClsid = MakeGuid("6B1E0F52-3C1A-4C59-9B55-0D9F7E2C4A13");
inline constexpr CLSID kOutsideCategoryClsid = MakeGuid("6B1E0F52-3C1A-4C59-9B55-0D9F7E2C4A14");
inline constexpr DISPID kOnTraceEvent = 7;
inline constexpr HRESULT kUnknownName = static_cast<HRESULT>(0x80020006);

struct Event {
    DWORD processId;
    std::string prefix;
    LONG kind;
    std::string text;
};

inline std::vector<Event> gEvents;
inline std::atomic<int> gAlive{0};

// A listener as a client would write one. `kAnswers` says whether it has the member "OnTraceEvent".
template <bool kAnswers>
class Listener final : public detail::RefCountedObject<IDispatch> {
public:
    Listener() { ++gAlive; }
    ~Listener() override { --gAlive; }

    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        if (!kAnswers || count != 1 || locale != LOCALE_USER_DEFAULT ||
            std::u16string_view(names[0]) != u"OnTraceEvent") {
            return kUnknownName;
        }
        ids[0] = kOnTraceEvent;
        return S_OK;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* arguments, VARIANT* result, EXCEPINFO*,
                   UINT*) override {
        EXPECT_EQ(id, kOnTraceEvent);
        EXPECT_EQ(flags, DISPATCH_METHOD);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(arguments->cArgs, 4u);
        EXPECT_EQ(arguments->cNamedArgs, 0u);
        const VARIANT* last = arguments->rgvarg;  // the last argument comes first
        EXPECT_EQ(last[3].vt, VT_UI4);
        EXPECT_EQ(last[2].vt, VT_BSTR);
        EXPECT_EQ(last[1].vt, VT_I4);
        EXPECT_EQ(last[0].vt, VT_BSTR);
        gEvents.push_back({last[3].ulVal, Utf8FromUtf16(BstrView(last[2].bstrVal)), last[1].lVal,
                           Utf8FromUtf16(BstrView(last[0].bstrVal))});
        return S_OK;
    }
};

template <typename Object>
class Factory final : public detail::StaticObject<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown*, REFIID iid, void** object) override {
        auto* created = new Object();
        const HRESULT hr = created->QueryInterface(iid, object);
        created->Release();
        return hr;
    }
    HRESULT LockServer(int) override { return S_OK; }
};

template <typename Object>
HRESULT GetClassObject(REFCLSID, REFIID iid, void** object) {
    static Factory<Object> factory;
    return factory.QueryInterface(iid, object);
}

// Answers IUnknown only.
class Plain final : public detail::RefCountedObject<IUnknown> {};

// Registers the listener classes for the life of the object: one that answers "OnTraceEvent", one that does
// not, one without IDispatch (all in the category) and one listener outside the category.
class RegisteredListeners {
public:
    RegisteredListeners() {
        gEvents.clear();
        const CATID category[] = {CATID_QUORDmmTraceListener};
        EXPECT_EQ(CoRegisterInprocClass(kListenerClsid, GetClassObject<Listener<true>>, category), S_OK);
        EXPECT_EQ(CoRegisterInprocClass(kNamelessListenerClsid, GetClassObject<Listener<false>>, category), S_OK);
        EXPECT_EQ(CoRegisterInprocClass(kNotDispatchClsid, GetClassObject<Plain>, category), S_OK);
        EXPECT_EQ(CoRegisterInprocClass(kOutsideCategoryClsid, GetClassObject<Listener<true>>), S_OK);
    }
    RegisteredListeners(const RegisteredListeners&) = delete;
    RegisteredListeners& operator=(const RegisteredListeners&) = delete;
    ~RegisteredListeners() {
        for (const CLSID& clsid : {kListenerClsid, kNamelessListenerClsid, kNotDispatchClsid, kOutsideCategoryClsid}) {
            CoRevokeInprocClass(clsid);
        }
    }
};

}  // namespace trace_test
