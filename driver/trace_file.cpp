/*
 * Takes the process id at construction and gives up listeners and descriptor at destruction.
 */
#include "driver/trace_file.h"

#include <unistd.h>

#include "platform/com/dispatch.h"

CTraceFile::CTraceFile() : processId_(static_cast<uint32_t>(getpid())) {}

CTraceFile::~CTraceFile() {
    for (IDispatch* listener : listeners_) listener->Release();
    if (file_ >= 0) close(file_);
}
