// The enum converters of the driver, found by enumeration type name.
#pragma once

#include <string_view>

#include "driver/framework/enum_command_converter.h"

class CDriver;

// VARIANT_BOOL: 1 and -1 are sent as "1", 0 as "0"; the response "1" reads as -1 (VARIANT_TRUE), "0" as 0.
// Built on first use.
const IEnumCommandConverter* BuildBoolConverter();

// The converter of an enumeration type name (any case), or null. Only VARIANT_BOOL has one: the driver's own
// and the class enumerations are known names whose converter the driver does not define.
const IEnumCommandConverter* GetEnumConverter(std::string_view typeName, const CDriver* driver);
