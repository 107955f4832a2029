// The argument and result conversions of the driver class's implementation members: VARIANT_BOOL to bool and
// back, BSTR text to the library's narrow text and back.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/bstr.h"
#include "platform/com/text_conversion.h"
#include "platform/com/types.h"

namespace detail {

// A text that the code page cannot carry. Members report it as they report an allocation failure.
struct TextNotConverted {};

// Any nonzero value is true, so 1 counts as well as VARIANT_TRUE.
inline bool FromVariantBool(VARIANT_BOOL value) {
    return value != VARIANT_FALSE;
}
inline VARIANT_BOOL ToVariantBool(bool value) {
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

// A BSTR's text up to its first null; a null BSTR is the empty text.
std::u16string_view TextOf(BSTR text);
// The bytes `text` takes in the calling thread's ANSI code page (one UTF-16 unit may need three), without
// converting it. Throws TextNotConverted.
std::size_t NarrowLength(std::u16string_view text);
// `text` converted into `narrow`, which has room for its NarrowLength bytes; no terminator is added. Throws
// TextNotConverted.
void NarrowInto(std::u16string_view text, char* narrow, std::size_t length);
// The text of NarrowInto as a string.
std::string NarrowText(BSTR text);

// A new BSTR of the text up to its first null, widened from `codePage`: the members' outputs come from the
// system ANSI code page (CP_ACP), the C face's inputs mostly from the calling thread's (CP_THREAD_ACP). An empty
// text gives a BSTR of length 0, never null. Throws std::bad_alloc or TextNotConverted; nothing is left
// allocated then.
BSTR NewBstr(std::string_view text, UINT codePage);

}  // namespace detail
