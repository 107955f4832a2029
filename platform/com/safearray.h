// SAFEARRAY as this system uses it: one-dimensional vectors of VT_R8 (0 elements allowed). The descriptor
// is public because readers walk its bounds; create and destroy arrays only through these functions.
#pragma once

#include "platform/com/types.h"

using VARTYPE = uint16_t;

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

struct SAFEARRAY {
    uint16_t cDims;
    uint16_t fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
};

// Null for an element type other than VT_R8 and on allocation failure.
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count);
// Null is accepted; a locked array gives DISP_E_ARRAYISLOCKED and stays.
HRESULT SafeArrayDestroy(SAFEARRAY* array);
// A new array with the same bounds and elements.
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);

UINT SafeArrayGetDim(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
// `dimension` counts from 1; anything else gives DISP_E_BADINDEX.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound);

// `indices` holds one index per dimension, within the bounds (DISP_E_BADINDEX otherwise).
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value);
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value);

// Locks the array (it cannot be destroyed meanwhile) and gives its data.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
