/*
 * Allocates, measures and frees length-prefixed strings. Callers hold a pointer just past the
 * prefix, and PrefixOf steps back from it to the start of the block, so SysStringLen and
 * SysFreeString must be given only null or a pointer made here.
 */
#include "platform/com/bstr.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/com/allocation_internal.h"

namespace {

using detail::AllocationKind;

// The byte length sits right before the text; the allocation starts there.
using ByteLength = uint32_t;
constexpr std::size_t kPrefix = sizeof(ByteLength);
// Keeps prefix, text and terminator together within 32 bits, so the byte count cannot wrap:
// (4294967295 - 4 - 2) / 2 = 2147483644 characters.
constexpr UINT kMaxLength = (UINT32_MAX - kPrefix - sizeof(OLECHAR)) / sizeof(OLECHAR);

ByteLength* PrefixOf(BSTR text) {
    return reinterpret_cast<ByteLength*>(reinterpret_cast<char*>(text) - kPrefix);
}

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    if (length > kMaxLength || !detail::AllocationAllowed(AllocationKind::kBstr)) return nullptr;
    const ByteLength bytes = length * sizeof(OLECHAR);
    // Three characters take 4 + 6 + 2 = 12 bytes, and the prefix stores 6.
    void* block = std::malloc(kPrefix + bytes + sizeof(OLECHAR));
    if (block == nullptr) return nullptr;
    *static_cast<ByteLength*>(block) = bytes;
    BSTR result = reinterpret_cast<BSTR>(static_cast<char*>(block) + kPrefix);
    if (text != nullptr) {
        std::memcpy(result, text, bytes);
    } else {
        std::memset(result, 0, bytes);
    }
    result[length] = u'\0';
    detail::CountMade(AllocationKind::kBstr);
    return result;
}

BSTR SysAllocString(const OLECHAR* text) {
    if (text == nullptr) return nullptr;
    const std::size_t length = std::char_traits<OLECHAR>::length(text);
    // Checked before the cast, which would cut a longer length to its low 32 bits.
    if (length > kMaxLength) return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(length));
}

void SysFreeString(BSTR text) {
    if (text == nullptr) return;
    detail::CountFreed(AllocationKind::kBstr);
    std::free(PrefixOf(text));
}

UINT SysStringLen(BSTR text) {
    return text == nullptr ? 0 : *PrefixOf(text) / sizeof(OLECHAR);
}
