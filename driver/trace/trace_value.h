// How the trace writes a value: its text and the name of its type, from one table over the VARIANT types.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/variant.h"

// The type name of an element type ("Double"); "(unknown)" for a type the trace does not name.
std::string_view TraceTypeName(VARTYPE vt);
// The name of an array of `elementType` ("Double[]"); an unnamed type stays "(unknown)".
std::string TraceArrayTypeName(VARTYPE elementType);
// The text of a value; a by-reference value is read through its reference now.
std::string TraceValueText(const VARIANT& value);
