// The JSON document the module keeps for each named configuration: an object whose member, named after the
// configuration, is an object with the string members "Function" and "Transducer Type".
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

// A configuration text whose objects and arrays nest deeper is not read. Its length is bounded by the reply frame
// that carries it.
inline constexpr int kMaxConfigurationTextDepth = 16;

// Parses one configuration text; false unless it is one JSON object within the depth limit.
[[nodiscard]] bool ParseConfigurationText(std::string_view text, nlohmann::json& object);
