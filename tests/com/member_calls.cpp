/*
 * Turns each row of the member table into a callable entry whose arguments come from a
 * CallerVariables object: fixed values for In, pointers to map entries made on demand for Out and
 * InOut. After an entry has run against a driver, the same object tells through Current and
 * Untouched what the call left behind. The maps hold what each variable holds now and the made
 * lists what texts and arrays started as; comparing the two reveals a replacement and tells the
 * destructor what to free.
 */
#include "member_calls.h"

#include <algorithm>
#include <stdexcept>

#include "driver_object.h"
#include "platform/com/bstr.h"
#include "platform/com/safearray.h"
#include "platform/com/variant.h"

namespace {

constexpr LONG kCallerLong = 4711;
constexpr double kCallerDouble = 47.11;
// A call that clears the flag to VARIANT_FALSE shows as a change; one that writes VARIANT_TRUE
// does not.
constexpr VARIANT_BOOL kCallerBool = VARIANT_TRUE;
constexpr char16_t kCallerText[] = u"caller's text";
// Never called: it only has to be recognisable.
IUnknown* const kCallerInterface = reinterpret_cast<IUnknown*>(0x4711);

// An existing entry keeps its value, since try_emplace ignores `initial` then. Map nodes do not
// move, so the pointer stays good while later parameters add variables.
template <class V>
V* Variable(std::map<std::string, V>& variables, const char* name, V initial) {
    return &variables.try_emplace(name, initial).first->second;
}

}  // namespace

CallerVariables::~CallerVariables() {
    for (const auto& [name, text] : texts_) {
        // Only a text the call put in place of the made one is freed here. A variable made with A
        // and now holding B frees B here and A in the next loop; one still holding A leaves it to
        // that loop, so A is freed once.
        if (std::find(madeTexts_.begin(), madeTexts_.end(), text) == madeTexts_.end()) SysFreeString(text);
    }
    for (BSTR text : madeTexts_) SysFreeString(text);
    for (const auto& [name, array] : arrays_) {
        if (std::find(madeArrays_.begin(), madeArrays_.end(), array) == madeArrays_.end()) SafeArrayDestroy(array);
    }
    for (SAFEARRAY* array : madeArrays_) SafeArrayDestroy(array);
    // A sub-interface getter hands out a reference of its own.
    for (const auto& [name, face] : interfaces_) {
        // The marker is no object, so calling Release through it would crash.
        if (face != nullptr && face != kCallerInterface) face->Release();
    }
}

template <>
LONG CallerVariables::In<LONG>() const {
    return 1;
}
template <>
double CallerVariables::In<double>() const {
    return 1.5;
}
template <>
VARIANT_BOOL CallerVariables::In<VARIANT_BOOL>() const {
    return VARIANT_FALSE;
}
// By COM convention a null BSTR is an empty string, so nothing needs freeing.
template <>
BSTR CallerVariables::In<BSTR>() const {
    return nullptr;
}

template <class V>
V* CallerVariables::Pointer(const char* name) {
    // No entry is made for this name, so Current would throw std::out_of_range for it.
    if (name == nullParameter_) return nullptr;
    if constexpr (std::is_same_v<V, LONG>) {
        return Variable(longs_, name, kCallerLong);
    } else if constexpr (std::is_same_v<V, double>) {
        return Variable(doubles_, name, kCallerDouble);
    } else if constexpr (std::is_same_v<V, VARIANT_BOOL>) {
        return Variable(bools_, name, kCallerBool);
    } else if constexpr (std::is_same_v<V, BSTR>) {
        // Allocates on first use only. On a repeated name back() may be another variable's text,
        // but Variable then ignores it.
        if (!texts_.contains(name)) madeTexts_.push_back(SysAllocString(kCallerText));
        return Variable(texts_, name, madeTexts_.back());
    } else if constexpr (std::is_same_v<V, SAFEARRAY*>) {
        if (!arrays_.contains(name)) madeArrays_.push_back(SafeArrayCreateVector(VT_R8, 0, 1));
        return Variable(arrays_, name, madeArrays_.back());
    } else {
        return reinterpret_cast<V*>(Variable(interfaces_, name, kCallerInterface));
    }
}

template <class V>
V CallerVariables::Current(const char* name) const {
    if constexpr (std::is_same_v<V, LONG>) {
        return longs_.at(name);
    } else if constexpr (std::is_same_v<V, double>) {
        return doubles_.at(name);
    } else if constexpr (std::is_same_v<V, VARIANT_BOOL>) {
        return bools_.at(name);
    } else if constexpr (std::is_same_v<V, BSTR>) {
        return texts_.at(name);
    } else {
        return arrays_.at(name);
    }
}

// The template's body is visible only in this source file, so other test files can link only to
// the types instantiated here.
template LONG CallerVariables::Current<LONG>(const char*) const;
template double CallerVariables::Current<double>(const char*) const;
template VARIANT_BOOL CallerVariables::Current<VARIANT_BOOL>(const char*) const;
template BSTR CallerVariables::Current<BSTR>(const char*) const;
template SAFEARRAY* CallerVariables::Current<SAFEARRAY*>(const char*) const;

bool CallerVariables::Untouched() const {
    return Kept(nullptr);
}

bool CallerVariables::Untouched(const char* name) const {
    return Kept(name);
}

// Entries with other names are skipped, so a name that has no variable counts as kept.
bool CallerVariables::Kept(const char* only) const {
    const auto all = [only](const auto& variables, auto kept) {
        return std::all_of(variables.begin(), variables.end(),
                           [&](const auto& entry) { return (only != nullptr && entry.first != only) || kept(entry); });
    };
    // Compares pointers, not contents, and accepts any made text or array, not just the entry's
    // own.
    const auto made = [](const auto& made) {
        return [&made](const auto& entry) { return std::find(made.begin(), made.end(), entry.second) != made.end(); };
    };
    return all(longs_, [](const auto& entry) { return entry.second == kCallerLong; }) &&
           all(doubles_, [](const auto& entry) { return entry.second == kCallerDouble; }) &&
           all(bools_, [](const auto& entry) { return entry.second == kCallerBool; }) &&
           all(interfaces_, [](const auto& entry) { return entry.second == kCallerInterface; }) &&
           all(texts_, made(madeTexts_)) && all(arrays_, made(madeArrays_));
}

// clang-format off
#define QUOR_CALL_ARGUMENT(direction, type, name) QUOR_CALL_ARGUMENT_##direction(QUOR_TYPE(type), name)
#define QUOR_CALL_ARGUMENT_In(t, name) variables.In<t>()
#define QUOR_CALL_ARGUMENT_Out(t, name) variables.Pointer<t>(#name)
#define QUOR_CALL_ARGUMENT_InOut(t, name) variables.Pointer<t>(#name)
// The lambda captures nothing, which lets it convert to the plain function pointer in MemberCall.
// The cast to void keeps `variables` used when a member has no parameters.
#define QUOR_MEMBER_CALL(interface, member, check, implementation, ...)                                     \
    MemberCall{&member_rows::interface##_##member, [](QUORDmm& driver, CallerVariables& variables) {      \
        static_cast<void>(variables);                                                                       \
        return Face<interface>(driver).member(                                                              \
            QUOR_EACH(QUOR_CALL_ARGUMENT, QUOR_COMMA __VA_OPT__(, ) __VA_ARGS__));                          \
    }},
// clang-format on

std::span<const MemberCall> MemberCalls() {
    // Static, so the returned span and the references from MemberCallOf stay valid after the call.
    static const MemberCall kCalls[] = {QUOR_ALL_MEMBERS(QUOR_MEMBER_CALL)};
    return kCalls;
}

const MemberCall& MemberCallOf(std::string_view interfaceName, std::string_view memberName) {
    const auto calls = MemberCalls();
    const auto call = std::find_if(calls.begin(), calls.end(), [&](const MemberCall& candidate) {
        return candidate.row->interfaceName == interfaceName && candidate.row->memberName == memberName;
    });
    if (call == calls.end()) throw std::invalid_argument("no such member");
    return *call;
}

// For parameters In, Out, InOut the result is the second; it points into the row's own parameters.
const ParameterRow* FirstPointerParameter(const MemberRow& row) {
    for (const ParameterRow& parameter : row.parameters) {
        if (parameter.direction != ParameterDirection::kIn) return &parameter;
    }
    return nullptr;
}
