/*
 * Supplies COM listener classes and checks how the trace file finds, calls and releases them. The
 * fixture registers four classes, three of them in the listener category. LoadListeners brings
 * objects to life through Factory, an outermost traced call then reaches Listener::Invoke, and
 * Invoke stores its arguments in gEvents for comparison with the file. Loading has to come before
 * the traced calls.
 */
#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/guids.h"
#include "driver/trace_fixture.h"
#include "platform/com/activation.h"
#include "platform/com/class_factory.h"
#include "platform/com/text_conversion.h"
#include "platform/process/process.h"

namespace trace_test {
namespace {

constexpr CLSID kListenerClsid = MakeGuid("6B1E0F52-3C1A-4C59-9B55-0D9F7E2C4A11");
constexpr CLSID kNamelessListenerClsid = MakeGuid("6B1E0F52-3C1A-4C59-9B55-0D9F7E2C4A12");
constexpr CLSID kNotDispatchClsid = MakeGuid("6B1E0F52-3C1A-4C59-9B55-0D9F7E2C4A13");
constexpr CLSID kOutsideCategoryClsid = MakeGuid("6B1E0F52-3C1A-4C59-9B55-0D9F7E2C4A14");
constexpr DISPID kOnTraceEvent = 7;
// The standard COM code DISP_E_UNKNOWNNAME, for a member name that the object does not have.
constexpr HRESULT kUnknownName = static_cast<HRESULT>(0x80020006);

struct Event {
    DWORD processId;
    std::string prefix;
    LONG kind;
    std::string text;
};

// Shared by the tests of one process: the fixture clears gEvents, but gAlive gets back to zero
// only when the listeners of earlier tests have been released.
std::vector<Event> gEvents;
std::atomic<int> gAlive{0};

// A listener as a client would write one. `kAnswers` says whether it has the member "OnTraceEvent".
template <bool kAnswers>
class Listener final : public IDispatch {
public:
    Listener() { ++gAlive; }
    HRESULT QueryInterface(REFIID iid, void** object) override {
        *object = iid == IID_IUnknown || iid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr;
        // A refused interface leaves the reference count as it was.
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++count_; }
    ULONG Release() override {
        // The new count is kept in a local because count_ is gone once the object has deleted
        // itself.
        const ULONG count = --count_;
        if (count == 0) delete this;
        return count;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        // The count is tested before names[0] is read, and the order of the conditions matters for
        // that. With kAnswers false every lookup fails, which gives a listener that can be created
        // but offers nothing to call.
        if (!kAnswers || count != 1 || locale != LOCALE_USER_DEFAULT || std::u16string_view(names[0]) != u"OnTraceEvent") {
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
        // In reverse order, the process id is at 3, the prefix at 2, the record kind at 1 and the
        // record text at 0.
        EXPECT_EQ(last[3].vt, VT_UI4);
        EXPECT_EQ(last[2].vt, VT_BSTR);
        EXPECT_EQ(last[1].vt, VT_I4);
        EXPECT_EQ(last[0].vt, VT_BSTR);
        gEvents.push_back({last[3].ulVal, Utf8FromUtf16(BstrView(last[2].bstrVal)), last[1].lVal,
                           Utf8FromUtf16(BstrView(last[0].bstrVal))});
        return S_OK;
    }

private:
    // Private, so that code outside the class can destroy a listener only through Release, and
    // gAlive follows the reference counts.
    ~Listener() { --gAlive; }
    std::atomic<ULONG> count_{1};
};

// Lives as a static object, so AddRef and Release keep no count, and QueryInterface can hand out
// the pointer without calling AddRef.
template <typename Object>
class Factory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        *object = iid == IID_IUnknown || iid == IID_IClassFactory ? this : nullptr;
        return *object == nullptr ? E_NOINTERFACE : S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown*, REFIID iid, void** object) override {
        auto* created = new Object();
        const HRESULT hr = created->QueryInterface(iid, object);
        // A new object starts at one and a successful QueryInterface makes it two, so this leaves
        // one reference for the caller. After a refused interface the count drops to zero and the
        // object deletes itself.
        created->Release();
        return hr;
    }
    HRESULT LockServer(int) override { return S_OK; }
};

// There is one static factory per Object type. The class id is ignored, so both registrations of
// Listener<true> share a factory.
template <typename Object>
HRESULT GetClassObject(REFCLSID, REFIID iid, void** object) {
    static Factory<Object> factory;
    return factory.QueryInterface(iid, object);
}

// Answers IUnknown only.
class Plain final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        *object = iid == IID_IUnknown ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++count_; }
    ULONG Release() override {
        const ULONG count = --count_;
        if (count == 0) delete this;
        return count;
    }

private:
    std::atomic<ULONG> count_{1};
};

class TraceListenerTest : public TraceFileTest {
protected:
    // Of the three classes in the category, the two Listener variants add to gAlive; Plain has no
    // IDispatch and does not touch the counter. The class outside the category would raise the
    // expected count from 2 to 3 if it were loaded.
    TraceListenerTest() {
        gEvents.clear();
        const CATID category[] = {CATID_QUORDmmTraceListener};
        EXPECT_EQ(CoRegisterInprocClass(kListenerClsid, GetClassObject<Listener<true>>, category), S_OK);
        EXPECT_EQ(CoRegisterInprocClass(kNamelessListenerClsid, GetClassObject<Listener<false>>, category), S_OK);
        EXPECT_EQ(CoRegisterInprocClass(kNotDispatchClsid, GetClassObject<Plain>, category), S_OK);
        EXPECT_EQ(CoRegisterInprocClass(kOutsideCategoryClsid, GetClassObject<Listener<true>>), S_OK);
        trace_.SetTracePrefix("QUORDmm");
    }
    // Runs before trace_ of the base is destroyed, so listeners still held there outlive their
    // registration.
    ~TraceListenerTest() override {
        for (const CLSID& clsid : {kListenerClsid, kNamelessListenerClsid, kNotDispatchClsid, kOutsideCategoryClsid}) {
            CoRevokeInprocClass(clsid);
        }
    }

    void TwoRecordsOneNested() {
        // The inner call is made while the outer CMethodTrace is still alive, which is what makes
        // its record a nested one.
        Call("IIviDmm", "get_Range", {}, [this] { return Call("IQUORDmm", "get_Range", {}, [] { return S_OK; }); });
        Call("IQUORDmm", "Abort", {}, [] { return S_OK; });
    }
};

TEST_F(TraceListenerTest, ListenerReceivesEachOutermostRecordOnceAsItIsInTheFile) {
    ASSERT_EQ(trace_.LoadListeners(), S_OK);
    const std::string path = OpenTrace();
    TwoRecordsOneNested();

    ASSERT_EQ(gEvents.size(), 2u) << "one event per outermost record, from the one listener that answers";
    for (const Event& event : gEvents) {
        EXPECT_EQ(event.processId, GetProcessId(GetCurrentProcess()));
        EXPECT_EQ(event.prefix, "QUORDmm");
        EXPECT_EQ(event.kind, CTraceFile::kRecordEvent);
        EXPECT_TRUE(event.text.starts_with("<Method Name=\"")) << event.text;
        EXPECT_TRUE(event.text.ends_with("\t</Method>\r\n")) << event.text;
    }
    // Two tabs, because the nested record is one level deeper than its parent; it arrives as part
    // of the parent's text.
    EXPECT_NE(gEvents[0].text.find("\t\t<Method Name=\"get_Range\" Interface=\"IQUORDmm\""), std::string::npos);
    // Closed before reading, because the expected text ends with the closing root tag.
    trace_.Close();
    EXPECT_EQ(ReadWholeFile(path), "<?xml version=\"1.0\"?>\r\n<TraceRecords>\r\n\t" + gEvents[0].text + "\t" +
                                       gEvents[1].text + "</TraceRecords>\r\n");
}

TEST_F(TraceListenerTest, LoadingAgainReplacesTheListeners) {
    ASSERT_EQ(trace_.LoadListeners(), S_OK);
    ASSERT_EQ(trace_.LoadListeners(), S_OK);
    // If the second load added to the first, 4 listeners would be alive here.
    EXPECT_EQ(gAlive, 2) << "the listener and the one without the member, each once";
    OpenTrace();
    TwoRecordsOneNested();
    EXPECT_EQ(gEvents.size(), 2u);
}

TEST_F(TraceListenerTest, ListenersAreReleasedWithTheTraceFile) {
    {
        CTraceFile trace;
        ASSERT_EQ(trace.LoadListeners(), S_OK);
        EXPECT_EQ(gAlive, 2);
    }
    // The end of the block destroyed the holder of the listeners; a missed Release would leave the
    // count above zero.
    EXPECT_EQ(gAlive, 0);
}

TEST_F(TraceListenerTest, WithoutListenersNothingIsFired) {
    // The classes are registered but LoadListeners is not called, so registration alone must bring
    // no events.
    OpenTrace();
    TwoRecordsOneNested();
    EXPECT_TRUE(gEvents.empty());
}

}  // namespace
}  // namespace trace_test
