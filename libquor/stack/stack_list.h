// Intrusive circular doubly-linked lists with a head: an element is in at most one list at a time and is moved
// between lists without allocating.
#pragma once

#include <cstddef>

struct ListLink {
    ListLink* next = this;
    ListLink* prev = this;

    ListLink() = default;
    ListLink(const ListLink&) = delete;
    ListLink& operator=(const ListLink&) = delete;

    [[nodiscard]] bool linked() const { return next != this; }

    void unlink() {
        prev->next = next;
        next->prev = prev;
        next = prev = this;
    }

    // Puts `item` (not in any list) right before this link.
    void insert_before(ListLink* item) {
        item->prev = prev;
        item->next = this;
        prev->next = item;
        prev = item;
    }
};

// A list of T, which derives from ListLink.
template <typename T>
struct StackList {
    ListLink head;

    [[nodiscard]] bool empty() const { return !head.linked(); }
    [[nodiscard]] T* first() const { return head.next == &head ? nullptr : static_cast<T*>(head.next); }
    [[nodiscard]] T* last() const { return head.prev == &head ? nullptr : static_cast<T*>(head.prev); }
    [[nodiscard]] T* after(const T* item) const { return item->next == &head ? nullptr : static_cast<T*>(item->next); }
    [[nodiscard]] T* before(const T* item) const { return item->prev == &head ? nullptr : static_cast<T*>(item->prev); }

    void push_front(T* item) { head.next->insert_before(item); }
    void push_back(T* item) { head.insert_before(item); }

    // Makes `item` the first element, keeping the circular order.
    void turn_to(T* item) {
        head.unlink();
        item->insert_before(&head);
    }

    [[nodiscard]] size_t size() const {
        size_t n = 0;
        for (const ListLink* l = head.next; l != &head; l = l->next) ++n;
        return n;
    }
};
