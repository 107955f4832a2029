/*
 * Turns status codes into records with full messages and decides for each report whether it is
 * queued, logged, thrown or followed by a question to the modules. A caller with inserts uses
 * AddError first and then Report with the same code; Report finds that code already current and
 * does not queue it twice. Reporting success resets the current record, so the same error counts
 * as new the next time. ErrorQuery drains the queue from the oldest record and turns to the
 * modules only once it is empty.
 */
#include "libquor/errors/error_queue.h"

#include <cstdio>
#include <utility>

#include "libquor/errors/library_codes.h"
#include "libquor/errors/message_format.h"
#include "libquor/errors/status_tables.h"
#include "libquor/session/connection_manager.h"
#include "libquor/session/driver_session.h"
#include "libquor/session/module_type.h"
#include "libquor/session/system_commands.h"

namespace {

constexpr const char* kErrorLinePrefix = "Error:  ";
constexpr const char* kWarningLinePrefix = "Warning:  ";
// The flag byte every error query carries.
constexpr uint8_t kErrorQueryFlag = 0xFF;

// The text is taken as it stands in the table, without the code frame and without inserts.
QUORException PlainRecord(int32_t code) {
    return QUORException(code, GetErrorText(code));
}

}  // namespace

ErrorQueue::ErrorQueue(DriverSession& session) : session_(session) {
    Clear();
}

std::string ErrorQueue::BuildMessage(int32_t code, const ErrorInserts& inserts) {
    if (IsCommonError(code)) return detail::FillInserts(GetCommonErrorText(code), inserts);
    ErrorInserts frame;
    // The 0x, eight hex digits and the terminating zero make 11 bytes, enough for a 32-bit code; a
    // negative code is printed as its bit pattern, such as 0xffff4028.
    char codeText[sizeof("0xffffffff")];
    std::snprintf(codeText, sizeof(codeText), "0x%x", static_cast<unsigned>(code));
    frame.values[0] = codeText;
    // The inserts go into the code's own text first; the finished text then becomes the second
    // insert of the frame, after the code.
    frame.values[1] = detail::FillInserts(GetErrorText(code), inserts);
    return detail::FillInserts(GetCommonErrorText(codes::kDriverErrorFrame), frame);
}

void ErrorQueue::SetCurrent(int32_t code) {
    // A code that arrives without inserts must not carry those of an earlier, unrelated error.
    current_.code = code;
    current_.inserts.Clear();
    current_.message = BuildMessage(code, current_.inserts);
}

void ErrorQueue::Append(const QUORException& record) {
    if (queue_.size() < kMaxRecords) queue_.push_back(record);
}

void ErrorQueue::Clear() {
    queue_.clear();
    SetCurrent(codes::kSuccess);
}

int32_t ErrorQueue::AddError(int32_t code, std::string insert1, std::string insert2, std::string insert3,
                             std::string insert4, std::string insert5) {
    current_.code = code;
    current_.inserts.values = {std::move(insert1), std::move(insert2), std::move(insert3), std::move(insert4),
                               std::move(insert5)};
    current_.message = BuildMessage(code, current_.inserts);
    Append(current_);
    return code;
}

void ErrorQueue::LogStatusLine(int32_t code) {
    LogFile& log = session_.GetLogFile();
    if (!log.IsOpen()) return;
    log.WriteLine((code < 0 ? kErrorLinePrefix : kWarningLinePrefix) + current_.message);
    log.Flush();
}

int32_t ErrorQueue::Report(int32_t code) {
    if (code != current_.code) {
        SetCurrent(code);
        if (code != codes::kSuccess) {
            // With 499 records held, this adds the 500th and the overflow record makes 501;
            // further codes are then dropped until a query takes records out.
            Append(current_);
            // Marks the point from which errors went unrecorded; after an error query has taken a record out, a
            // further overflow record can follow.
            if (queue_.size() == kMaxRecords) queue_.push_back(PlainRecord(codes::kErrorQueueFull));
        }
    }
    if (code != codes::kSuccess) LogStatusLine(code);
    // This comes after queueing and logging, so a thrown error is already recorded. Only the flag
    // value 1 throws, and the throw copies current_, which stays in place.
    if ((current_.code < 0 && throwOnError_ == 1) || (current_.code > 0 && throwOnWarning_ == 1)) throw current_;
    if (code == codes::kSuccess && session_.GetSettings().queryInstrStatus) return QueryInstrumentStatus();
    return code;
}

int32_t ErrorQueue::QueryInstrumentStatus() {
    ConnectionManager& connections = session_.GetConnectionManager();
    const std::vector<int32_t> slots = connections.FindSlots(session_.GetSettings().moduleType);
    StackContext* context = connections.GetContext(0);
    int32_t result = 0;
    // All requests go out before the first reply is read, so the slots do not wait for one
    // another's round trip.
    for (int32_t slot : slots) {
        const int32_t sent = detail::SendCommand(context, slot, kOpGetErrorCount);
        if (sent < 0) result = sent;
    }
    // Wide enough for the counts of every slot, whatever the modules report.
    int64_t errorCount = 0;
    for (int32_t slot : slots) {
        int32_t count = 0;
        const int32_t status = detail::ReceiveCommand(context, slot, kOpGetErrorCount, count);
        if (status < 0) {
            result = status;
        } else {
            errorCount += count;
        }
    }
    // A failed send or receive outranks the counts: it is returned even when other modules
    // reported errors.
    if (result >= 0 && errorCount > 0) {
        // This record is thrown without being queued, and current_ stays at success.
        if (throwOnError_ == 1) throw PlainRecord(codes::kInstrumentError);
        result = codes::kInstrumentError;
    }
    return result;
}

int32_t ErrorQueue::ErrorQuery(int32_t* code, std::string* message) {
    if (code == nullptr || message == nullptr) return codes::kNullPointer;
    *code = codes::kSuccess;
    *message = GetErrorText(codes::kSuccess);
    if (!queue_.empty()) {
        *code = queue_.front().code;
        *message = std::move(queue_.front().message);
        queue_.pop_front();
        // With the last record taken, the same code reported again counts as new and is queued.
        if (queue_.empty()) SetCurrent(codes::kSuccess);
        return codes::kSuccess;
    }
    return QueryModuleError(code, message);
}

int32_t ErrorQueue::QueryModuleError(int32_t* code, std::string* message) {
    ConnectionManager& connections = session_.GetConnectionManager();
    const std::vector<int32_t> slots = connections.FindSlots(session_.GetSettings().moduleType);
    // The first module asked decides: its error, or its failure to answer, ends the query.
    if (slots.empty()) return codes::kSuccess;
    StackContext* context = connections.GetContext(0);
    int32_t result = detail::SendCommand(context, slots.front(), kOpErrorQuery, kErrorQueryFlag);
    int32_t unused = 0;
    int32_t moduleCode = 0;
    const int32_t status = detail::ReceiveCommand(context, slots.front(), kOpErrorQuery, unused, moduleCode);
    // A positive reply status is returned too, but the outputs below are still filled; on a
    // negative one they keep the success values ErrorQuery set.
    if (status != 0) result = status;
    if (result >= 0) {
        *code = moduleCode;
        *message = GetErrorText(moduleCode);
    }
    return result;
}

void ErrorQueue::SetThrowFlags(uint8_t throwOnError, uint8_t throwOnWarning) {
    throwOnError_ = throwOnError;
    throwOnWarning_ = throwOnWarning;
}

std::string ErrorQueue::DriverPrefix() const {
    switch (session_.GetSettings().moduleType) {
        case kModuleTypeSwitch:
            return "QUORSwitch: ";
        case kModuleTypeDmm:
            return "QUORDmm: ";
        case kModuleTypeZivIdiv:
            return "QUORZivIdiv: ";
        default:
            return {};
    }
}
