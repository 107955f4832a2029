// The JSON document the module keeps for each named configuration: an object whose member, named after the
// configuration, is an object with the string members "Function" and "Transducer Type".
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

// A configuration text longer than this, or nested deeper, is not read.
inline constexpr size_t kMaxConfigurationTextBytes = 16384;
inline constexpr int kMaxConfigurationTextDepth = 16;

// Parses one configuration text; false unless it is one JSON object within the limits.
[[nodiscard]] bool ParseConfigurationText(std::string_view text, nlohmann::json& object);
