// The driver's type library as the module carries it: QUORDmmLib 3.13 with the driver's enumerations, its
// instrument-specific interfaces and the coclass QUORDmm, importing the IVI libraries for the interfaces the
// coclass shares with every IVI driver.
#pragma once

#include <span>
#include <vector>

#include "platform/com/typelib.h"

inline constexpr uint16_t kTypeLibraryMajorVersion = 3;
inline constexpr uint16_t kTypeLibraryMinorVersion = 13;

// The instrument-specific interfaces in the library's order, IQUORDmm first, each described from the table of
// interface members. The module assembles its library while it loads, during static initialisation: what this
// returns must be constant-initialised or built inside the function.
std::span<const TypeLibraryType> QUORDmmInterfaceTypes();

// The library's types in order: the enumerations, `interfaces`, then the coclass QUORDmm.
std::vector<TypeLibraryType> QUORDmmTypeLibraryTypes(std::span<const TypeLibraryType> interfaces);

// The library's attributes and imports over `types`, which must outlive it.
TypeLibraryDescription QUORDmmTypeLibraryDescription(std::span<const TypeLibraryType> types);

// The module's library, assembled once at first use.
const TypeLibraryDescription& QUORDmmTypeLibrary();
