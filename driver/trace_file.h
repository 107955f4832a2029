// CTraceFile: the XML method trace of one driver object, its settings and the trace listeners. The driver
// makes it closed with the default settings; tracing starts at Initialize.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/types.h"

struct IDispatch;

class CTraceFile {
public:
    enum class State : int32_t { Open = 0, Closed = 1, Full = 2 };

    static constexpr int32_t kDefaultTraceSizeMax = 1000000;
    static constexpr int32_t kDefaultTraceArraySizeMax = 10;
    static constexpr int32_t kDefaultTraceSaveIntervalMinutes = 1;

    CTraceFile();
    CTraceFile(const CTraceFile&) = delete;
    CTraceFile& operator=(const CTraceFile&) = delete;
    // Releases the listeners and closes the file without writing anything.
    ~CTraceFile();

    // The file closes once the record of the current call is written.
    void RequestClose() { closeRequested_ = true; }
    bool IsCloseRequested() const { return closeRequested_; }

    State GetState() const { return state_; }
    bool IsTracing() const { return trace_; }
    int32_t TraceSizeMax() const { return traceSizeMax_; }
    bool IsTracingArrays() const { return traceArray_; }
    int32_t TraceArraySizeMax() const { return traceArraySizeMax_; }
    int32_t TraceSaveInterval() const { return traceSaveInterval_; }
    uint32_t ProcessId() const { return processId_; }

private:
    std::string traceName_;
    // The driver's identifier: prefix of generated file names and second argument of listener events.
    std::string tracePrefix_;
    std::string traceTransform_;
    bool closeRequested_ = false;
    int64_t lastSaveTime_ = 0;
    uint32_t processId_;
    State state_ = State::Closed;
    bool trace_ = false;
    int32_t traceSizeMax_ = kDefaultTraceSizeMax;
    bool traceArray_ = false;
    int32_t traceArraySizeMax_ = kDefaultTraceArraySizeMax;
    int32_t traceSaveInterval_ = kDefaultTraceSaveIntervalMinutes;
    // Open elements and whether the start tag of the innermost is still without its ">".
    int32_t depth_ = 0;
    bool startTagPending_ = false;
    int file_ = -1;
    // The XML of the record being written, for the listeners.
    std::string listenerBuffer_;
    // (name, has children), innermost last.
    std::vector<std::pair<std::string, bool>> elementStack_;
    // One reference each.
    std::vector<IDispatch*> listeners_;
};
