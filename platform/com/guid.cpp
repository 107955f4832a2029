/*
 * Prints a GUID's three integer fields and eight trailing bytes as zero-padded upper-case hex into
 * a stack buffer of exactly the needed size.
 */
#include "platform/com/guid.h"

#include <cstdio>

std::string GuidToString(const GUID& guid) {
    // 36 characters, two braces and the terminator.
    char text[detail::kGuidTextLength + 3];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                  guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                  guid.Data4[6], guid.Data4[7]);
    return text;
}
