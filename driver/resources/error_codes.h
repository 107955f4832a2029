// The driver's own HRESULTs: the members of the type library's QUORDmmErrorCodesEnum, defined once with the
// driver's other enumerations.
#pragma once

#include "driver/interfaces/quordmm_enums.h"
