// Apartments: each thread keeps the kind it entered first and a count of its entries. Nothing here needs an
// apartment (activation works without one); the bookkeeping answers as COM does.
#pragma once

#include "platform/com/types.h"

inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// S_OK for the thread's first entry, S_FALSE for a further one of the same kind, RPC_E_CHANGED_MODE
// (nothing counted) for the other kind; E_INVALIDARG unless `reserved` is null.
HRESULT CoInitializeEx(void* reserved, DWORD flags);
// Gives back one entry; the thread leaves its apartment with the last one. Extra calls do nothing.
void CoUninitialize();
