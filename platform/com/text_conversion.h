// Conversions between UTF-16 and narrow text. Both ANSI code pages of this system are UTF-8, so every code
// page accepted here converts the same way; malformed input (bad UTF-8, lone surrogates) becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/types.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_UTF8 = 65001;

std::string Utf8FromUtf16(std::u16string_view text);
std::u16string Utf16FromUtf8(std::string_view text);

// For narrow text whose bytes must come through UTF-16 as they were, as a file name that is not UTF-8 must: each byte
// 0x80-0xFF that is not part of UTF-8 text becomes the lone surrogate U+DC80-U+DCFF that stands for it, and such a
// surrogate becomes that byte again; other lone surrogates become U+FFFD, and the rest converts as above.
std::u16string Utf16KeepingBytes(std::string_view text);
std::string BytesKeptFromUtf16(std::u16string_view text);

// The usual contract: a length of -1 means zero-terminated (the result then counts the terminator), an
// output size of 0 asks for the size needed. Returns 0 on failure (unknown code page, null or empty input,
// output too small), writing nothing. `defaultChar` is ignored: UTF-8 lacks no character; `usedDefaultChar`
// tells whether a lone surrogate was replaced.
int WideCharToMultiByte(UINT codePage, DWORD flags, const OLECHAR* wide, int wideLength, char* narrow, int narrowSize,
                        const char* defaultChar, BOOL* usedDefaultChar);
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* narrow, int narrowLength, OLECHAR* wide, int wideSize);
