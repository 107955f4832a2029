// The DriverSetup text the driver hands to the instrument library, its own keys taken out. Input: the
// DriverSetup text.
#include <cstdlib>
#include <optional>
#include <string>

#include "driver/initialize/library_driver_setup.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    const std::optional<std::string> kept = LibraryDriverSetup(text);
    // What the library gets is made of the text's own items: never longer than the text, and filtering it
    // again takes nothing more out.
    if (kept && (kept->size() > text.size() || LibraryDriverSetup(*kept) != kept)) abort();
    return 0;
}
