// A status that a library operation returned rather than threw: the library throws its errors, so what comes
// back is success or a warning (a module's warning during the read-back of Initialize, for one).
#pragma once

#include <cstdint>

#include "libquor/errors/error_queue.h"
#include "libquor/errors/quor_exception.h"

// The returned status into the error record, with the library's own message for it: a thrown record brings
// that message along, and a returned one must not reach the client as the driver's prefix alone.
inline void KeepReturnedStatus(QUORException& record, int32_t status) {
    record.code = status;
    if (status != 0) record.message = ErrorQueue::BuildMessage(status, record.inserts);
}
