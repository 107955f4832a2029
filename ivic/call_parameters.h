// The kinds of C parameters the exported functions hand to the call template (call_template.h): each knows
// what it refuses before the driver is reached, what the COM member receives and what goes back to the caller.
// An exported function names its parameters by kind, in C order; plain numbers and strings need no kind.
//
// The template runs these steps of every kind, each step over all parameters in order before the next:
//   RefuseNullPointer  a tested output pointer that is NULL: IVI_ERROR_NULL_POINTER, its text recorded
//   RefuseSize         a negative array size: IVI_ERROR_INVALID_VALUE, its text recorded
//   RefuseBuffer       a NULL reading buffer: kUnmappedStatus, nothing recorded
//      (the session lookup and the interface query)
//   RefuseValue        a value outside a class-extension function's accepted set
//   Prepare            the conversion of a string input
//   Argument           what the member receives
//   CopyOut            after a status that is not negative: the output into the caller's variable or buffer
// The first three run before the session is looked up, so a refused call reaches neither the session nor COM.
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "ivic/QUORDmm.h"
#include "ivic/argument_conversions.h"
#include "ivic/com_bstr.h"
#include "ivic/status_mapping.h"
#include "platform/com/safearray.h"
#include "platform/com/text_conversion.h"

namespace c_call {

// IVI_ERROR_NULL_POINTER with "Parameter <name> is VI_NULL." recorded for `vi`.
[[nodiscard]] ViStatus RefuseNullPointer(ViSession vi, const char* name);
// IVI_ERROR_INVALID_VALUE with its standard text, filled in with the value, the function and the parameter.
[[nodiscard]] ViStatus RefuseInvalidValue(ViSession vi, ViInt32 value, const char* function, const char* parameter);
// `text` with `value` in decimal in place of its %1.
std::string WithValue(const char* text, ViInt32 value);

// The steps a kind leaves alone.
struct Unchecked {
    static ViStatus RefuseNullPointer(ViSession) { return VI_SUCCESS; }
    static ViStatus RefuseSize(ViSession, const char*) { return VI_SUCCESS; }
    static ViStatus RefuseBuffer() { return VI_SUCCESS; }
    static ViStatus RefuseValue(ViSession) { return VI_SUCCESS; }
    static void Prepare() {}
    static ViStatus CopyOut() { return VI_SUCCESS; }
};

// A number passed in unchanged.
template <class V>
class Value : public Unchecked {
public:
    explicit Value(V value) : value_(value) {}
    V Argument() const { return value_; }

private:
    V value_;
};

// A string input, widened in the calling thread's code page once the interface is obtained; NULL reaches COM
// as the empty text.
class Text : public Unchecked {
public:
    explicit Text(ViConstString text) : text_(text) {}
    void Prepare() { bstr_ = ToBstr(text_, CP_THREAD_ACP); }
    BSTR Argument() const { return bstr_.get(); }

private:
    ViConstString text_;
    ComBstr bstr_;
};

// A tested output pointer: the member writes into a value of the C function's own, which reaches the caller
// only after a status that is not negative. The members' in/out values are outputs here too: the member gets
// the local value, never the caller's.
template <class C>
class Out : public Unchecked {
public:
    Out(const char* name, C* caller) : name_(name), caller_(caller) {}

    ViStatus RefuseNullPointer(ViSession vi) const {
        return caller_ == nullptr ? c_call::RefuseNullPointer(vi, name_) : VI_SUCCESS;
    }
    ComValueOf<C>* Argument() { return &local_; }
    ViStatus CopyOut() const {
        *caller_ = ToC(local_);
        return VI_SUCCESS;
    }

private:
    const char* name_;
    C* caller_;
    ComValueOf<C> local_{};
};

// A tested output whose member starts from the caller's value (ErrorQuery's code, SelfTest's result: the
// members that leave their outputs to the implementation). A 16-bit caller's value is sign-extended on the
// way in, and only its low 16 bits come back.
template <class C>
class KeptOut : public Unchecked {
public:
    KeptOut(const char* name, C* caller) : name_(name), caller_(caller) {}

    ViStatus RefuseNullPointer(ViSession vi) const {
        return caller_ == nullptr ? c_call::RefuseNullPointer(vi, name_) : VI_SUCCESS;
    }
    LONG* Argument() {
        local_ = *caller_;
        return &local_;
    }
    ViStatus CopyOut() const {
        *caller_ = static_cast<C>(local_);
        return VI_SUCCESS;
    }

private:
    const char* name_;
    C* caller_;
    LONG local_ = 0;
};

// The caller's pointer handed to the member as it is: a NULL one is refused by the object face.
class Through : public Unchecked {
public:
    explicit Through(ViReal64* caller) : caller_(caller) {}
    double* Argument() const { return caller_; }

private:
    ViReal64* caller_;
};

// The fixed buffer size of the inherent functions' texts.
inline constexpr ViInt32 kFixedTextSize = 256;

// A text output into a caller's buffer of `size` bytes by the buffer rule, never tested: a NULL buffer or
// size 0 asks for the size the text needs. The copy's result counts unless the cut goes unreported.
class TextOut : public Unchecked {
public:
    enum class Cut { kReported, kUnreported };

    TextOut(ViChar* buffer, ViInt32 size, Cut cut = Cut::kReported) : buffer_(buffer), size_(size), cut_(cut) {}

    BSTR* Argument() { return local_.put(); }
    ViStatus CopyOut() const {
        const ViInt32 result = CopyComBstrToBuffer(local_, buffer_, size_);
        return cut_ == Cut::kReported ? result : VI_SUCCESS;
    }

private:
    ViChar* buffer_;
    ViInt32 size_;
    Cut cut_;
    ComBstr local_;
};

// A reading array: the member hands back all its readings in a new array, of which as many as the caller's
// buffer holds are copied, their number through the tested count pointer. A negative size and a NULL buffer
// are refused before any reading is taken, so none is drained from the module and lost. The array is
// destroyed whatever the status.
class Readings : public Unchecked {
public:
    Readings(const char* sizeName, ViInt32 size, ViReal64* buffer, const char* countName, ViInt32* count)
        : sizeName_(sizeName), size_(size), buffer_(buffer), countName_(countName), count_(count) {}
    Readings(const Readings&) = delete;
    Readings& operator=(const Readings&) = delete;
    ~Readings() { static_cast<void>(SafeArrayDestroy(array_)); }

    ViStatus RefuseNullPointer(ViSession vi) const {
        return count_ == nullptr ? c_call::RefuseNullPointer(vi, countName_) : VI_SUCCESS;
    }
    ViStatus RefuseSize(ViSession vi, const char* function) const {
        return size_ < 0 ? RefuseInvalidValue(vi, size_, function, sizeName_) : VI_SUCCESS;
    }
    ViStatus RefuseBuffer() const { return buffer_ == nullptr ? kUnmappedStatus : VI_SUCCESS; }
    SAFEARRAY** Argument() { return &array_; }
    ViStatus CopyOut() const { return CopySafeArrayToBuffer(array_, size_, buffer_, count_); }

private:
    const char* sizeName_;
    ViInt32 size_;
    ViReal64* buffer_;
    const char* countName_;
    ViInt32* count_;
    SAFEARRAY* array_ = nullptr;
};

// The status of a refused class-extension value: the driver's HRESULT for an invalid value, returned as it
// is, not mapped.
inline constexpr ViStatus kInvalidValueHResult = static_cast<ViStatus>(0x80047010u);

// A class-extension value, tested in the C function against the set it accepts once the interface is
// obtained, before the member is called. A refused value is recorded with `text` (%1 is the value) and
// kInvalidValueHResult is returned.
class OneOf : public Unchecked {
public:
    OneOf(ViInt32 value, std::span<const ViInt32> accepted, const char* text)
        : value_(value), accepted_(accepted), text_(text) {}

    ViStatus RefuseValue(ViSession vi) const {
        if (std::find(accepted_.begin(), accepted_.end(), value_) != accepted_.end()) return VI_SUCCESS;
        return SetSessionError(vi, kInvalidValueHResult, WithValue(text_, value_).c_str());
    }
    LONG Argument() const { return value_; }

private:
    ViInt32 value_;
    std::span<const ViInt32> accepted_;
    const char* text_;
};

// Plain numbers and strings are passed in; every other parameter comes as its kind.
inline Value<ViInt32> Kind(ViInt32 value) {
    return Value<ViInt32>(value);
}
inline Value<ViReal64> Kind(ViReal64 value) {
    return Value<ViReal64>(value);
}
inline Text Kind(ViConstString text) {
    return Text(text);
}
template <class K>
requires std::is_base_of_v<Unchecked, std::remove_cvref_t<K>> K && Kind(K&& kind) {
    return std::forward<K>(kind);
}

}  // namespace c_call

// A tested output named after its parameter: QUOR_OUT(Reading).
#define QUOR_OUT(parameter) ::c_call::Out(#parameter, parameter)
// A reading array of its size, buffer and count parameters: QUOR_READINGS(ArraySize, ReadingArray, ActualPts).
#define QUOR_READINGS(size, buffer, count) ::c_call::Readings(#size, size, buffer, #count, count)
