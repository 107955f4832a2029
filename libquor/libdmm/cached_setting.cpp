/*
 * Holds the non-template half of the accessor machinery: operation names, trace lines, the checks
 * before an exchange, and commands that carry no values. Operations run their body inside Run,
 * which reports the status the body returns. They trace first, so a call refused for want of a
 * connection still shows in an open log.
 */
#include "libquor/libdmm/cached_setting.h"

#include "libquor/libdmm/dmm_codes.h"

std::string DmmLink::Name(std::string_view verb, std::string_view name) const {
    std::string text(owner_);
    text.append("::").append(verb).append(name);
    return text;
}

void DmmLink::Trace(std::string_view verb, std::string_view name, std::initializer_list<LogArgument> arguments) const {
    LogFile& file = log();
    if (file.IsOpen()) file.Trace(Name(verb, name), arguments);
}

int32_t DmmLink::NullPointer(std::string_view verb, std::string_view name, const char* parameter) {
    return detail::NullPointer(session_, Name(verb, name).c_str(), parameter);
}

int32_t DmmLink::Ready(std::string_view verb, std::string_view name, const void* val) {
    // The connection comes first: a null output on a closed link gives the connection error, not
    // the null-pointer one.
    if (const int32_t connected = state_.CheckConnected(); connected < 0) return connected;
    if (val == nullptr) return NullPointer(verb, name, detail::kValueName);
    return codes::kSuccess;
}

StackContext* DmmLink::Context() const {
    return session_.GetConnectionManager().GetContext(0);
}

LogArgument DmmLink::FormatValue(const char* name, int32_t value) const {
    return log().FormatInt(name, value);
}

LogArgument DmmLink::FormatValue(const char* name, double value) const {
    return log().FormatDouble(name, value);
}

LogArgument DmmLink::FormatValue(const char* name, bool value) const {
    return log().FormatBool(name, value ? 1 : 0);
}

int32_t DmmLink::NotYetAvailable(std::string_view operation) {
    // No connection check, so the answer is the same with or without a link.
    return Run([&] {
        Trace("", operation);
        return codes::kFunctionNotImplemented;
    });
}

int32_t DmmLink::Perform(std::string_view operation, const CommandRow& command) {
    return Run([&]() -> int32_t {
        Trace("", operation);
        if (const int32_t connected = state_.CheckConnected(); connected < 0) return connected;
        const int32_t sent = send_command(*state_.wire, Context(), state_.dmmSlot, command.opcode, command.request);
        // If the send failed but the reply's status is 0, Combine still returns the send error.
        return AfterSend(sent, [&] {
            return receive_command(*state_.wire, Context(), state_.dmmSlot, command.opcode, command.reply);
        });
    });
}
