#include "platform/heap/heap.h"

#include <cstdlib>

namespace heap {
namespace {

// Only its address matters: it identifies the process heap.
char g_process_heap;

}  // namespace

HANDLE GetProcessHeap() {
    return &g_process_heap;
}

void* HeapAlloc(HANDLE heap, DWORD flags, size_t bytes) {
    if (heap != GetProcessHeap()) return nullptr;
    // A zero-byte request still yields a distinct block, as the process heap does.
    const size_t size = bytes == 0 ? 1 : bytes;
    return (flags & HEAP_ZERO_MEMORY) != 0 ? std::calloc(1, size) : std::malloc(size);
}

BOOL HeapFree(HANDLE heap, DWORD /*flags*/, void* block) {
    if (heap != GetProcessHeap()) return 0;
    std::free(block);
    return 1;
}

}  // namespace heap
