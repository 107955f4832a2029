// The per-session error queue: every library operation ends by reporting its status here.
//
// The queue keeps the current record (the last code reported), remembers up to kMaxRecords records for a
// later error query, writes an error or warning line to the session's log and throws the current record
// for an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "libquor/errors/quor_exception.h"

class DriverSession;

class ErrorQueue {
public:
    static constexpr size_t kMaxRecords = 500;

    explicit ErrorQueue(DriverSession& session);
    ErrorQueue(const ErrorQueue&) = delete;
    ErrorQueue& operator=(const ErrorQueue&) = delete;

    // Empties the queue and makes the current record Success.
    void Clear();

    // Makes the code with its inserts the current record and queues it (no overflow record here); returns
    // the code, which the caller then passes to Report.
    int32_t AddError(int32_t code, std::string insert1 = {}, std::string insert2 = {}, std::string insert3 = {},
                     std::string insert4 = {}, std::string insert5 = {});

    // Ends a library operation: queues a new code, logs every nonzero one, throws an error. A success with
    // QueryInstrStatus on asks the modules whether they hold errors and returns 0x80047001 when they do.
    int32_t Report(int32_t code);

    // Takes the oldest queued record, or asks the modules when the queue is empty.
    [[nodiscard]] int32_t ErrorQuery(int32_t* code, std::string* message);

    void SetThrowFlags(uint8_t throwOnError, uint8_t throwOnWarning);

    // The message prefix of the session's module type ("QUORDmm: "), empty for an unknown type.
    std::string DriverPrefix() const;

    // The message of a code: its table text filled with the inserts, framed with the code unless it is a
    // common code.
    static std::string BuildMessage(int32_t code, const ErrorInserts& inserts);

private:
    void SetCurrent(int32_t code);
    void Append(const QUORException& record);
    void LogStatusLine(int32_t code);
    [[nodiscard]] int32_t QueryInstrumentStatus();
    [[nodiscard]] int32_t QueryModuleError(int32_t* code, std::string* message);

    DriverSession& session_;
    std::deque<QUORException> queue_;
    QUORException current_;
    uint8_t throwOnError_ = 1;
    uint8_t throwOnWarning_ = 0;
};
