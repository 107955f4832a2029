// Every member of the driver object's 32 interfaces, called through its interface pointer as a COM client calls
// it: In values of any kind (texts of any UTF-16 units, doubles that are not numbers); Out and InOut pointers
// null, or pointing at a variable that is empty or holds something of the caller's (a text, an interface
// pointer, an array the caller made: empty, with a lower bound other than 0, or locked).
//
// Input: one byte of set-up (bit 0: the object is initialized in simulation first; bit 1: with its trace on),
// then calls one after the other, each two bytes that pick the member and then what its arguments draw from the
// input (Draw). A text never names a file outside the process's own folder: "/" and "\" become "_", and the
// folder is the working folder. Sessions that are not simulated find no module (an empty memory network).
//
// Checked: whatever a caller's variable held on entry is neither freed nor changed (the caller frees it
// afterwards); a caller's In text is not changed; once the object is released no driver object, text or array is
// left; and every trace file the object wrote is well-formed XML to a strict reader.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "driver/interfaces/interface_rows.h"
#include "driver/interfaces/interfaces.h"
#include "driver/interfaces/row_macros.h"
#include "driver/module/exports.h"
#include "driver/quordmm/quordmm.h"
#include "fuzz_support.h"
#include "input_draw.h"
#include "platform/atl/creator.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ref.h"
#include "platform/com/error_info.h"
#include "platform/com/safearray.h"
#include "platform/com/testing.h"
#include "scripted_module.h"
#include "working_folder.h"

namespace {

constexpr std::array<LONG, 16> kLongs{0,    1,    -1,   2,    3,    4,    5,     10,
                                      1000, 1001, 1002, 1003, 2000, 5000, -1000, std::numeric_limits<LONG>::min()};
// Counts stay small and within 0 to 10000: a simulated read hands out trigger count times sample count readings,
// and takes a count outside that range as 10000 (two such would be 100 million readings, gigabytes that would only
// measure the allocator).
constexpr std::array<LONG, 5> kCounts{0, 1, 2, 5, 100};
constexpr std::array<double, 12> kDoubles{0.0, 1.0, -1.0, 0.5, 10.0, 1e-9, 100e6, 1e300, -1e300, 4.9e-324, 60.0, -0.0};
constexpr char kTraceName[] = "object_face";

// A recognisable interface pointer of the caller's, never called.
IUnknown* const kCallersInterface = reinterpret_cast<IUnknown*>(0x4711);

[[noreturn]] void Fault(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "%s %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}
void Check(bool holds, const char* what, std::string_view detail = {}) {
    if (!holds) Fault(what, detail);
}

// Takes the arguments from the input, in parameter order.
class Draw : public fuzz::InputDraw {
public:
    using InputDraw::InputDraw;

    // Up to 255 UTF-16 units, any of them.
    std::u16string Units() {
        const uint8_t wanted = Byte();  // before the size is read: the order of a call's arguments is unspecified
        const std::string_view bytes = Take(std::min<size_t>(wanted, Left() / 2) * 2);
        std::u16string units(bytes.size() / 2, u'\0');
        if (!bytes.empty()) std::memcpy(units.data(), bytes.data(), bytes.size());
        fuzz::KeepInWorkingFolder(units);
        return units;
    }
};

// What a parameter is named, and whether its values are counts.
struct Parameter {
    const char* member;
    const char* name;
    bool IsCount() const {
        return std::string_view(member).find("Count") != std::string_view::npos ||
               std::string_view(name).find("Count") != std::string_view::npos;
    }
};

// In values: drawn before the call, checked and freed after it.
template <class V>
struct In;

template <>
struct In<LONG> {
    In(Draw& draw, Parameter parameter) : value(parameter.IsCount() ? draw.Only(kCounts) : draw.From(kLongs)) {}
    LONG get() const { return value; }
    LONG value;
};

template <>
struct In<double> {
    In(Draw& draw, Parameter) : value(Pick(draw)) {}
    double get() const { return value; }
    static double Pick(Draw& draw) {
        switch (draw.Byte() % 4) {
            case 0:
                return std::numeric_limits<double>::quiet_NaN();
            case 1:
                return std::numeric_limits<double>::infinity();
            case 2:
                return draw.Raw<double>();
            default:
                return draw.From(kDoubles);
        }
    }
    double value;
};

template <>
struct In<VARIANT_BOOL> {
    In(Draw& draw, Parameter) : value(Pick(draw.Byte())) {}
    VARIANT_BOOL get() const { return value; }
    static VARIANT_BOOL Pick(uint8_t byte) {
        return byte % 4 == 0 ? VARIANT_FALSE : byte % 4 == 1 ? VARIANT_TRUE : static_cast<VARIANT_BOOL>(byte);
    }
    VARIANT_BOOL value;
};

// The caller's text, null for an empty draw of the first kind; it must come back as it went in.
template <>
struct In<BSTR> {
    In(Draw& draw, Parameter) {
        const bool null = draw.Byte() % 8 == 0;
        units = draw.Units();
        text = null ? nullptr : SysAllocStringLen(units.data(), static_cast<UINT>(units.size()));
    }
    In(const In&) = delete;
    In& operator=(const In&) = delete;
    In(In&& other) noexcept : units(std::move(other.units)), text(std::exchange(other.text, nullptr)) {}
    ~In() {
        if (text == nullptr) return;
        Check(BstrView(text) == units, "a caller's In text was changed");
        SysFreeString(text);
    }
    BSTR get() const { return text; }
    std::u16string units;
    BSTR text = nullptr;
};

// The caller's variable behind an Out or InOut pointer, and what it held on entry.
template <class V>
struct Variable {
    enum Kind : uint8_t { kNullPointer, kEmpty, kCallers };

    explicit Variable(Draw& draw) : kind(static_cast<Kind>(draw.Byte() % 3)) {}
    V* get() { return kind == kNullPointer ? nullptr : &value; }

    Kind kind;
    V value{};
};

// A number: any value may come back.
template <class V>
struct Pointer {
    Pointer(Draw& draw, Parameter) : variable(draw) {
        if (variable.kind == Variable<V>::kCallers) variable.value = static_cast<V>(-7);
    }
    V* get() { return variable.get(); }
    Variable<V> variable;
};

// A text: the caller's own stays the caller's; a new one is the caller's to free.
template <>
struct Pointer<BSTR> {
    Pointer(Draw& draw, Parameter) : variable(draw) {
        if (variable.kind == Variable<BSTR>::kCallers) variable.value = callers = SysAllocString(u"the caller's");
    }
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;
    Pointer(Pointer&& other) noexcept : variable(other.variable), callers(std::exchange(other.callers, nullptr)) {
        other.variable.kind = Variable<BSTR>::kNullPointer;
    }
    ~Pointer() {
        if (variable.kind == Variable<BSTR>::kNullPointer) return;
        if (variable.value != callers) SysFreeString(variable.value);
        if (callers != nullptr) {
            Check(BstrView(callers) == u"the caller's", "the text a caller's variable held was changed");
            SysFreeString(callers);
        }
    }
    BSTR* get() { return variable.get(); }
    Variable<BSTR> variable;
    BSTR callers = nullptr;
};

// An interface: one handed out is released; the caller's own is never called.
template <class Interface>
requires std::is_base_of_v<IUnknown, Interface>
struct Pointer<Interface*> {
    Pointer(Draw& draw, Parameter) : variable(draw) {
        if (variable.kind == Variable<Interface*>::kCallers) {
            variable.value = reinterpret_cast<Interface*>(kCallersInterface);
        }
    }
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;
    Pointer(Pointer&& other) noexcept : variable(other.variable) {
        other.variable.kind = Variable<Interface*>::kNullPointer;
    }
    ~Pointer() {
        if (variable.kind == Variable<Interface*>::kNullPointer) return;
        Interface* handed = variable.value;
        if (handed != nullptr && handed != reinterpret_cast<Interface*>(kCallersInterface)) handed->Release();
    }
    Interface** get() { return variable.get(); }
    Variable<Interface*> variable;
};

// An array the caller made, and what it held: its bounds, its elements and its locks.
struct CallersArray {
    enum Shape : uint8_t { kPlain, kEmpty, kLowerBound, kLocked, kShapes };

    explicit CallersArray(uint8_t pick) : shape(static_cast<Shape>(pick % kShapes)) {
        const bool empty = shape == kEmpty;
        array = SafeArrayCreateVector(VT_R8, shape == kLowerBound ? 5 : 0, empty ? 0 : 3);
        if (array == nullptr) Fault("no array");
        for (LONG i = 0; i < static_cast<LONG>(array->rgsabound[0].cElements); ++i) {
            const LONG index = array->rgsabound[0].lLbound + i;
            const double element = 0.25 * (i + 1);
            if (FAILED(SafeArrayPutElement(array, &index, &element))) Fault("no element");
        }
        if (shape == kLocked && FAILED(SafeArrayAccessData(array, &data))) Fault("no lock");
        kept = Snapshot();
    }
    CallersArray(const CallersArray&) = delete;
    CallersArray& operator=(const CallersArray&) = delete;
    ~CallersArray() {
        Check(Snapshot() == kept, "an array of the caller's was changed");
        if (shape == kLocked) Check(SUCCEEDED(SafeArrayUnaccessData(array)), "the caller's lock was taken");
        Check(SUCCEEDED(SafeArrayDestroy(array)), "the caller's array cannot be destroyed");
    }

    std::vector<double> Snapshot() const {
        const SAFEARRAYBOUND bound = array->rgsabound[0];
        std::vector<double> state{static_cast<double>(array->cDims), static_cast<double>(bound.lLbound),
                                  static_cast<double>(bound.cElements), static_cast<double>(array->cLocks)};
        const auto* elements = static_cast<const double*>(array->pvData);
        if (elements != nullptr) state.insert(state.end(), elements, elements + bound.cElements);
        return state;
    }

    Shape shape;
    SAFEARRAY* array = nullptr;
    void* data = nullptr;
    std::vector<double> kept;
};

// An array: the caller's own stays the caller's; a new one is the caller's to destroy.
template <>
struct Pointer<SAFEARRAY*> {
    Pointer(Draw& draw, Parameter) : variable(draw) {
        if (variable.kind == Variable<SAFEARRAY*>::kCallers) {
            callers = std::make_unique<CallersArray>(draw.Byte());
            variable.value = callers->array;
        }
    }
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;
    Pointer(Pointer&& other) noexcept : variable(other.variable), callers(std::move(other.callers)) {
        other.variable.kind = Variable<SAFEARRAY*>::kNullPointer;
    }
    ~Pointer() {
        if (variable.kind == Variable<SAFEARRAY*>::kNullPointer) return;
        SAFEARRAY* handed = variable.value;
        if (handed != nullptr && (callers == nullptr || handed != callers->array)) {
            Check(SUCCEEDED(SafeArrayDestroy(handed)), "an array handed out cannot be destroyed");
        }
    }
    SAFEARRAY** get() { return variable.get(); }
    Variable<SAFEARRAY*> variable;
    std::unique_ptr<CallersArray> callers;
};

template <class Interface>
ComRef<Interface> FaceOf(IUnknown& object) {
    ComRef<Interface> face;
    if (FAILED(object.QueryInterface(Interface::kIid, face.putVoid()))) Fault("no interface");
    return face;
}

// Calls `member` of the interface with the arguments, made in order (a braced list makes them in order).
template <class Interface, class Member, class... Arguments>
HRESULT Call(IUnknown& object, Member member, std::tuple<Arguments...> arguments) {
    const ComRef<Interface> face = FaceOf<Interface>(object);
    return std::apply([&](auto&... argument) { return (face.get()->*member)(argument.get()...); }, arguments);
}

using MemberCall = HRESULT (*)(IUnknown& object, Draw& draw);

// clang-format off
#define QUOR_FUZZ_ARGUMENT(direction, type, name) QUOR_FUZZ_ARGUMENT_##direction(QUOR_TYPE(type), name)
#define QUOR_FUZZ_ARGUMENT_In(t, name) In<t>(draw, Parameter{member, #name})
#define QUOR_FUZZ_ARGUMENT_Out(t, name) Pointer<t>(draw, Parameter{member, #name})
#define QUOR_FUZZ_ARGUMENT_InOut(t, name) Pointer<t>(draw, Parameter{member, #name})
#define QUOR_FUZZ_MEMBER_CALL(interface, name, check, implementation, ...)                                  \
    [](IUnknown& object, Draw& draw) -> HRESULT {                                                           \
        [[maybe_unused]] constexpr const char* member = #name;                                              \
        static_cast<void>(draw);                                                                            \
        return Call<interface>(object, &interface::name,                                                    \
                               std::tuple{QUOR_EACH(QUOR_FUZZ_ARGUMENT, QUOR_COMMA __VA_OPT__(, ) __VA_ARGS__)}); \
    },
// clang-format on

const std::span<const MemberCall> MemberCalls() {
    static const MemberCall kCalls[] = {QUOR_ALL_MEMBERS(QUOR_FUZZ_MEMBER_CALL)};
    return kCalls;
}

// Initialize in simulation, the trace on when asked; an initialized object has every member to offer.
void Initialize(IUnknown& object, bool traced) {
    const std::u16string options = traced ? u"Simulate=True, DriverSetup=Trace=True, TraceName=" +
                                                std::u16string(std::begin(kTraceName), std::end(kTraceName) - 1)
                                          : u"Simulate=True";
    BSTR resource = SysAllocString(u"TCPIP0::127.0.0.9::INSTR");
    BSTR optionString = SysAllocString(options.c_str());
    const HRESULT hr = FaceOf<IIviDriver>(object)->Initialize(resource, VARIANT_FALSE, VARIANT_FALSE, optionString);
    SysFreeString(resource);
    SysFreeString(optionString);
    Check(SUCCEEDED(hr), "a simulated Initialize failed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Sockets belong to an empty network whose peers close at once.
    fuzz::ScriptedModule nowhere("", 0, true);
    const fuzz::InWorkingFolder inWorkingFolder;
    const long bstrs = com_testing::LiveBstrCount();
    const long arrays = com_testing::LiveArrayCount();

    Draw draw(fuzz::Text(data, size));
    const uint8_t setUp = draw.Byte();
    {
        ComRef<IUnknown> object;
        if (FAILED(CComCreator<QUORDmm>::CreateInstance(nullptr, IID_IUnknown, object.putVoid()))) Fault("no object");
        if ((setUp & 1) != 0) Initialize(*object.get(), (setUp & 2) != 0);
        const std::span<const MemberCall> calls = MemberCalls();
        while (!draw.Empty()) {
            const size_t low = draw.Byte();
            const size_t pick = low | static_cast<size_t>(draw.Byte()) << 8;
            static_cast<void>(calls[pick % calls.size()](*object.get(), draw));
        }
    }
    SetErrorInfo(0, nullptr);
    Check(DllCanUnloadNow() == S_OK, "the driver object outlives its last reference");
    Check(com_testing::LiveBstrCount() == bstrs, "texts left");
    Check(com_testing::LiveArrayCount() == arrays, "arrays left");
    fuzz::CheckTraceFilesAndEmpty();
    return 0;
}
