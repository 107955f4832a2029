#include "libquor/libdmm/cached_setting.h"

#include "libquor/libdmm/dmm_codes.h"

std::string DmmLink::Name(std::string_view verb, std::string_view name) const {
    std::string text(owner_);
    text.append("::").append(verb).append(name);
    return text;
}

int32_t DmmLink::Ready(const std::string& operation, const void* val) {
    if (const int32_t connected = state_.CheckConnected(); connected < 0) return connected;
    if (val == nullptr) return detail::NullPointer(session_, operation.c_str(), detail::kValueName);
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
    return Run([&] {
        log().Trace(Name("", operation));
        return codes::kFunctionNotImplemented;
    });
}

int32_t DmmLink::Perform(std::string_view operation, const CommandRow& command) {
    return Run([&]() -> int32_t {
        log().Trace(Name("", operation));
        if (const int32_t connected = state_.CheckConnected(); connected < 0) return connected;
        const int32_t sent = send_command(*state_.wire, Context(), state_.dmmSlot, command.opcode, command.request);
        return AfterSend(sent, [&] {
            return receive_command(*state_.wire, Context(), state_.dmmSlot, command.opcode, command.reply);
        });
    });
}
