// The option text as the instrument library matches its keys.
#pragma once

#include <string>
#include <string_view>

// Item by item (items end at ","), without blanks and in lower case, except that the value of a path key
// ("logfile=", "selftestlog=") stays as written, only the blanks around it dropped: on Linux another case or a
// lost blank names another file.
[[nodiscard]] std::string MatchableText(std::string_view optionText);
