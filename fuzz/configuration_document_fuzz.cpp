// The module's named-configuration documents: the directory's comma-separated names and one JSON text per
// configuration, merged into one document as the library caches it. Input: the names text, then each
// configuration text, separated by zero bytes.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "libquor/libdmm/configuration_directory.h"
#include "libquor/libdmm/configuration_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto [names, rest] = fuzz::SplitAt(fuzz::Text(data, size), '\0');
    nlohmann::json document = nlohmann::json::object();
    while (!rest.empty()) {
        const auto [text, after] = fuzz::SplitAt(rest, '\0');
        nlohmann::json object;
        if (ParseConfigurationText(text, object)) {
            if (!object.is_object()) abort();
            document.update(object);
        }
        rest = after;
    }
    // Each name looks up its configuration and the two texts the library reads from it.
    for (const std::string& name : SplitCommaList(std::string(names))) {
        const auto configuration = document.find(name);
        if (configuration == document.end() || !configuration->is_object()) continue;
        for (const char* member : {"Function", "Transducer Type"}) {
            const auto text = configuration->find(member);
            if (text != configuration->end() && text->is_string())
                static_cast<void>(text->get_ref<const std::string&>());
        }
    }
    return 0;
}
