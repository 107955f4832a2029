#include "driver/trace/xml_escape.h"

namespace detail {
namespace {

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
                escaped += c;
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
