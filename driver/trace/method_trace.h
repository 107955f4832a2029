// The record of one COM call in the trace file. A COM method wrapper makes one on its stack around the call of
// the implementation: the constructor writes the start of the record (member, interface, start time, thread,
// timestamp, In and InOut values), the destructor the rest (Out and InOut values, the HRESULT with the error
// description, the execution time). Whether a record is written is decided once, at construction. Nested calls
// on the same object write their records inside the outer one. Tracing never changes the call's HRESULT.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "driver/trace/trace_file.h"
#include "driver/trace/trace_parameter.h"
#include "platform/com/types.h"

class CMethodTrace {
public:
    // Parameters beyond this many are not recorded (the members of this driver have far fewer).
    static constexpr std::size_t kMaxParameters = 25;

    // Whether a trace made now on `traceFile` (which may be null) writes a record. Otherwise a caller makes a
    // CUntracedCall instead, and neither parameter records nor names.
    static bool Records(const CTraceFile* traceFile) {
        return traceFile != nullptr && traceFile->GetState() == CTraceFile::State::Open;
    }

    // `traceFile` may be null. `result` is the wrapper's HRESULT variable, read when the record ends. The
    // trace owns every parameter record, recorded or not, in declaration order. The names are written, if
    // at all, before the constructor returns.
    CMethodTrace(CTraceFile* traceFile, std::string_view interfaceName, std::string_view memberName, HRESULT* result,
                 std::initializer_list<CTraceParameter*> parameters);
    // Ends the record, runs the save check and, when this is the outermost call, serves a pending close
    // request.
    ~CMethodTrace();
    CMethodTrace(const CMethodTrace&) = delete;
    CMethodTrace& operator=(const CMethodTrace&) = delete;

private:
    // The records of the first `count` slots, freed with it; only those slots are ever touched, so a call
    // with few parameters pays for no more.
    struct Parameters {
        Parameters() = default;
        Parameters(const Parameters&) = delete;
        Parameters& operator=(const Parameters&) = delete;
        ~Parameters() {
            for (int32_t i = 0; i < count; ++i) delete records[i];
        }

        std::array<CTraceParameter*, kMaxParameters> records;
        int32_t count = 0;
    };

    HRESULT BeginRecord(std::string_view interfaceName, std::string_view memberName);
    HRESULT EndRecord();
    void WriteParameters(bool entry);

    // Taken first, so the records are freed whatever happens after.
    Parameters parameters_;
    bool tracing_ = false;
    CTraceFile* traceFile_;
    HRESULT* result_;
    uint64_t startCounter_ = 0;
};

// What stands for a CMethodTrace around a call that writes no record, made instead of one when Records is false:
// the call still counts as one in progress, so that a close requested during it waits for the outermost call,
// which serves it whether it writes a record or not.
class CUntracedCall {
public:
    // `traceFile` may be null.
    explicit CUntracedCall(CTraceFile* traceFile) : traceFile_(traceFile) {
        if (traceFile_ != nullptr) traceFile_->EnterCall();
    }
    ~CUntracedCall() {
        if (traceFile_ != nullptr) traceFile_->LeaveCall(true);
    }
    CUntracedCall(const CUntracedCall&) = delete;
    CUntracedCall& operator=(const CUntracedCall&) = delete;

private:
    CTraceFile* traceFile_;
};
