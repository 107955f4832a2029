#include "driver/driver_clsid.h"

#include "driver/guids.h"

CLSID GetDriverClsid() { return CLSID_QUORDmm; }
