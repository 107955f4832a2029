// The pages of a handle table (platform/sync/handle_table.h) that hold the handle each slot serves, by the slot's
// index: reserved when the table gives out its first handle, so that a system that refuses them fails that call, not
// the loading of the library, and found zeroed by a child of fork, so that a parent's handle is refused there.
//
// Linux 4.14 and later hand a child the pages wiped (MADV_WIPEONFORK), from its first instruction on. Where the
// kernel cannot, a child fork handler zeroes the places handed out so far: registered while the library loads, it
// runs before the child handlers a program registers later and after those it registered before loading the
// library; a child made without fork handlers (a raw clone) keeps its parent's handles there.
#pragma once

#include <cstdint>

class HandlePages {
public:
    static constexpr uint32_t kPlaces = uint32_t{1} << 20;

    HandlePages() = default;
    HandlePages(const HandlePages&) = delete;
    HandlePages& operator=(const HandlePages&) = delete;

    // Reserves the pages unless that is done; false, nothing reserved, when the system refuses them. Under the
    // table's mutex, as Place is.
    [[nodiscard]] bool Reserve() noexcept;
    // The place of the handle at `index` (below kPlaces), once the pages are reserved; from now on a child finds
    // it zeroed.
    [[nodiscard]] uint32_t* Place(uint32_t index) noexcept;

private:
    friend struct UnwipedPages;

    uint32_t* handles_ = nullptr;
    uint32_t placed_ = 0;                 // places below this one have been handed out
    HandlePages* nextUnwiped_ = nullptr;  // set once, before the pages are listed for the fork handler
};
