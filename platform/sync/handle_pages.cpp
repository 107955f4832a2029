#include "platform/sync/handle_pages.h"

#include <pthread.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "platform/sync/made_at_load.h"

namespace {

constexpr std::size_t kBytes = std::size_t{HandlePages::kPlaces} * sizeof(uint32_t);

}  // namespace

// The pages that the kernel does not wipe in a child, the newest first, and the child fork handler that does.
struct UnwipedPages {
    static inline constinit std::atomic<HandlePages*> newest{nullptr};

    // Registered while the library loads, never from a call: a call reserves pages under its table's mutex, and a
    // fork holds the list of fork handlers from its prepare handlers, which wait for that mutex, to its child and
    // parent handlers; the forking thread may be the caller itself (a fork handler of the program's).
    static bool HandlerRegistered() {
        static const bool registered = pthread_atfork(nullptr, nullptr, &WipeInChild) == 0;
        return registered;
    }

    static void List(HandlePages& pages) {
        HandlePages* next = newest.load(std::memory_order_relaxed);
        do {
            pages.nextUnwiped_ = next;
        } while (!newest.compare_exchange_weak(next, &pages, std::memory_order_release, std::memory_order_relaxed));
    }

    // The fork held each table's mutex, so the places handed out are counted whole; only the pages of the places
    // the parent wrote are touched.
    static void WipeInChild() {
        for (HandlePages* pages = newest.load(std::memory_order_acquire); pages != nullptr;
             pages = pages->nextUnwiped_) {
            std::fill_n(pages->handles_, pages->placed_, 0u);
        }
    }
};

namespace {

const MadeAtLoad kWipeHandlerRegistered(UnwipedPages::HandlerRegistered);

}  // namespace

bool HandlePages::Reserve() noexcept {
    if (handles_ != nullptr) return true;
    // Address space alone: a page takes memory once a handle is written on it.
    void* pages = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (pages == MAP_FAILED) return false;
    if (madvise(pages, kBytes, MADV_WIPEONFORK) != 0) {
        // A kernel before 4.14. Without the handler a child would keep its parent's handles: no pages then.
        if (!UnwipedPages::HandlerRegistered()) {
            munmap(pages, kBytes);
            return false;
        }
        UnwipedPages::List(*this);
    }
    handles_ = static_cast<uint32_t*>(pages);
    return true;
}

uint32_t* HandlePages::Place(uint32_t index) noexcept {
    placed_ = std::max(placed_, index + 1);
    return handles_ + index;
}
