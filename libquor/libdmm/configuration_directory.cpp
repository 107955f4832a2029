/*
 * Fetches the module's named configurations and keeps them in the shared state as a map from name
 * to id. FindConfigurationId reads only that map and sends nothing, so its answers are as recent
 * as the last RefreshConfigurationDirectory.
 */
#include "libquor/libdmm/configuration_directory.h"

#include <algorithm>

#include "libquor/libdmm/dmm_codes.h"

int32_t ReadConfigurationDirectory(DmmLink& link, ConfigurationDirectory& directory) {
    return link.Exchange(kOpDmmGetConfigurationDirectory, DmmLink::Request(), directory.count, directory.names,
                         directory.ids);
}

std::vector<std::string> SplitCommaList(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // For "a,b" the comma at 1 yields "a" and moves start to 2; the tail "b" is added after the
    // loop.
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

int32_t ImpDmmState::RefreshConfigurationDirectory(DriverSession& session) {
    // Cleared before the exchange, so a failed refresh leaves an empty map, not stale ids.
    configurationDirectory.clear();
    DmmLink link(session, *this, "ImpDmmState");
    ConfigurationDirectory directory;
    const int32_t result = ReadConfigurationDirectory(link, directory);
    if (is_error_status(result) || directory.count <= 0) return result;
    if (!directory.HasNamesAndIds()) return codes::kConfigurationMapInconsistent;
    std::vector<std::string> names = SplitCommaList(directory.names.Text());
    // Dropped before the sizes are compared: "a,b," leaves two names to match two ids.
    std::erase_if(names, [](const std::string& name) { return name.empty(); });
    const std::span<const int32_t> ids = directory.ids.Elements();
    if (names.size() != ids.size()) return codes::kConfigurationMapInconsistent;
    // A repeated name keeps the later id.
    for (size_t i = 0; i < names.size(); ++i) configurationDirectory[names[i]] = ids[i];
    return result;
}

int32_t ImpDmmState::FindConfigurationId(const std::string& name, int32_t* id) const {
    const auto found = configurationDirectory.find(name);
    // On a missing name the output stays unwritten.
    if (found == configurationDirectory.end()) return codes::kConfigurationMissing;
    *id = found->second;
    return codes::kSuccess;
}
