// Stand-in for the Windows process heap, from which the RPC client allocates the arrays a receive hands out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace heap {

using HANDLE = void*;
using DWORD = uint32_t;
using BOOL = int;

inline constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;

// The one heap of the process; never null.
HANDLE GetProcessHeap();
// A block of at least `bytes` bytes (zero-filled with HEAP_ZERO_MEMORY), or null when the heap refuses it.
void* HeapAlloc(HANDLE heap, DWORD flags, size_t bytes);
// Returns a block of this heap; a null block is accepted. Nonzero on success.
BOOL HeapFree(HANDLE heap, DWORD flags, void* block);

}  // namespace heap
