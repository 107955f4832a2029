// The runners behind the driver class's implementation members. A member is one row:
//   RunMember<Habit::kStatus, Via::kCall, &LibDmm::get_Range>(*this, *library_, val)
// names what happens to the library operation's return value (Habit), how the library is reached (Via) and
// the operation; the runner converts the arguments, calls the operation in the guarded region, and turns the
// outcome into the member's HRESULT through the driver's MapLibraryError.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "driver/quordmm/member_conversions.h"
#include "driver/quordmm/read_string_property.h"
#include "driver/quordmm/returned_status.h"
#include "driver/resources/message_table.h"
#include "libquor/errors/quor_exception.h"
#include "libquor/inherent/property_entry.h"
#include "platform/com/bstr.h"
#include "platform/com/hresult_error.h"
#include "platform/com/types.h"

// What the library operation's return value means to the member.
enum class Habit {
    kStatus,  // a status, kept in the error record: a returned warning reaches the client
    kThrown,  // a status that is ignored: only a thrown QUORException counts
    kResult,  // the member's value itself, stored into the member's last argument
};

// How the member reaches the library.
enum class Via {
    kCall,    // the operation with the member's arguments; out pointers of the library's type go to it
    kEntry,   // the property's accessor record; a get reads into a local copied out after it returned
    kLocals,  // the operation with the addresses of locals, copied out after it returned
};

namespace detail {

// One member argument on its way to the library. Value(): what the operation gets. Commit(): after the
// operation returned, the result goes to the caller's variable.
template <class T, Via V>
struct Arg {
    static_assert(std::is_same_v<T, LONG> || std::is_same_v<T, double>, "no conversion for this argument type");
    explicit Arg(T value) : value(value) {}
    T value;
    T Value() const { return value; }
    void Commit() {}
};

template <Via V>
struct Arg<VARIANT_BOOL, V> {
    explicit Arg(VARIANT_BOOL value) : value(value) {}
    VARIANT_BOOL value;
    bool Value() const { return FromVariantBool(value); }
    void Commit() {}
};

template <Via V>
struct Arg<BSTR, V> {
    explicit Arg(BSTR value) : text(NarrowText(value)) {}
    std::string text;
    const std::string& Value() const { return text; }
    void Commit() {}
};

// An out pointer of the library's own type: handed over (call), or a local copied out (locals).
template <class T, Via V>
requires std::is_same_v<T, LONG> || std::is_same_v<T, double>
struct Arg<T*, V> {
    explicit Arg(T* out) : out(out) {}
    T* out;
    T local{};
    T* Value() {
        if constexpr (V == Via::kLocals) return &local;
        return out;
    }
    void Commit() {
        if constexpr (V == Via::kLocals) *out = local;
    }
};

template <Via V>
struct Arg<VARIANT_BOOL*, V> {
    explicit Arg(VARIANT_BOOL* out) : out(out) {}
    VARIANT_BOOL* out;
    bool local = false;
    bool* Value() { return &local; }
    void Commit() { *out = ToVariantBool(local); }
};

template <Via V>
struct Arg<BSTR*, V> {
    explicit Arg(BSTR* out) : out(out) {}
    BSTR* out;
    std::string local;
    std::string* Value() { return &local; }
    void Commit() { *out = NewBstr(local, CP_ACP); }
};

// A library value into the member's out variable.
inline void StoreOut(LONG* out, int32_t value) {
    *out = value;
}
inline void StoreOut(double* out, double value) {
    *out = value;
}
inline void StoreOut(VARIANT_BOOL* out, bool value) {
    *out = ToVariantBool(value);
}
inline void StoreOut(BSTR* out, const std::string& value) {
    *out = NewBstr(value, CP_ACP);
}

template <Habit H>
void Keep(QUORException& record, int32_t status) {
    static_assert(H != Habit::kResult, "an accessor returns a status");
    if constexpr (H == Habit::kStatus) KeepReturnedStatus(record, status);
}

// Message 0x14 for memory or a text conversion that failed; any other stray exception as its HRESULT. Call
// only inside a catch block.
template <class Driver>
HRESULT ReportCurrentException(Driver& driver) noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
    } catch (const TextNotConverted&) {
    } catch (const HResultError& error) {
        // The framework raises memory exhaustion as an HRESULT.
        if (error.hr() != E_OUTOFMEMORY) return error.hr();
    } catch (...) {
        return HResultFromCurrentException();
    }
    return CallAtComBoundary([&] { return driver.ReportErrorId(kMsgOutOfMemory); });
}

// The common shape: a fresh error record, `body` in the guarded region, a thrown QUORException caught by
// value into the record. A failure HRESULT that `body` returns is the result as it is; otherwise the record
// is mapped. No exception leaves.
template <class Driver, class Body>
HRESULT Guarded(Driver& driver, Body&& body) noexcept {
    try {
        QUORException record;
        HRESULT own = S_OK;
        try {
            own = body(record);
        } catch (const QUORException& error) {
            record = error;
        }
        if (FAILED(own)) return own;
        return driver.MapLibraryError(record);
    } catch (...) {
        return ReportCurrentException(driver);
    }
}

template <Habit H, auto Accessor, class Owner, class T>
void ThroughEntry(QUORException& record, Owner& owner, T argument) {
    // A get hands over where the value goes; a put, the value.
    if constexpr (std::is_pointer_v<T>) {
        const auto entry = ReadOnlyProperty<Accessor>(&owner);
        typename detail::AccessorTraits<decltype(Accessor)>::ValueType local{};
        if constexpr (std::is_same_v<decltype(local), std::string>) {
            local = ReadStringProperty(entry);
        } else {
            Keep<H>(record, entry.get(entry.owner, &local));
        }
        StoreOut(argument, local);
    } else {
        const auto entry = WriteOnlyProperty<Accessor>(&owner);
        Keep<H>(record, entry.put(entry.owner, Arg<T, Via::kEntry>(argument).Value()));
    }
}

template <Habit H, auto Operation, class Object, class Args, std::size_t... I>
void ThroughOperation(QUORException& record, Object& object, Args& args, std::index_sequence<I...>) {
    if constexpr (H == Habit::kResult) {
        constexpr std::size_t kLast = std::tuple_size_v<Args> - 1;
        const auto value = (object.*Operation)(std::get<I>(args).Value()...);
        (std::get<I>(args).Commit(), ...);
        StoreOut(std::get<kLast>(args).out, value);
    } else {
        Keep<H>(record, (object.*Operation)(std::get<I>(args).Value()...));
        (std::get<I>(args).Commit(), ...);
    }
}

}  // namespace detail

// The runner of every member that makes its one library call and nothing else.
template <Habit H, Via V, auto Operation, class Driver, class Object, class... Args>
HRESULT RunMember(Driver& driver, Object& object, Args... args) noexcept {
    return detail::Guarded(driver, [&](QUORException& record) {
        if constexpr (V == Via::kEntry) {
            static_assert(sizeof...(Args) == 1, "a property has one value");
            detail::ThroughEntry<H, Operation>(record, object, args...);
        } else {
            std::tuple<detail::Arg<Args, V>...> converted{detail::Arg<Args, V>(args)...};
            // The value of a member of habit result is its last argument, not an argument of the operation.
            constexpr std::size_t kPassed = H == Habit::kResult ? sizeof...(Args) - 1 : sizeof...(Args);
            detail::ThroughOperation<H, Operation>(record, object, converted, std::make_index_sequence<kPassed>());
        }
        return S_OK;
    });
}
