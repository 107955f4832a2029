/*
 * Converts a VARIANT in two stages: the source is read into a `Number`, and that is then turned
 * into the requested type. Integers stay out of double until a double is asked for, so range
 * checks and zero tests on them are exact. The result is built aside and the target cleared only
 * once both stages have succeeded, which is what lets source and target be the same object.
 */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/com/hresult.h"
#include "platform/com/text_conversion.h"
#include "platform/com/variant.h"

namespace {

// A source value read out of its VARIANT: an exact integer or a double.
using Number = std::variant<int64_t, uint64_t, double>;

// Only `text` is folded to lower case, so `word` must be given in lower case already; bytes
// outside A to Z are compared as they are.
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != word[i]) return false;
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// C-locale decimal text, a sign and an exponent allowed; nothing else may follow.
std::optional<Number> ParseNumber(std::string_view text) {
    // from_chars takes a minus sign but no plus, so "+2.5" is handed to it as "2.5".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12abc" is caught by `stop`; it
    // also accepts "inf" and "nan", which the finite test refuses.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return Number{value};
}

std::optional<Number> ReadText(BSTR text, VARTYPE target) {
    const std::string narrow = Utf8FromUtf16(BstrView(text));
    const std::string_view trimmed = Trim(narrow);
    if (target == VT_BOOL) {
        // The words count only for VT_BOOL: "true" asked for as VT_I4 goes on to ParseNumber and
        // is refused there.
        if (EqualsIgnoringCase(trimmed, "true")) return Number{int64_t{1}};
        if (EqualsIgnoringCase(trimmed, "false")) return Number{int64_t{0}};
    }
    return ParseNumber(trimmed);
}

// The value behind `source` (read through a reference), or nothing for a type that does not convert.
std::optional<Number> Read(const VARIANT& source, VARTYPE target) {
    const bool byRef = (source.vt & VT_BYREF) != 0;
    // `indirect` is an address only when `byRef` is set; for a direct value the same union bytes
    // are the value itself and must not be followed.
    auto get = [byRef](auto direct, auto* indirect) { return byRef ? *indirect : direct; };
    switch (source.vt & ~VT_BYREF) {
        case VT_EMPTY:
            if (byRef) return std::nullopt;
            return Number{int64_t{0}};
        case VT_I1:
            return Number{int64_t{get(source.cVal, source.pcVal)}};
        case VT_UI1:
            return Number{int64_t{get(source.bVal, source.pbVal)}};
        case VT_I2:
            return Number{int64_t{get(source.iVal, source.piVal)}};
        case VT_UI2:
            return Number{int64_t{get(source.uiVal, source.puiVal)}};
        case VT_I4:
            return Number{int64_t{get(source.lVal, source.plVal)}};
        case VT_INT:
            return Number{int64_t{get(source.intVal, source.pintVal)}};
        case VT_UI4:
            return Number{int64_t{get(source.ulVal, source.pulVal)}};
        case VT_I8:
            return Number{get(source.llVal, source.pllVal)};
        case VT_UI8:
            return Number{get(source.ullVal, source.pullVal)};
        case VT_BOOL:
            // VARIANT_TRUE is read as -1, so a true value converted to VT_I4 gives -1, not 1.
            return Number{int64_t{get(source.boolVal, source.pboolVal)}};
        case VT_R4:
            return Number{double{get(source.fltVal, source.pfltVal)}};
        case VT_R8:
            return Number{get(source.dblVal, source.pdblVal)};
        case VT_BSTR:
            return ReadText(get(source.bstrVal, source.pbstrVal), target);
        default:
            return std::nullopt;
    }
}

std::optional<LONG> ToLong(const Number& number) {
    constexpr double kMin = std::numeric_limits<LONG>::min();
    constexpr double kMax = std::numeric_limits<LONG>::max();
    if (const auto* value = std::get_if<double>(&number)) {
        const double rounded = std::nearbyint(*value);  // the default rounding mode: half to even
        // The range is checked after rounding: 2147483647.4 is accepted as 2147483647, while
        // 2147483647.5 rounds to 2147483648 and is refused. A double holds both limits exactly.
        if (rounded < kMin || rounded > kMax) return std::nullopt;
        return static_cast<LONG>(rounded);
    }
    if (const auto* value = std::get_if<uint64_t>(&number)) {
        // Compared while still unsigned and 64 bits wide; cast first, 4294967297 would turn into 1
        // and pass.
        if (*value > uint64_t{std::numeric_limits<LONG>::max()}) return std::nullopt;
        return static_cast<LONG>(*value);
    }
    const int64_t value = std::get<int64_t>(number);
    if (value < std::numeric_limits<LONG>::min() || value > std::numeric_limits<LONG>::max()) return std::nullopt;
    return static_cast<LONG>(value);
}

double ToDouble(const Number& number) {
    // An integer beyond 2^53 may be rounded here: 9007199254740993 becomes 9007199254740992.
    return std::visit([](auto value) { return static_cast<double>(value); }, number);
}

bool IsNonZero(const Number& number) {
    // Nothing is rounded first, so 0.5 counts as true.
    return std::visit([](auto value) { return value != 0; }, number);
}

}  // namespace

HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, uint16_t, VARTYPE vt) {
    if (target == nullptr || source == nullptr) return E_INVALIDARG;
    std::optional<Number> number;
    try {
        number = Read(*source, vt);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (!number) return DISP_E_TYPEMISMATCH;
    VARIANT result{};
    result.vt = vt;
    switch (vt) {
        case VT_BOOL:
            result.boolVal = IsNonZero(*number) ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case VT_I4: {
            const std::optional<LONG> value = ToLong(*number);
            if (!value) return DISP_E_TYPEMISMATCH;
            result.lVal = *value;
            break;
        }
        case VT_R8:
            result.dblVal = ToDouble(*number);
            break;
        default:
            return DISP_E_TYPEMISMATCH;
    }
    // `number` no longer depends on the source, so the clear may free the very text it was read
    // from when `target` is `source`.
    const HRESULT hr = VariantClear(target);
    if (FAILED(hr)) return hr;
    *target = result;
    return S_OK;
}
