// OleRun: puts an object into its running state. In-process objects of this system run once they exist.
#pragma once

#include "platform/com/unknown.h"

// S_OK for any object; E_INVALIDARG for null.
HRESULT OleRun(IUnknown* object);
