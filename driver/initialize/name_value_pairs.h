// The name=value pairs of an option string or a DriverSetup text: every match of "{[^,=]+=[^,=]+}", searched
// from the start and going on after each match, so commas, names without "=" and a second "=" with what
// follows it are skipped.
#pragma once

#include <map>
#include <string>
#include <string_view>

// Name and value lose their trailing white space (leading white space stays); a repeated name keeps its last
// value. The map is ordered by name, so pairs are applied in the same order every time. Always 0.
int32_t ParseNameValuePairs(std::string_view text, std::map<std::string, std::string>& pairs);
