// The JSON reader of the texts that come from outside (the registry's hive files, the module's configuration
// documents): nlohmann-json, with the nesting of a text checked before anything is built from it, so that no
// later walk, copy or release of a document can run out of stack, at a cost linear in the text.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace json_reader {

// The document of `text`; a discarded value (is_discarded()) when the text is not one JSON value or nests
// arrays and objects more than `maxDepth` deep (a text that is one object or array has depth 1).
nlohmann::json ParseWithin(std::string_view text, int maxDepth);

// Why ParseWithin discards `text`: the parser's message ("parse error at line 1, column 2: ..."), or that the text
// nests too deep; empty when it does not discard it.
std::string WhyDiscarded(std::string_view text, int maxDepth);

}  // namespace json_reader
