#include "libquor/libdmm/configuration_document.h"

bool ParseConfigurationText(std::string_view text, nlohmann::json& object) {
    bool tooDeep = false;
    // Values past the depth limit are not kept, so a hostile text cannot build a deep tree.
    const nlohmann::json::parser_callback_t limit = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxConfigurationTextDepth) tooDeep = true;
        return !tooDeep;
    };
    nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), limit, /*allow_exceptions=*/false);
    if (tooDeep || parsed.is_discarded() || !parsed.is_object()) return false;
    object = std::move(parsed);
    return true;
}
