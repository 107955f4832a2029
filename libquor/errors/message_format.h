// Filling a table text's %s conversions with a record's inserts.
#pragma once

#include <string>
#include <string_view>

#include "libquor/errors/quor_exception.h"

namespace detail {

// The n-th %s takes insert n (empty past the fifth); "%%" gives "%". Table texts hold no other conversion,
// and anything else is copied as it stands.
std::string FillInserts(std::string_view text, const ErrorInserts& inserts);

}  // namespace detail
