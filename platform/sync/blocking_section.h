// A stretch of a driver call that may block: a system call that waits for the network or a file, or a wait for
// another thread's lock. Every such call of the driver runs inside one, so two things hold for the calling thread.
//
// Its cancellation (pthread_cancel, deferred) waits: a call that a cancellation ended inside could neither give
// back what it holds nor unwind through the C and object faces, which let no exception out. A cancellation asked for
// meanwhile stays pending; an exported C function acts on it once the call is over (ActOnHeldBackCancellation), an
// object-face member leaves it to the thread's next cancellation point.
//
// And the locks it holds (platform/sync/bounded_wait_lock.h) have been held at least since the first section after
// its latest take of one: takes nest, so that take came no earlier than that of any lock it still holds. A release
// thus tells a long hold from a short one without reading the clock at every take.
//
// Only the sections read the clock or change the cancellation state: a call that blocks nowhere pays a store at each
// lock take and a test at the C boundary.
#pragma once

#include <pthread.h>

#include <cstdint>

class BlockingSection {
public:
    BlockingSection() noexcept;
    ~BlockingSection();
    BlockingSection(const BlockingSection&) = delete;
    BlockingSection& operator=(const BlockingSection&) = delete;

private:
    int previousState_ = PTHREAD_CANCEL_ENABLE;
};

namespace blocking_section_detail {

// What the sections leave for the thread's later steps. Plain thread storage, with nothing to destroy; read and
// written at every lock take and C call, so in the initial-exec model.
struct ThreadRecord {
    int64_t blockedSince;       // when the first section after the thread's latest lock take began; 0 for none
    bool cancellationHeldBack;  // a section held back a cancellation that the thread allows
};

extern constinit thread_local __attribute__((tls_model("initial-exec"))) ThreadRecord tRecord;

}  // namespace blocking_section_detail

// Ends the calling thread here when a cancellation was asked for while a section held it back and the thread allows
// it now. Only where an unwinding may pass: at the end of an exported C function, once the call has given back all
// it held, outside every function that lets no exception out.
inline void ActOnHeldBackCancellation() {
    bool& heldBack = blocking_section_detail::tRecord.cancellationHeldBack;
    if (heldBack) [[unlikely]] {
        heldBack = false;
        pthread_testcancel();
    }
}

// For the lock: a take starts the thread's record anew, and a release reads when the hold was last known to block.
inline void ForgetBlockedSince() {
    blocking_section_detail::tRecord.blockedSince = 0;
}
inline int64_t BlockedSinceLatestTake() {
    return blocking_section_detail::tRecord.blockedSince;
}
