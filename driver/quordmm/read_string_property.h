// Reading a text-valued library property through its accessor record.
#pragma once

#include <string>

#include "libquor/inherent/property_entry.h"

// A text property of the library read through its record; the getter's status is not looked at, a thrown
// QUORException passes.
template <typename Owner>
std::string ReadStringProperty(const PropertyEntry<Owner, std::string>& entry) {
    std::string value;
    static_cast<void>(entry.get(entry.owner, &value));
    return value;
}
