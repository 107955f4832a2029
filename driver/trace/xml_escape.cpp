#include "driver/trace/xml_escape.h"

#include <cstdio>

namespace detail {
namespace {

// XML 1.0 allows no character below 0x20 but tab, line feed and carriage return, not even as a character
// reference; a client's text may hold any of them.
bool IsForbiddenControl(char c) {
    return static_cast<unsigned char>(c) < ' ' && c != '\t' && c != '\n' && c != '\r';
}

// U+FFFE and U+FFFF in UTF-8: XML 1.0 excludes these two non-characters as well, and a reader refuses the
// whole file for one of them.
constexpr std::size_t kNonCharacterLength = 3;
bool IsNonCharacterAt(std::string_view text, std::size_t i) {
    return text.size() - i >= kNonCharacterLength && text[i] == '\xEF' && text[i + 1] == '\xBF' &&
           (text[i + 2] == '\xBE' || text[i + 2] == '\xBF');
}

// "\x" and two upper-case hex digits: visible, and plain text to any XML reader.
void AppendByteEscape(std::string& escaped, char c) {
    char text[sizeof "\\x00"];
    std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    escaped += text;
}

std::string Escape(std::string_view text, bool greaterThan) {
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '>':
                escaped += greaterThan ? "&gt;" : ">";
                break;
            default:
                if (IsForbiddenControl(c)) {
                    AppendByteEscape(escaped, c);
                } else if (IsNonCharacterAt(text, i)) {
                    // Each byte of the character, as a control character's one byte.
                    for (const char byte : text.substr(i, kNonCharacterLength)) AppendByteEscape(escaped, byte);
                    i += kNonCharacterLength - 1;
                } else {
                    escaped += c;
                }
        }
    }
    return escaped;
}

}  // namespace

std::string EscapeAttribute(std::string_view text) {
    return Escape(text, false);
}
std::string EscapeInstructionValue(std::string_view text) {
    return Escape(text, true);
}

}  // namespace detail
