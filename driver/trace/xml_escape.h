// Escaping of text written into the XML of the trace file.
#pragma once

#include <string>
#include <string_view>

namespace detail {

// Attribute values: "&", "<" and the double quote become entity references, and a control character that XML
// does not allow (below 0x20, but for tab, line feed and carriage return, and the non-characters U+FFFE and
// U+FFFF) becomes "\x" and two hex digits per byte.
std::string EscapeAttribute(std::string_view text);
// Text inside a double-quoted pseudo-attribute of a processing instruction, where ">" would end the
// instruction: ">" is escaped as well.
std::string EscapeInstructionValue(std::string_view text);

}  // namespace detail
