// The module's directory of named configurations: the names joined by "," with the id of each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libquor/buffers/received_array.h"
#include "libquor/buffers/received_text.h"
#include "libquor/libdmm/cached_setting.h"

struct ConfigurationDirectory {
    int32_t count = 0;  // only its sign is trusted: the names and ids say what there is
    ReceivedText names;
    ReceivedArray<int32_t> ids;

    // Both arrays came with the reply; an empty one arrives as none.
    bool HasNamesAndIds() const { return names.Arrived() && !ids.Elements().empty(); }
};

// Asks the module for its directory; the reply is read also after a failed send.
[[nodiscard]] int32_t ReadConfigurationDirectory(DmmLink& link, ConfigurationDirectory& directory);

// The text cut at every comma, empty pieces kept: "" gives one empty name, "a,,b," gives a, "", b, "".
std::vector<std::string> SplitCommaList(const std::string& text);
