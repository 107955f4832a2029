#include "driver/trace/xml_escape.h"

#include <cstdio>

namespace detail {
namespace {

// XML 1.0 allows no character below 0x20 but tab, line feed and carriage return, not even as a character
// reference; a client's text may hold any of them.
bool IsForbiddenControl(char c) {
    return static_cast<unsigned char>(c) < ' ' && c != '\t' && c != '\n' && c != '\r';
}

// "\x" and two upper-case hex digits: visible, and plain text to any XML reader.
void AppendControlEscape(std::string& escaped, char c) {
    char text[sizeof "\\x00"];
    std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    escaped += text;
}

std::string Escape(std::string_view text, bool greaterThan) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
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
                    AppendControlEscape(escaped, c);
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
