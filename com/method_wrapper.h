// The COM method wrapper: the one sequence behind every member of the driver's interfaces. It serialises the
// call on the driver object, names the running member in the driver's call-context stack, refuses a call
// before Initialize or with a null Out or InOut pointer, clears the thread's error object, empties the Out
// values, traces the call and hands it, arguments unchanged, to the member's implementation. It checks no
// value and translates no error: the implementations do.
//
// A member's row (driver/interfaces/interface_rows.h) gives its names, its initialization check and its
// implementation; its parameters arrive as kind objects (In, Out, InOut below), one template per kind.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "driver/framework/cache_entry.h"
#include "driver/framework/call_context.h"
#include "driver/framework/driver.h"
#include "driver/interfaces/member_table.h"
#include "driver/resources/message_table.h"
#include "driver/trace/method_trace.h"
#include "driver/trace/trace_parameter.h"
#include "platform/atl/interface_map.h"
#include "platform/atl/object_root.h"
#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/com/hresult_error.h"
#include "platform/com/safearray.h"
#include "platform/com/unknown.h"

namespace com_wrapper {

// Per value type: the empty value an Out parameter starts from and the trace record of each direction the
// interfaces use it in. Enumerations are LONG and traced as such.
template <class V>
struct ValueTraits;

template <>
struct ValueTraits<LONG> {
    static constexpr LONG kEmpty = 0;
    static CTraceParameter* In(const char* name, LONG value) { return CTraceParameter::InLong(name, value); }
    static CTraceParameter* Out(const char* name, LONG* value) { return CTraceParameter::OutLong(name, value, *value); }
    static CTraceParameter* InOut(const char* name, LONG* value) {
        return CTraceParameter::InOutLong(name, value, *value);
    }
};

template <>
struct ValueTraits<double> {
    static constexpr double kEmpty = 0.0;
    static CTraceParameter* In(const char* name, double value) { return CTraceParameter::InDouble(name, value); }
    static CTraceParameter* Out(const char* name, double* value) {
        return CTraceParameter::OutDouble(name, value, *value);
    }
    static CTraceParameter* InOut(const char* name, double* value) {
        return CTraceParameter::InOutDouble(name, value, *value);
    }
};

template <>
struct ValueTraits<VARIANT_BOOL> {
    static constexpr VARIANT_BOOL kEmpty = VARIANT_FALSE;
    static CTraceParameter* In(const char* name, VARIANT_BOOL value) { return CTraceParameter::InBool(name, value); }
    static CTraceParameter* Out(const char* name, VARIANT_BOOL* value) {
        return CTraceParameter::OutBool(name, value, *value);
    }
};

template <>
struct ValueTraits<BSTR> {
    static constexpr BSTR kEmpty = nullptr;
    // The record keeps a copy of its own: the text stays the caller's.
    static CTraceParameter* In(const char* name, BSTR value) { return CTraceParameter::InBstr(name, value); }
    static CTraceParameter* Out(const char* name, BSTR* value) { return CTraceParameter::OutBstr(name, value, *value); }
};

template <>
struct ValueTraits<SAFEARRAY*> {
    static constexpr SAFEARRAY* kEmpty = nullptr;
    static CTraceParameter* Out(const char* name, SAFEARRAY** value) {
        return CTraceParameter::OutSafeArray(name, value, *value);
    }
    static CTraceParameter* InOut(const char* name, SAFEARRAY** value) {
        return CTraceParameter::InOutSafeArray(name, value, *value);
    }
};

// An interface pointer handed out; the record holds no reference.
template <class Interface>
requires std::is_base_of_v<IUnknown, Interface>
struct ValueTraits<Interface*> {
    static constexpr Interface* kEmpty = nullptr;
    static CTraceParameter* Out(const char* name, Interface** value) {
        return CTraceParameter::OutUnknown(name, reinterpret_cast<IUnknown**>(value), *value);
    }
};

// The parameter kinds. Each knows whether its pointer is null, how it is emptied before the call, its trace
// record and what the implementation receives: the caller's value or the caller's own pointer.
template <class V>
struct In {
    const char* name;
    V value;

    bool IsNull() const { return false; }
    void Clear() const {}
    CTraceParameter* Record() const { return ValueTraits<V>::In(name, value); }
    V Argument() const { return value; }
};

template <class V>
struct Out {
    const char* name;
    V* pointer;

    bool IsNull() const { return pointer == nullptr; }
    void Clear() const { *pointer = ValueTraits<V>::kEmpty; }
    CTraceParameter* Record() const { return ValueTraits<V>::Out(name, pointer); }
    V* Argument() const { return pointer; }
};

// Tested like an Out value but never emptied: the caller's value goes in and is traced before and after.
template <class V>
struct InOut {
    const char* name;
    V* pointer;

    bool IsNull() const { return pointer == nullptr; }
    void Clear() const {}
    CTraceParameter* Record() const { return ValueTraits<V>::InOut(name, pointer); }
    V* Argument() const { return pointer; }
};

// Keeps `built` in `slot` unless another thread kept one first, and gives the one kept.
inline const CCallContext& PublishCallContext(std::atomic<const CCallContext*>& slot,
                                              std::unique_ptr<const CCallContext> built) {
    const CCallContext* kept = nullptr;
    if (slot.compare_exchange_strong(kept, built.get(), std::memory_order_acq_rel, std::memory_order_acquire)) {
        return *built.release();
    }
    return *kept;
}

// A member's call context, one per member for the whole process and every driver object. The first call of
// the member builds it; first calls at the same moment each build one and the first kept serves them all, and a
// build that threw is tried again by the next call. No lock or run-time guard is held meanwhile, which a child
// forked at that moment would find held for good. Never destroyed, as a call from the process's last moments may
// push it.
template <const MemberRow& Row>
const CCallContext& CallContextOf() {
    static constinit std::atomic<const CCallContext*> context{nullptr};
    if (const CCallContext* kept = context.load(std::memory_order_acquire)) return *kept;
    return PublishCallContext(context, std::unique_ptr<const CCallContext>(new CCallContext(
                                           MakeCallContext(*Row.iid, Row.interfaceName, Row.memberName))));
}

// Pops the call context pushed before it was made, on every way out of the call.
class PopAtExit {
public:
    explicit PopAtExit(CDriver& driver) : driver_(driver) {}
    PopAtExit(const PopAtExit&) = delete;
    PopAtExit& operator=(const PopAtExit&) = delete;
    ~PopAtExit() {
        // The stack holds the context this call pushed, so the pop cannot find it empty; nothing may leave a
        // destructor in any case.
        try {
            driver_.PopCallContext();
        } catch (...) {
        }
    }

private:
    CDriver& driver_;
};

// The name of the first null Out or InOut pointer in declaration order, else null.
template <class... Params>
const char* FirstNullPointer(const Params&... params) {
    const char* missing = nullptr;
    static_cast<void>(((params.IsNull() ? (missing = params.name, true) : false) || ...));
    return missing;
}

// The implementation of the members that hand out another interface of the same object: the row of that
// interface in T's own map, not the object's QueryInterface, which an aggregated object hands to its outer
// object. The pointer is the driver's own either way; its added reference reaches the outer object through
// the face's IUnknown.
struct SubInterface {};

template <class T, class Interface>
HRESULT HandOutFace(T& object, const Out<Interface*>& value) {
    return AtlInternalQueryInterface(&object, T::GetInterfaceMap(), Interface::kIid,
                                     reinterpret_cast<void**>(value.pointer));
}

template <class T, class Implementation, class... Params>
HRESULT CallImplementation(T& object, Implementation implementation, const Params&... params) {
    if constexpr (std::is_same_v<Implementation, SubInterface>) {
        return HandOutFace(object, params...);
    } else {
        return (object.*implementation)(params.Argument()...);
    }
}

// The cached member: a valid entry answers without the implementation; a success made while caching is on
// is kept. The entry lives in the driver's attribute cache under the context's qualified name
// ("<interface>.<property>") and is made, invalid, on the first call with caching on.
template <class T, class Implementation>
HRESULT CallCached(T& object, CDriver& driver, const CCallContext& context, Implementation implementation,
                   const Out<BSTR>& value) {
    CCacheEntry<BSTR>* entry = nullptr;
    if (driver.IsCachingEnabled()) {
        entry = &static_cast<CCacheEntry<BSTR>&>(driver.GetCacheEntry(context.QualifiedName()));
        if (entry->GetValue(value.pointer)) return S_OK;
    }
    const HRESULT hr = CallImplementation(object, implementation, value);
    if (SUCCEEDED(hr) && entry != nullptr && driver.IsCachingEnabled()) {
        // A copy that cannot be made leaves the entry as it was; the caller has the value all the same.
        try {
            entry->SetValue(*value.pointer);
        } catch (const HResultError&) {
        }
    }
    return hr;
}

// The trace records of the parameters, in declaration order; a record that cannot be made frees those made
// before it.
template <class... Params>
std::array<std::unique_ptr<CTraceParameter>, sizeof...(Params)> MakeRecords(const Params&... params) {
    return {std::unique_ptr<CTraceParameter>(params.Record())...};
}

// The method trace of a call that writes a record (CMethodTrace::Records), which owns the parameters' records
// from here on.
template <class... Params>
CMethodTrace StartTrace(CTraceFile* file, const MemberRow& row, HRESULT* result, const Params&... params) {
    auto records = MakeRecords(params...);
    return std::apply(
        [&](auto&... owned) {
            return CMethodTrace(file, row.interfaceName, row.memberName, result, {owned.release()...});
        },
        records);
}

// One call of the member of `Row` on `object` (the driver class T), by `implementation`: a member function
// of T or SubInterface. No exception leaves it: one thrown by the wrapper's own steps, or by the
// implementation, becomes its HRESULT (HResultError its own, std::bad_alloc E_OUTOFMEMORY) with nothing
// reported. The end of the trace, the pop of the call context and the release of the object lock happen on
// every way out, in that order.
template <const MemberRow& Row, class T, class Implementation, class... Params>
HRESULT RunMember(T& object, Implementation implementation, Params... params) noexcept {
    return CallAtComBoundary([&]() -> HRESULT {
        CComObjectRootEx::ObjectLock lock(&object);
        const CCallContext& context = CallContextOf<Row>();
        CDriver& driver = *object.GetDriver();
        driver.PushCallContext(context);
        const PopAtExit pop(driver);

        if (Row.initCheck && !driver.IsInitialized()) return driver.ReportErrorId(kMsgNotInitialized);
        SetErrorInfo(0, nullptr);
        if (const char* missing = FirstNullPointer(params...)) {
            return driver.ReportErrorId(kMsgNullPointer, Row.memberName, missing);
        }
        (params.Clear(), ...);

        const auto call = [&] {
            return CallAtComBoundary([&] {
                if constexpr (Row.implementation == MemberImplementation::kCached) {
                    return CallCached(object, driver, context, implementation, params...);
                } else {
                    return CallImplementation(object, implementation, params...);
                }
            });
        };
        CTraceFile* file = driver.GetTraceFile();
        // With the trace off a call makes no record of its parameters and no method trace.
        if (!CMethodTrace::Records(file)) {
            const CUntracedCall untraced(file);
            return call();
        }
        HRESULT result = S_OK;
        const CMethodTrace trace = StartTrace(file, Row, &result, params...);
        result = call();
        return result;
    });
}

}  // namespace com_wrapper
