#include "platform/com/text_conversion.h"

#include <cstdint>
#include <limits>

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char16_t kHighSurrogateFirst = 0xD800;
constexpr char16_t kLowSurrogateFirst = 0xDC00;
constexpr char16_t kSurrogateEnd = 0xE000;
constexpr char32_t kFirstAstral = 0x10000;
// A byte 0x80-0xFF that is not part of UTF-8 text stands as the lone surrogate U+DC80-U+DCFF, that is this plus the
// byte.
constexpr char16_t kByteSurrogateBase = 0xDC00;
constexpr char16_t kFirstByteSurrogate = kByteSurrogateBase + 0x80;
constexpr char16_t kLastByteSurrogate = kByteSurrogateBase + 0xFF;

bool IsHighSurrogate(char16_t unit) {
    return unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= kLowSurrogateFirst && unit < kSurrogateEnd;
}

// The encoders hand their output to `put` one unit at a time, so that one walk serves measuring, writing into a
// caller's buffer and building a string.
template <typename Put>
void PutUtf8(Put& put, char32_t code) {
    auto byte = [&put](uint32_t value) { put(static_cast<char>(value)); };
    if (code < 0x80) {
        byte(code);
    } else if (code < 0x800) {
        byte(0xC0 | code >> 6);
        byte(0x80 | (code & 0x3F));
    } else if (code < kFirstAstral) {
        byte(0xE0 | code >> 12);
        byte(0x80 | (code >> 6 & 0x3F));
        byte(0x80 | (code & 0x3F));
    } else {
        byte(0xF0 | code >> 18);
        byte(0x80 | (code >> 12 & 0x3F));
        byte(0x80 | (code >> 6 & 0x3F));
        byte(0x80 | (code & 0x3F));
    }
}

template <typename Put>
void PutUtf16(Put& put, char32_t code) {
    if (code < kFirstAstral) {
        put(static_cast<char16_t>(code));
    } else {
        code -= kFirstAstral;
        put(static_cast<char16_t>(kHighSurrogateFirst + (code >> 10)));
        put(static_cast<char16_t>(kLowSurrogateFirst + (code & 0x3FF)));
    }
}

// Lead byte of a UTF-8 sequence: its length and the range its first continuation byte must lie in, which
// rules out overlong forms, surrogates and code points above U+10FFFF. Length 0 marks an invalid lead.
struct LeadByte {
    int length;
    uint8_t low;
    uint8_t high;
    char32_t bits;
};

LeadByte Classify(uint8_t lead) {
    if (lead < 0x80) return {1, 0, 0, lead};
    if (lead < 0xC2) return {0, 0, 0, 0};
    if (lead < 0xE0) return {2, 0x80, 0xBF, lead & 0x1Fu};
    if (lead == 0xE0) return {3, 0xA0, 0xBF, 0};
    if (lead == 0xED) return {3, 0x80, 0x9F, lead & 0x0Fu};
    if (lead < 0xF0) return {3, 0x80, 0xBF, lead & 0x0Fu};
    if (lead == 0xF0) return {4, 0x90, 0xBF, 0};
    if (lead < 0xF4) return {4, 0x80, 0xBF, lead & 0x07u};
    if (lead == 0xF4) return {4, 0x80, 0x8F, 4};
    return {0, 0, 0, 0};
}

// What the encoders put for what is not text: U+FFFD, or with bytes kept, the byte a lone surrogate stands for and
// the surrogate of each byte that is not UTF-8.
enum class Malformed { kReplaced, kBytesKept };

// True when a lone surrogate was replaced.
template <Malformed M = Malformed::kReplaced, typename Put>
bool EncodeUtf8(std::u16string_view text, Put put) {
    bool replaced = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            PutUtf8(put, kFirstAstral + ((char32_t(unit) - kHighSurrogateFirst) << 10) +
                             (char32_t(text[i + 1]) - kLowSurrogateFirst));
            ++i;
        } else if (M == Malformed::kBytesKept && unit >= kFirstByteSurrogate && unit <= kLastByteSurrogate) {
            put(static_cast<char>(unit - kByteSurrogateBase));
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            PutUtf8(put, kReplacement);
            replaced = true;
        } else {
            PutUtf8(put, unit);
        }
    }
    return replaced;
}

// A malformed sequence is replaced by one U+FFFD per maximal subpart: the bytes that could still have
// started a valid sequence are dropped together, the first byte that breaks it is read again. With bytes kept,
// each byte of the subpart becomes its own surrogate instead.
template <Malformed M = Malformed::kReplaced, typename Put>
void EncodeUtf16(std::string_view text, Put put) {
    const auto putMalformed = [&put](std::string_view bytes) {
        if constexpr (M == Malformed::kBytesKept) {
            for (const char byte : bytes) put(static_cast<char16_t>(kByteSurrogateBase + static_cast<uint8_t>(byte)));
        } else {
            PutUtf16(put, kReplacement);
        }
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const LeadByte lead = Classify(static_cast<uint8_t>(text[i]));
        if (lead.length == 0) {
            putMalformed(text.substr(i, 1));
            ++i;
            continue;
        }
        char32_t code = lead.bits;
        int taken = 1;
        uint8_t low = lead.low;
        uint8_t high = lead.high;
        while (taken < lead.length && i + taken < text.size()) {
            const auto next = static_cast<uint8_t>(text[i + taken]);
            if (next < low || next > high) break;
            code = code << 6 | (next & 0x3Fu);
            ++taken;
            low = 0x80;
            high = 0xBF;
        }
        if (taken == lead.length) {
            PutUtf16(put, code);
        } else {
            putMalformed(text.substr(i, taken));
        }
        i += taken;
    }
}

bool KnownCodePage(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_THREAD_ACP || codePage == CP_UTF8;
}

// Shared shape of the two Win32 calls: measure the input, then report the size or convert into the output. Nothing
// is allocated: the text is walked twice, once to count and once to write.
template <typename In, typename Out, typename Encode>
int Convert(UINT codePage, const In* in, int inLength, Out* out, int outSize, Encode encode) {
    if (!KnownCodePage(codePage) || in == nullptr || inLength == 0 || inLength < -1 || outSize < 0) return 0;
    if (outSize > 0 && out == nullptr) return 0;
    const std::size_t length =
        inLength == -1 ? std::char_traits<In>::length(in) + 1 : static_cast<std::size_t>(inLength);
    const std::basic_string_view<In> text(in, length);
    std::size_t converted = 0;
    encode(text, [&converted](Out) { ++converted; });
    if (converted > static_cast<std::size_t>(std::numeric_limits<int>::max())) return 0;
    const int size = static_cast<int>(converted);
    if (outSize == 0) return size;
    if (size > outSize) return 0;
    encode(text, [&out](Out unit) { *out++ = unit; });
    return size;
}

template <Malformed M>
std::string Utf8Of(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    EncodeUtf8<M>(text, [&out](char byte) { out.push_back(byte); });
    return out;
}

template <Malformed M>
std::u16string Utf16Of(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    EncodeUtf16<M>(text, [&out](char16_t unit) { out.push_back(unit); });
    return out;
}

}  // namespace

std::string Utf8FromUtf16(std::u16string_view text) {
    return Utf8Of<Malformed::kReplaced>(text);
}

std::u16string Utf16FromUtf8(std::string_view text) {
    return Utf16Of<Malformed::kReplaced>(text);
}

std::u16string Utf16KeepingBytes(std::string_view text) {
    return Utf16Of<Malformed::kBytesKept>(text);
}

std::string BytesKeptFromUtf16(std::u16string_view text) {
    return Utf8Of<Malformed::kBytesKept>(text);
}

int WideCharToMultiByte(UINT codePage, DWORD, const OLECHAR* wide, int wideLength, char* narrow, int narrowSize,
                        const char*, BOOL* usedDefaultChar) {
    bool replaced = false;
    const int result = Convert(codePage, wide, wideLength, narrow, narrowSize,
                               [&replaced](std::u16string_view text, auto put) { replaced = EncodeUtf8(text, put); });
    if (usedDefaultChar != nullptr) *usedDefaultChar = replaced;
    return result;
}

int MultiByteToWideChar(UINT codePage, DWORD, const char* narrow, int narrowLength, OLECHAR* wide, int wideSize) {
    return Convert(codePage, narrow, narrowLength, wide, wideSize,
                   [](std::string_view text, auto put) { EncodeUtf16(text, put); });
}
