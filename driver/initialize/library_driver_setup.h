// The DriverSetup text that the driver hands to the instrument library: the driver core's own keys taken out,
// since the library refuses any key it does not know.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The DriverSetup keys the driver core consumes; matched without regard to case.
inline constexpr std::array<std::string_view, 8> kDriverCoreSetupKeys{
    "Model",          "Trace", "TraceName", "TraceSizeMax", "TraceArray", "TraceArraySizeMax", "TraceSaveInterval",
    "TraceTransform",
};

// `driverSetup` without its comma items whose trimmed key (the text before "=") is a driver-core key; commas
// inside the parentheses of a "slots=" value do not split items. The other items stay byte for byte, joined by
// the commas between them. None when nothing but blanks and commas is left.
std::optional<std::string> LibraryDriverSetup(std::string_view driverSetup);
