/*
 * Creates, moves, searches and frees heap-allocated address entries. A new entry joins the tail of
 * a caller's list, may move to the tail of another list as its outcome becomes known, and ends
 * with a free that unlinks it first. The searches walk a list from its head and return a pointer
 * to the entry itself, which stays owned by the list.
 */
#include "libquor/stack/address_request.h"

#include <cstring>
#include <new>

#include "libquor/stack/stack_status.h"

namespace {

template <typename Match>
AddressRequest* find_first(const AddressRequestList* list, Match match) {
    if (list == nullptr) return nullptr;
    for (AddressRequest* entry = list->first(); entry != nullptr; entry = list->after(entry)) {
        if (match(*entry)) return entry;
    }
    return nullptr;
}

}  // namespace

AddressRequest* new_address_request(AddressRequestList* list, const char* text) {
    if (list == nullptr || text == nullptr) return nullptr;
    const size_t length = strnlen(text, kAddressTextSize);
    // 127 characters are the longest text accepted, so the copy of length + 1 bytes below fits and
    // brings the terminating zero along.
    if (length >= kAddressTextSize) return nullptr;
    auto* entry = new (std::nothrow) AddressRequest;
    if (entry == nullptr) return nullptr;
    std::memcpy(entry->text, text, length + 1);
    entry->index = -1;
    entry->result = 0;
    list->push_back(entry);
    return entry;
}

int32_t move_address_request(AddressRequest* entry, AddressRequestList* list) {
    if (entry == nullptr || list == nullptr) return kStackBadHandle;
    // The entry carries its own links, so it must leave its old list before it joins another.
    entry->unlink();
    list->push_back(entry);
    return 0;
}

void free_address_request(AddressRequest* entry) {
    if (entry == nullptr) return;
    entry->unlink();
    delete entry;
}

int32_t free_address_requests(AddressRequestList* list) {
    if (list == nullptr) return 0;
    int32_t freed = 0;
    // The head is fetched anew each round because freeing an entry destroys the links a walk would
    // continue from.
    while (AddressRequest* entry = list->first()) {
        free_address_request(entry);
        ++freed;
    }
    return freed;
}

AddressRequest* first_address_request(const AddressRequestList* list) {
    return list == nullptr ? nullptr : list->first();
}

AddressRequest* last_address_request(const AddressRequestList* list) {
    return list == nullptr ? nullptr : list->last();
}

AddressRequest* next_address_request(const AddressRequestList* list, const AddressRequest* entry) {
    return list == nullptr || entry == nullptr ? nullptr : list->after(entry);
}

AddressRequest* previous_address_request(const AddressRequestList* list, const AddressRequest* entry) {
    return list == nullptr || entry == nullptr ? nullptr : list->before(entry);
}

AddressRequest* find_address_request_by_index(const AddressRequestList* list, int32_t index) {
    // Entries not yet taken hold -1; the sign test keeps a search for -1 from returning one of
    // them.
    return find_first(list, [index](const AddressRequest& e) { return e.index >= 0 && e.index == index; });
}

AddressRequest* find_address_request_by_text(const AddressRequestList* list, const char* pattern) {
    // An empty pattern passes and matches the first entry, as strstr finds it in every text.
    if (pattern == nullptr || strnlen(pattern, kAddressTextSize) >= kAddressTextSize) return nullptr;
    return find_first(list, [pattern](const AddressRequest& e) { return std::strstr(e.text, pattern) != nullptr; });
}

AddressRequest* find_address_request_by_result(const AddressRequestList* list, int32_t result) {
    // 0 marks new and successful entries alike, so it does not serve as a search key.
    if (result == 0) return nullptr;
    return find_first(list, [result](const AddressRequest& e) { return e.result == result; });
}
