// The names GetEnumConverter recognises, in the order it tries them, each with its converter's builder.
#pragma once

#include <string>
#include <vector>

#include "driver/framework/enum_command_converter.h"

namespace detail {

struct NamedEnumConverter {
    std::string name;
    const IEnumCommandConverter* (*build)();  // null: the driver defines no converter for it
};

// VARIANT_BOOL first, then each enumeration in four forms: X, <prefix>X"Enum", <prefix>X, X"Enum".
const std::vector<NamedEnumConverter>& EnumConverterNames();

}  // namespace detail
