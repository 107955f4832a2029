/*
 * Turns configuration text into a JSON object; rejected text leaves the caller's object as it was.
 */
#include "libquor/libdmm/configuration_document.h"

#include "platform/json/json_reader.h"

bool ParseConfigurationText(std::string_view text, nlohmann::json& object) {
    nlohmann::json parsed = json_reader::ParseWithin(text, kMaxConfigurationTextDepth);
    if (parsed.is_discarded() || !parsed.is_object()) return false;
    object = std::move(parsed);
    return true;
}
