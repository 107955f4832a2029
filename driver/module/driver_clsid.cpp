/*
 * Answers with the coclass's CLSID, so callers need not include the GUID header.
 */
#include "driver/module/driver_clsid.h"

#include "driver/interfaces/guids.h"

CLSID GetDriverClsid() {
    return CLSID_QUORDmm;
}
