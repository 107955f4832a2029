// The thread's COM error object as the reporter writes and reads it.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/guid.h"
#include "platform/com/types.h"

// Publishes a new error object on the calling thread, replacing any earlier one: `guid`, `description`, the
// ProgID of `source` when that class is registered, and the help context and file only when both are given.
// Returns `hr`, or DISP_E_EXCEPTION when `hr` is 0. When no error object can be made, nothing is published
// and the result is the same.
HRESULT PublishErrorObject(HRESULT hr, std::string_view description, const GUID& guid, const CLSID& source,
                           DWORD helpContext, const OLECHAR* helpFile);

// Takes the thread's error object (which empties the slot) and returns its description as narrow text; the
// empty text when there is none or its description cannot be read.
std::string TakeErrorDescription();
