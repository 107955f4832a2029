// Address entries: the texts a stack context is built from, in caller-owned lists.
#pragma once

#include <cstdint>

#include "libquor/stack/stack_list.h"

inline constexpr int32_t kAddressTextSize = 128;  // text plus its terminating zero

struct AddressRequest : ListLink {
    char text[kAddressTextSize];  // "host [port] id"
    int32_t index;                // -1 until a context takes the entry; then its channel index
    int32_t result;               // outcome once processed
};

using AddressRequestList = StackList<AddressRequest>;

// Appends a new entry (index -1, result 0); null for a null list or text, a text of 128 characters or more, or
// no memory.
AddressRequest* new_address_request(AddressRequestList* list, const char* text);
[[nodiscard]] int32_t move_address_request(AddressRequest* entry, AddressRequestList* list);
void free_address_request(AddressRequest* entry);
// Frees every entry; the number freed.
int32_t free_address_requests(AddressRequestList* list);

[[nodiscard]] AddressRequest* first_address_request(const AddressRequestList* list);
[[nodiscard]] AddressRequest* last_address_request(const AddressRequestList* list);
[[nodiscard]] AddressRequest* next_address_request(const AddressRequestList* list, const AddressRequest* entry);
[[nodiscard]] AddressRequest* previous_address_request(const AddressRequestList* list, const AddressRequest* entry);
// The first entry whose index is 0 or more and equal to `index`.
[[nodiscard]] AddressRequest* find_address_request_by_index(const AddressRequestList* list, int32_t index);
// The first entry whose text contains `pattern` (at most 127 characters).
[[nodiscard]] AddressRequest* find_address_request_by_text(const AddressRequestList* list, const char* pattern);
// The first entry with the given nonzero result.
[[nodiscard]] AddressRequest* find_address_request_by_result(const AddressRequestList* list, int32_t result);
