/*
 * Holds off cancellation of the calling thread while a section lives, and leaves in the thread's
 * record when it first blocked and whether a cancellation may be pending.
 */
#include "platform/sync/blocking_section.h"

#include "platform/clock/clock.h"

namespace blocking_section_detail {

constinit thread_local __attribute__((tls_model("initial-exec"))) ThreadRecord tRecord{0, false};

}  // namespace blocking_section_detail

using blocking_section_detail::tRecord;

BlockingSection::BlockingSection() noexcept {
    // The old state is kept for each section, so sections may nest.
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &previousState_);
    // The counter counts from the system's start, so it never reads 0.
    if (tRecord.blockedSince == 0) tRecord.blockedSince = PerformanceCounterNow();
}

BlockingSection::~BlockingSection() {
    pthread_setcancelstate(previousState_, nullptr);
    // An inner section found cancellation disabled already, so only the outermost one can set
    // this. It is set whether or not a cancellation was asked for; pthread_testcancel finds that
    // out later.
    if (previousState_ == PTHREAD_CANCEL_ENABLE) tRecord.cancellationHeldBack = true;
}
