// The CLSID of the driver's coclass, for the error objects' source and for the C face.
#pragma once

#include "platform/com/guid.h"

CLSID GetDriverClsid();
