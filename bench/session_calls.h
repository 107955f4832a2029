// The C calls that the threads benchmark makes on simulated sessions, the same in its threads and in its caller
// processes, and the CPU time of the calling thread that it measures them by.
#pragma once

#include <time.h>

#include <cstdint>

#include "ivic/QUORDmm.h"

namespace bench {

// Sessions opened with the attribute cache on (the default), so that the serial number comes from it.
inline constexpr const char* kSimulated = "Simulate=True";

enum class CallKind : uint8_t {
    kRange,   // the range read by id
    kSerial,  // the serial number read by id, the attribute cache answering
    kMixed,   // the two reads and a reading in turn
};

// Call number `index` of `kind` on `vi`; true when it succeeded.
inline bool MakeCall(ViSession vi, CallKind kind, int index) {
    constexpr ViInt32 kTextSize = 64;
    constexpr ViInt32 kImmediately = 0;
    ViReal64 value = 0.0;
    ViChar text[kTextSize] = "";
    switch (kind == CallKind::kMixed ? index % 3 : static_cast<int>(kind)) {
        case static_cast<int>(CallKind::kRange):
            return QUORDmm_GetAttributeViReal64(vi, "", QUORDMM_ATTR_RANGE, &value) == VI_SUCCESS;
        case static_cast<int>(CallKind::kSerial):
            return QUORDmm_GetAttributeViString(vi, "", QUORDMM_ATTR_SERIAL_NUMBER, kTextSize, text) == VI_SUCCESS;
        default:
            return QUORDmm_Read(vi, kImmediately, &value) == VI_SUCCESS;
    }
}

// The CPU time the calling thread has used, in nanoseconds.
inline int64_t ThreadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

}  // namespace bench
