// An owned list of address entries for building stack contexts; the entries are freed with the list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libquor/stack/stack.h"

namespace detail {

// What a context made of one entry: the channel index it took and its result.
struct AddressEntry {
    int32_t index;
    int32_t result;
};

class AddressList {
public:
    AddressList() = default;
    AddressList(const AddressList&) = delete;
    AddressList& operator=(const AddressList&) = delete;
    ~AddressList() { free_address_requests(&list_); }

    // Texts of 128 characters or more are the caller's to refuse.
    void Add(const std::string& text) { new_address_request(&list_, text.c_str()); }

    AddressRequestList* Head() { return &list_; }

    std::vector<AddressEntry> Entries() const {
        std::vector<AddressEntry> entries;
        for (const AddressRequest* entry = list_.first(); entry != nullptr; entry = list_.after(entry)) {
            entries.push_back({entry->index, entry->result});
        }
        return entries;
    }

private:
    AddressRequestList list_;
};

}  // namespace detail
