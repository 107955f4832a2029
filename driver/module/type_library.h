// The driver's type library as the module carries it: QUORDmmLib 3.13 with the coclass QUORDmm.
#pragma once

#include "platform/com/typelib.h"

inline constexpr uint16_t kTypeLibraryMajorVersion = 3;
inline constexpr uint16_t kTypeLibraryMinorVersion = 13;

const TypeLibraryDescription& QUORDmmTypeLibrary();
