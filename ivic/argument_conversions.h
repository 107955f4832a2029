// How values cross between the C functions and the driver's COM interfaces: narrow text and BSTRs, ViBoolean
// and VARIANT_BOOL, caller buffers and the COM results copied into them.
#pragma once

#include "ivic/QUORDmm.h"
#include "ivic/com_bstr.h"
#include "ivic/status_mapping.h"
#include "platform/com/safearray.h"
#include "platform/com/text_conversion.h"

// A caller's text as a BSTR in `codePage`: CP_THREAD_ACP, except for the resource name of init, which takes CP_ACP.
// Null stays null, which COM reads as the empty text. Throws std::bad_alloc or detail::TextNotConverted.
ComBstr ToBstr(ViConstString text, UINT codePage);
// The option string of init as a BSTR that keeps its bytes, UTF-8 or not (Utf16KeepingBytes), which the driver reads
// back as they were: a file name it passes (the trace file's, the logs') reaches the system as the caller wrote it.
// Null stays null. Throws std::bad_alloc or detail::TextNotConverted.
ComBstr OptionsToBstr(ViConstString text);

inline VARIANT_BOOL ToVariantBool(ViBoolean value) {
    return value != VI_FALSE ? VARIANT_TRUE : VARIANT_FALSE;
}
inline ViBoolean ToViBoolean(VARIANT_BOOL value) {
    return value != VARIANT_FALSE ? VI_TRUE : VI_FALSE;
}

// A COM value as the C caller sees it, and back: numbers unchanged, VARIANT_BOOL as VI_TRUE or VI_FALSE.
inline ViInt32 ToC(LONG value) {
    return value;
}
inline ViReal64 ToC(double value) {
    return value;
}
inline ViBoolean ToC(VARIANT_BOOL value) {
    return ToViBoolean(value);
}
inline LONG ToCom(ViInt32 value) {
    return value;
}
inline double ToCom(ViReal64 value) {
    return value;
}
inline VARIANT_BOOL ToCom(ViBoolean value) {
    return ToVariantBool(value);
}
// The C type of a COM value, and the COM type of a C value.
template <class ComValue>
using CValue = decltype(ToC(ComValue{}));
template <class C>
using ComValueOf = decltype(ToCom(C{}));

// A COM text into a caller's buffer, narrowed in the calling thread's code page up to its first null, by the
// IVI-C buffer rule: 0 when it fit, else the size it needs with its terminator. Throws std::bad_alloc or
// detail::TextNotConverted.
[[nodiscard]] ViInt32 CopyBstrToBuffer(BSTR text, ViChar* buffer, ViInt32 size);
[[nodiscard]] ViInt32 CopyComBstrToBuffer(const ComBstr& text, ViChar* buffer, ViInt32 size);

// The readings of a one-dimensional array into a caller's buffer of `size` elements, as many as fit, with their
// number through `count` (may be null). A null buffer gives kUnmappedStatus with `count` untouched; a negative
// size copies nothing, with count 0 and kUnmappedStatus; a null array is no readings. An array that cannot be
// read gives kUnmappedStatus. Nothing is recorded: the status says it all.
[[nodiscard]] ViStatus CopySafeArrayToBuffer(SAFEARRAY* array, ViInt32 size, ViReal64 buffer[], ViInt32* count);

// The status of a C function that copies results after its COM call: a copy's result counts only while
// everything before it gave 0, so a warning, or the first copy that did not fit, is what the caller sees.
inline ViStatus AfterCopy(ViStatus status, ViStatus copyResult) {
    return status == VI_SUCCESS ? copyResult : status;
}
