// A stand-in for the driver's class that answers all 32 of its interfaces, made from the member rows: every
// member records its call and answers as the test scripts it. Registered under the driver's CLSID it lets the
// C functions be followed to the COM member they reach, with the arguments they pass and the outputs they
// deliver.
//
// What a member hands back when it succeeds (or always, with `outputsOnFailure`), by the position n of the
// parameter among all of the member's parameters, counted from 1:
//   long 10 n (or the script's value for the member), double n + 0.5, VARIANT_BOOL the script's `flag`,
//   text the script's `text` or else the member's own name, array `points` elements 100 n + i.
// Like the object face, a member refuses a NULL output pointer with 0x80047058 and an error object.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "class_double.h"
#include "driver/errors/error_object.h"
#include "driver/interfaces/guids.h"
#include "driver/interfaces/interface_rows.h"
#include "driver/interfaces/interfaces.h"
#include "driver/interfaces/row_macros.h"
#include "platform/com/bstr.h"
#include "platform/com/hresult.h"
#include "platform/com/safearray.h"
#include "platform/com/variant.h"

namespace member_double {

// One call of a member: "IIviDmmMeasurement::Read" and, per parameter, an In value or what an Out or InOut
// pointer held on entry ("null" for a NULL pointer, array or text).
struct Call {
    std::string member;
    std::vector<std::string> arguments;

    bool operator==(const Call&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Call& call) {
        out << call.member << "(";
        for (std::size_t i = 0; i < call.arguments.size(); ++i) out << (i > 0 ? ", " : "") << call.arguments[i];
        return out << ")";
    }
};

inline constexpr HRESULT kNullPointerHr = static_cast<HRESULT>(0x80047058);

struct Script {
    // Every member's answer, unless `results` names the member; a nonzero answer with a `message` leaves an
    // error object with it.
    HRESULT result = S_OK;
    std::map<std::string, HRESULT> results;
    std::string message;
    bool outputsOnFailure = false;
    VARIANT_BOOL flag = VARIANT_TRUE;
    std::optional<std::string> text;
    std::map<std::string, LONG> longs;
    ULONG points = 5;
    // The interfaces the double does not offer, by name.
    std::set<std::string> refused;
    // Runs at the start of every member's answer, with the member's name ("IIviDriver::Close").
    std::function<void(const std::string&)> onCall;

    std::vector<Call> calls;
    int queries = 0;
    int alive = 0;
};

// The one script of the running test.
inline Script* gScript = nullptr;

inline std::string Describe(LONG value) {
    return std::to_string(value);
}
inline std::string Describe(VARIANT_BOOL value) {
    return std::to_string(value);
}
inline std::string Describe(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}
// Texts of the tests are ASCII.
inline std::string Describe(BSTR value) {
    if (value == nullptr) return "null";
    std::string narrow;
    for (char16_t c : BstrView(value)) narrow += static_cast<char>(c);
    return narrow;
}
template <class T>
requires std::is_pointer_v<T> std::string Describe(T value) {
    return value == nullptr ? "null" : "set";
}

// One call in progress: its arguments in order, then its answer.
class Recorder {
public:
    explicit Recorder(const char* member) : call_{member, {}} {}

    template <class V>
    void In(const char*, V value) {
        ++position_;
        call_.arguments.push_back(Describe(value));
    }
    template <class V>
    void Out(const char* name, V* pointer) {
        ++position_;
        if (pointer == nullptr) {
            call_.arguments.emplace_back("null");
            if (nullName_ == nullptr) nullName_ = name;
            return;
        }
        call_.arguments.push_back(Describe(*pointer));
        // Through `this`: some overloads of Write are static, and the capture must count as used for them too.
        outputs_.push_back([this, pointer, n = position_] { this->Write(pointer, n); });
    }
    template <class V>
    void InOut(const char* name, V* pointer) {
        Out(name, pointer);
    }

    HRESULT Finish() {
        if (gScript->onCall) gScript->onCall(call_.member);
        gScript->calls.push_back(call_);
        if (nullName_ != nullptr) {
            return PublishErrorObject(kNullPointerHr,
                                      "Null pointer passed for method " + call_.member + ", parameter " + nullName_,
                                      IID_IUnknown, CLSID_QUORDmm, 0, nullptr);
        }
        const auto scripted = gScript->results.find(call_.member);
        const HRESULT hr = scripted != gScript->results.end() ? scripted->second : gScript->result;
        if (SUCCEEDED(hr) || gScript->outputsOnFailure) {
            for (const auto& write : outputs_) write();
        }
        if (hr != S_OK && !gScript->message.empty()) {
            static_cast<void>(PublishErrorObject(hr, gScript->message, IID_IUnknown, CLSID_QUORDmm, 0, nullptr));
        }
        return hr;
    }

private:
    void Write(LONG* value, int n) const {
        const auto scripted = gScript->longs.find(call_.member);
        *value = scripted != gScript->longs.end() ? scripted->second : 10 * n;
    }
    static void Write(double* value, int n) { *value = n + 0.5; }
    static void Write(VARIANT_BOOL* value, int) { *value = gScript->flag; }
    void Write(BSTR* value, int) const {
        const std::string text = gScript->text.value_or(call_.member.substr(call_.member.find("::") + 2));
        *value = SysAllocStringLen(std::u16string(text.begin(), text.end()).c_str(), static_cast<UINT>(text.size()));
    }
    static void Write(SAFEARRAY** value, int n) {
        *value = SafeArrayCreateVector(VT_R8, 0, gScript->points);
        for (LONG i = 0; i < static_cast<LONG>(gScript->points); ++i) {
            const double element = 100 * n + i;
            static_cast<void>(SafeArrayPutElement(*value, &i, &element));
        }
    }
    template <class Interface>
    static void Write(Interface** value, int) {
        *value = nullptr;
    }

    Call call_;
    int position_ = 0;
    const char* nullName_ = nullptr;
    std::vector<std::function<void()>> outputs_;
};

// clang-format off
#define MEMBER_DOUBLE_TAKE(direction, type, name) call.direction(#name, name);
#define MEMBER_DOUBLE(interface, member, check, implementation, ...)                      \
    HRESULT member(QUOR_PARAMETER_LIST(__VA_ARGS__)) override {                           \
        Recorder call(#interface "::" #member);                                           \
        QUOR_EACH(MEMBER_DOUBLE_TAKE, QUOR_NOTHING __VA_OPT__(, ) __VA_ARGS__)            \
        return call.Finish();                                                             \
    }
#define MEMBER_DOUBLE_BASE_IUnknown(M)
#define MEMBER_DOUBLE_BASE_IIviDriver(M) QUOR_MEMBERS_IIviDriver(M)
#define MEMBER_DOUBLE_BASE_IIviComponentIdentity(M) QUOR_MEMBERS_IIviComponentIdentity(M)

// One face per interface, with its base interface's members; its IUnknown is the object's.
#define MEMBER_DOUBLE_FACE(interface, base, ...)                                          \
    class interface##Face final : public interface {                                      \
    public:                                                                               \
        explicit interface##Face(IUnknown& object) : object_(object) {}                   \
        HRESULT QueryInterface(REFIID iid, void** object) override {                      \
            return object_.QueryInterface(iid, object);                                   \
        }                                                                                 \
        ULONG AddRef() override { return object_.AddRef(); }                              \
        ULONG Release() override { return object_.Release(); }                            \
        MEMBER_DOUBLE_BASE_##base(MEMBER_DOUBLE)                                          \
        QUOR_MEMBERS_##interface(MEMBER_DOUBLE)                                           \
                                                                                          \
    private:                                                                              \
        IUnknown& object_;                                                                \
    };
QUOR_INTERFACES(MEMBER_DOUBLE_FACE)
#define MEMBER_DOUBLE_FACE_FIELD(interface, base, ...) interface##Face interface##_{*this};
#define MEMBER_DOUBLE_ANSWER(interface, base, ...) \
    if (iid == IID_##interface && !gScript->refused.contains(#interface)) found = static_cast<interface*>(&interface##_);
// clang-format on

class MemberDouble final : public IUnknown {
public:
    MemberDouble() { ++gScript->alive; }

    // Counts every query but those of the session bridge's own IUnknown lookups.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        void* found = iid == IID_IUnknown ? static_cast<IUnknown*>(this) : nullptr;
        if (iid != IID_IUnknown) ++gScript->queries;
        QUOR_INTERFACES(MEMBER_DOUBLE_ANSWER)
        return HandOut(*this, found, object);
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG count = --references_;
        if (count == 0) delete this;
        return count;
    }

    static HRESULT Create(REFIID iid, void** object) { return NewObjectFor<MemberDouble>(iid, object); }

private:
    ~MemberDouble() { --gScript->alive; }

    ULONG references_ = 1;
    QUOR_INTERFACES(MEMBER_DOUBLE_FACE_FIELD)
};

#undef MEMBER_DOUBLE_ANSWER
#undef MEMBER_DOUBLE_FACE_FIELD
#undef MEMBER_DOUBLE_FACE
#undef MEMBER_DOUBLE_BASE_IIviComponentIdentity
#undef MEMBER_DOUBLE_BASE_IIviDriver
#undef MEMBER_DOUBLE_BASE_IUnknown
#undef MEMBER_DOUBLE
#undef MEMBER_DOUBLE_TAKE

}  // namespace member_double
