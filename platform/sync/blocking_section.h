// A stretch of a driver call that may block: a system call that waits for the network or a file, or a wait for
// another thread's lock. Every such call of the driver runs inside one, so the calling thread's cancellation
// (pthread_cancel, deferred) waits: a call that a cancellation ended inside could neither give back what it holds nor
// unwind through the C and object faces, which let no exception out. A cancellation asked for meanwhile stays
// pending; an exported C function acts on it once the call is over (ActOnHeldBackCancellation), an object-face
// member leaves it to the thread's next cancellation point.
//
// Only the sections change the cancellation state, so a call that blocks nowhere pays nothing.
#pragma once

#include <pthread.h>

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

// What the sections leave for the thread's later steps. Plain thread storage, with nothing to destroy; read at
// every C call, so in the initial-exec model.
struct ThreadRecord {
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
