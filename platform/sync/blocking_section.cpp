#include "platform/sync/blocking_section.h"

namespace blocking_section_detail {

constinit thread_local __attribute__((tls_model("initial-exec"))) ThreadRecord tRecord{false};

}  // namespace blocking_section_detail

BlockingSection::BlockingSection() noexcept {
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &previousState_);
}

BlockingSection::~BlockingSection() {
    pthread_setcancelstate(previousState_, nullptr);
    if (previousState_ == PTHREAD_CANCEL_ENABLE) blocking_section_detail::tRecord.cancellationHeldBack = true;
}
