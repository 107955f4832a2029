// The frame of every operation of the inherent life cycle and capabilities: the body writes its trace line
// and computes a status, which ends in ErrorQueue::Report. Only QUORException leaves an operation: any other
// exception (an allocation failure, an out-of-range slot) becomes 0x80047056.
#pragma once

#include <cstdint>
#include <string>

#include "libquor/errors/inherent_codes.h"
#include "libquor/errors/library_codes.h"
#include "libquor/errors/quor_exception.h"
#include "libquor/session/driver_session.h"
#include "libquor/session/state.h"

namespace detail {

// The record thrown when not even the report of an allocation failure could be made.
QUORException OutOfMemoryException();

enum class StatusQuery {
    kAsSet,  // a success asks the modules for errors when QueryInstrStatus is on
    kSkip,
};

// Report with the instrument-status query held off; QueryInstrStatus is put back on every way out.
int32_t ReportWithoutStatusQuery(DriverSession& session, int32_t code);

template <typename Body>
int32_t RunOperation(DriverSession& session, Body&& body, StatusQuery query = StatusQuery::kAsSet) {
    // One call waits at most one network time-out on a connection, its report's status query included.
    const ConnectionManager::Call call(session.GetConnectionManager());
    int32_t code = codes::kSuccess;
    try {
        code = body();
    } catch (const QUORException&) {
        throw;
    } catch (...) {
        code = codes::kOutOfMemory;
    }
    try {
        return query == StatusQuery::kSkip ? ReportWithoutStatusQuery(session, code)
                                           : session.GetErrorQueue().Report(code);
    } catch (const QUORException&) {
        throw;
    } catch (...) {
        throw OutOfMemoryException();
    }
}

// 0x80047058 for a null argument, queued with the operation and parameter names.
int32_t NullPointer(DriverSession& session, const char* operation, const char* parameter);

// How a property getter starts: whether it needs the connection, and whether its trace line names its
// argument.
struct GetterRow {
    const char* operation;  // full name, "ImpInherentCapabilityIdentity::get_Vendor"
    bool needsConnection;
    bool tracesName;
};

inline constexpr const char* kValueName = "val";

// A getter: trace, connection check when the row asks for one (the output is then left alone), null check,
// then `produce` fills the output and gives the status.
template <typename Value, typename Produce>
int32_t RunGetter(DriverSession& session, const State& state, const GetterRow& row, Value* val, Produce&& produce) {
    return RunOperation(session, [&]() -> int32_t {
        LogFile& log = session.GetLogFile();
        if (row.tracesName) {
            log.Trace(row.operation, {log.FormatName(kValueName)});
        } else {
            log.Trace(row.operation);
        }
        if (row.needsConnection) {
            const int32_t connected = state.CheckConnected();
            if (connected < 0) return connected;
        }
        if (val == nullptr) return NullPointer(session, row.operation, kValueName);
        return produce(val);
    });
}

}  // namespace detail
