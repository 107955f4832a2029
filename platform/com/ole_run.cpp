/*
 * Only checks the pointer; the object is neither called nor referenced.
 */
#include "platform/com/ole_run.h"

HRESULT OleRun(IUnknown* object) {
    return object != nullptr ? S_OK : E_INVALIDARG;
}
