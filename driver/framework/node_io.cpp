// The node's formatted-I/O helpers: the rows of formatted_io_helpers.h over one template per shape, then the
// helpers written out.
#include <cstdio>

#include "driver/framework/driver.h"
#include "driver/framework/enum_converters.h"
#include "driver/framework/formatted_io_codes.h"
#include "driver/framework/node.h"
#include "platform/com/text_conversion.h"

namespace {

// The format with which a formatted value is written.
constexpr const char* kFormattedValueFormat = "%#$Cs";
// The response length a response-as-enumeration read allows.
constexpr LONG kEnumResponseLength = 1024;

// The text of a VARIANT holding a BSTR, read through the reference when it has one.
std::string VariantText(const VARIANT& value) {
    // The flag test matters because a by-reference VARIANT stores a BSTR* in the same union where
    // a plain one stores the BSTR itself.
    const BSTR text = (value.vt & VT_BYREF) != 0 ? *value.pbstrVal : value.bstrVal;
    return Utf8FromUtf16(BstrView(text));
}

// Runs `steps` in order and stops at the first failure; the last result otherwise.
template <typename... Steps>
HRESULT InOrder(Steps&&... steps) {
    // The fold stores each result before testing it, so `hr` ends as the failing step's code or
    // the last step's own success code, S_FALSE included. With a failure in step two of three,
    // step three is never called.
    HRESULT hr = S_OK;
    ((hr = steps(), SUCCEEDED(hr)) && ...);
    return hr;
}

}  // namespace

// A parenthesised argument list, appended after a comma when it is not empty.
#define QUOR_AND_IO_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
// `ioArgs` is itself a parenthesised list, so writing it after QUOR_AND_IO_ARGS turns it into that
// macro's arguments: `()` adds nothing and `(a, b)` adds `, a, b` to the ForwardIo call.
#define QUOR_DEFINE_PASS(helper, params, operation, ioArgs)                 \
    HRESULT CNode::helper params {                                          \
        return ForwardIo(&IFormattedIo::operation QUOR_AND_IO_ARGS ioArgs); \
    }
// `args` is not a macro parameter: it must be the name of a parameter in the row's `params`. The
// flush runs only after a successful write, and its result is then the helper's.
#define QUOR_DEFINE_WRITE_FLUSH(helper, params, operation, format)                                           \
    HRESULT CNode::helper params {                                                                           \
        return InOrder([&] { return ForwardIo(&IFormattedIo::operation, format, args, kDefaultIoTimeout); }, \
                       [&] { return ForwardIo(&IFormattedIo::Flush, true, kDefaultIoTimeout); });            \
    }
// The command is taken from the head of commandFormats_ when the helper runs, and the read is
// skipped when the write fails. Each step goes through ForwardIo and so asks GetIo again for the
// I/O object.
#define QUOR_DEFINE_QUERY(helper, params, operation, ioArgs)                                                       \
    HRESULT CNode::helper params {                                                                                 \
        return InOrder(                                                                                            \
            [&] { return ForwardIo(&IFormattedIo::WriteQueryString, CurrentCommand(), true, kDefaultIoTimeout); }, \
            [&] { return ForwardIo(&IFormattedIo::operation QUOR_AND_IO_ARGS ioArgs); });                          \
    }
// Both `format` and `args` are looked up among the parameters that the row declares, so a row of
// this shape must use exactly these names. The flush stands between write and read, so the read is
// reached only once both have succeeded.
#define QUOR_DEFINE_FORMAT_QUERY(helper, params, operation, ioArgs)                                                    \
    HRESULT CNode::helper params {                                                                                     \
        return InOrder([&] { return ForwardIo(&IFormattedIo::WriteFormattedQuery, format, args, kDefaultIoTimeout); }, \
                       [&] { return ForwardIo(&IFormattedIo::Flush, true, kDefaultIoTimeout); },                       \
                       [&] { return ForwardIo(&IFormattedIo::operation QUOR_AND_IO_ARGS ioArgs); });                   \
    }
// Rows of this shape expand to nothing here. The row still declares the member in node.h, so each
// one needs a definition written by hand further down.
#define QUOR_DEFINE_OWN(helper, params)
#define QUOR_DEFINE_IO_HELPERS(GROUP) \
    GROUP(QUOR_DEFINE_PASS, QUOR_DEFINE_WRITE_FLUSH, QUOR_DEFINE_QUERY, QUOR_DEFINE_FORMAT_QUERY, QUOR_DEFINE_OWN)

// The three groups are expanded separately because node.h declares other virtual members between
// them. The same rows produce declaration and definition, so a signature is changed in the row and
// not here.
QUOR_DEFINE_IO_HELPERS(QUOR_IO_HELPERS_FIRST)
QUOR_DEFINE_IO_HELPERS(QUOR_IO_HELPERS_SECOND)
QUOR_DEFINE_IO_HELPERS(QUOR_IO_HELPERS_THIRD)

namespace {
#define QUOR_COUNT_IO_HELPER(...) +1
// Each row turns into `+1` behind the leading 0, so a group of five rows becomes 0 +1 +1 +1 +1 +1,
// which is 5.
#define QUOR_COUNT_IO_HELPERS(GROUP)                                                                 \
    (0 GROUP(QUOR_COUNT_IO_HELPER, QUOR_COUNT_IO_HELPER, QUOR_COUNT_IO_HELPER, QUOR_COUNT_IO_HELPER, \
             QUOR_COUNT_IO_HELPER))
// Adding or removing a row stops the build here until the number is changed as well, which keeps a
// change to the helper list deliberate.
static_assert(QUOR_COUNT_IO_HELPERS(QUOR_IO_HELPERS_FIRST) == 5);
static_assert(QUOR_COUNT_IO_HELPERS(QUOR_IO_HELPERS_SECOND) == 11);
static_assert(QUOR_COUNT_IO_HELPERS(QUOR_IO_HELPERS_THIRD) == 59);
#undef QUOR_COUNT_IO_HELPERS
#undef QUOR_COUNT_IO_HELPER
}  // namespace

#undef QUOR_DEFINE_IO_HELPERS
#undef QUOR_DEFINE_OWN
#undef QUOR_DEFINE_FORMAT_QUERY
#undef QUOR_DEFINE_QUERY
#undef QUOR_DEFINE_WRITE_FLUSH
#undef QUOR_DEFINE_PASS
#undef QUOR_AND_IO_ARGS

// The same `args` go to the formatted write and to the formatted read, so they must suit the head
// command format as well as the head response format. `timeout` is handed to each of the three
// steps separately, not shared out between them.
HRESULT CNode::IoQueryCommandArgs(LONG timeout, IoArguments args) {
    return InOrder([&] { return ForwardIo(&IFormattedIo::WriteFormattedQuery, CurrentCommand(), args, timeout); },
                   [&] { return ForwardIo(&IFormattedIo::Flush, true, timeout); },
                   [&] { return ForwardIo(&IFormattedIo::ReadFormatted, CurrentResponseFormat(), args, timeout); });
}

// The status word arrives as a signed 16-bit number and is sign-extended: with the top bit set,
// 0x8000 becomes -32768 and not 32768. On failure `*value` keeps what it had.
HRESULT CNode::IoReadStatusWord(LONG* value) {
    int16_t word = 0;
    const HRESULT hr = ForwardIo(&IFormattedIo::ReadStatusWord, &word);
    if (SUCCEEDED(hr)) *value = word;
    return hr;
}

HRESULT CNode::ReadEnumResponse(int16_t* value, LONG timeout) {
    // The output is zeroed before the read, so a failed read or an unknown response leaves 0
    // (VARIANT_FALSE) behind.
    if (value == nullptr) return E_POINTER;
    *value = 0;
    std::string response;
    const HRESULT hr = IoQueryString(&response, kEnumResponseLength, timeout);
    if (FAILED(hr)) return hr;
    const IEnumCommandConverter* converter = BuildBoolConverter();
    LONG found = 0;
    // The lookup depends on the model, as the same text may be listed for one model and not for
    // another. Having no converter ends in the same report as a response the converter does not
    // know.
    if (converter != nullptr && converter->CommandToValue(GetModel(), response, found)) {
        *value = static_cast<int16_t>(found);
        return hr;
    }
    return GetErrorReporter()->ReportUnexpectedResponse("Method " + GetCallContext()->QualifiedName() +
                                                        " received unrecognized string '" + response + "'.");
}

// With `keepSetting` the read uses the text setting in force. Otherwise the setting is saved,
// replaced by an empty text for this one read and then put back; if saving or replacing fails,
// nothing is read. The unnamed LONG is ignored.
HRESULT CNode::IoReadStringRaw(std::string* text, LONG, LONG timeout, bool keepSetting) {
    if (keepSetting) return ForwardIo(&IFormattedIo::ReadString, text, timeout);
    std::string saved;
    HRESULT hr = InOrder([&] { return ForwardIo(&IFormattedIo::GetTextSetting, &saved); },
                         [&] { return ForwardIo(&IFormattedIo::SetTextSetting, std::string()); });
    if (FAILED(hr)) return hr;
    hr = ForwardIo(&IFormattedIo::ReadString, text, timeout);
    // The setting comes back whatever the read gave.
    ForwardIo(&IFormattedIo::SetTextSetting, saved);
    // The caller gets the result of the read; the result of putting the setting back is dropped.
    return hr;
}

// The type must match exactly: a by-reference VARIANT, a BSTR or a VT_BOOL gets E_INVALIDARG
// before the I/O object is asked for. The unnamed LONG has no effect.
HRESULT CNode::IoWriteVariant(const VARIANT& value, LONG, bool flag, LONG timeout) {
    switch (value.vt) {
        case VT_UI1:
            return ForwardIo(&IFormattedIo::WriteByte, value.bVal, flag, timeout);
        case VT_I2:
            return ForwardIo(&IFormattedIo::WriteInt16, value.iVal, flag, timeout);
        case VT_I4:
            return ForwardIo(&IFormattedIo::WriteInt32, value.lVal, flag, timeout);
        case VT_R4:
            return ForwardIo(&IFormattedIo::WriteSingle, value.fltVal, flag, timeout);
        case VT_R8:
            return ForwardIo(&IFormattedIo::WriteDouble, value.dblVal, flag, timeout);
        default:
            return E_INVALIDARG;
    }
}

// The number is read into a local first, so a failed read leaves `*value` as it was. The null
// check comes after the read, so E_POINTER is returned with the number already taken from the I/O
// object.
HRESULT CNode::IoReadDoubleVariant(LONG, VARIANT* value, bool flag, LONG timeout) {
    double number = 0.0;
    const HRESULT hr = ForwardIo(&IFormattedIo::ReadDouble, &number, flag, timeout);
    if (FAILED(hr)) return hr;
    if (value == nullptr) return E_POINTER;
    VariantClear(value);
    value->vt = VT_R8;
    value->dblVal = number;
    return hr;
}

namespace {

// Hands a new array of `type` elements to `value`, which owns it from then on.
void StoreArray(VARTYPE type, SAFEARRAY* array, VARIANT* value) {
    // Clearing first frees the previous content, so `value` must be an initialised VARIANT. The
    // type combines both parts: VT_R8 (5) with VT_ARRAY (0x2000) gives 0x2005.
    VariantClear(value);
    value->vt = static_cast<VARTYPE>(VT_ARRAY | type);
    value->parray = array;
}

}  // namespace

// A type without an element code is refused before any I/O takes place. The lookup passes `true`
// here, while the transfer helpers pass `false`.
HRESULT CNode::IoReadArray(VARTYPE type, VARIANT* a, SAFEARRAY** array, VARIANT* b) {
    const std::optional<LONG> code = ArrayElementCodeOf(type, true);
    if (!code) return E_INVALIDARG;
    return ForwardIo(&IFormattedIo::ReadArray, array, *code, a, b);
}

HRESULT CNode::IoReadArrayVariant(VARTYPE type, VARIANT* a, VARIANT* value, VARIANT* b) {
    const std::optional<LONG> code = ArrayElementCodeOf(type, true);
    if (!code) return E_INVALIDARG;
    if (value == nullptr) return E_POINTER;
    // The array stays in a local until the read succeeds, so a failure leaves the caller's VARIANT
    // unchanged.
    SAFEARRAY* array = nullptr;
    const HRESULT hr = ForwardIo(&IFormattedIo::ReadArray, &array, *code, a, b);
    if (SUCCEEDED(hr)) StoreArray(type, array, value);
    return hr;
}

HRESULT CNode::IoTransferArray(VARTYPE type, SAFEARRAY** array, bool flag, VARIANT* b, VARIANT* c) {
    const std::optional<LONG> code = ArrayElementCodeOf(type, false);
    if (!code) return E_INVALIDARG;
    return ForwardIo(&IFormattedIo::TransferArray, array, *code, flag, b, c);
}

// Checks run in the order type, then pointer: a bad type together with a null `value` gives
// E_INVALIDARG, not E_POINTER. The caller's VARIANT is replaced only after the transfer has
// succeeded.
HRESULT CNode::IoTransferArrayVariant(VARTYPE type, VARIANT* value, bool flag, VARIANT* b, VARIANT* c) {
    const std::optional<LONG> code = ArrayElementCodeOf(type, false);
    if (!code) return E_INVALIDARG;
    if (value == nullptr) return E_POINTER;
    SAFEARRAY* array = nullptr;
    const HRESULT hr = ForwardIo(&IFormattedIo::TransferArray, &array, *code, flag, b, c);
    if (SUCCEEDED(hr)) StoreArray(type, array, value);
    return hr;
}

// The I/O object receives the code found for `width`, not the width itself; a width without a code
// never reaches it.
HRESULT CNode::IoSetDataWidth(LONG width, LONG timeout) {
    const std::optional<LONG> code = WidthCodeOf(width);
    if (!code) return E_INVALIDARG;
    return ForwardIo(&IFormattedIo::SetDataWidth, *code, timeout);
}
