// The init functions take the resource name as a ViRsrc, VISA's type for it, which is not const; the driver only
// reads it, so the tests pass their constant texts through this.
#pragma once

#include "ivic/QUORDmm.h"

inline ViRsrc ResourceName(const char* name) {
    return const_cast<ViRsrc>(name);
}
