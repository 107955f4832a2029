// The name=value scanner of option strings and DriverSetup texts. Input: the text.
#include <cstdlib>
#include <map>
#include <string>

#include "driver/initialize/name_value_pairs.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    std::map<std::string, std::string> pairs;
    static_cast<void>(ParseNameValuePairs(text, pairs));
    // Every pair is a match of "[^,=]+=[^,=]+" with trailing blanks trimmed: no separator on either side, and
    // both sides taken from the text.
    for (const auto& [name, value] : pairs) {
        if (name.find_first_of(",=") != std::string::npos || value.find_first_of(",=") != std::string::npos ||
            text.find(name) == std::string_view::npos || text.find(value) == std::string_view::npos) {
            abort();
        }
    }
    return 0;
}
