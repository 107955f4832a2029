// The one shape of every DMM setting accessor, written once over the rows of dmm_commands.h.
//
// Getter: trace; connection check; null output (0x80047058 with the operation's name and "val"); send the
// get request; preset the value to the cache; receive the reply in every case, also after a failed send (but
// not after a request the stack refused whole, which nothing answers);
// the result is a failed receive, else a wrong field count (0xBAAD002C), else a nonzero module status,
// else the send result; the cache takes the value unless the result is an error; report.
// Setter: trace with "val"; connection check; send; receive in every case; combine as above; cache the
// given value unless the result is an error; report.
// Configure: trace its arguments; connection check; the object's own setters in order while none failed.
//
// In simulation every context carries STACK_SIMULATE: sends and receives succeed at once without I/O, so
// getters answer the cache and setters only store.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "libquor/inherent/library_operation.h"
#include "libquor/libdmm/dmm_commands.h"
#include "libquor/libdmm/imp_dmm_state.h"
#include "libquor/session/driver_session.h"
#include "libquor/session/system_commands.h"
#include "libquor/stack/command_pair.h"

// When a getter writes its output besides a success.
enum class Output {
    kOnSuccess,       // only on success
    kAlways,          // whenever the exchange was tried: the received value, or the preset when none arrived
    kCacheOnFailure,  // the received value on success, the cache otherwise
};

namespace detail {

template <typename Wire>
constexpr std::string_view kWireToken = "";
template <>
inline constexpr std::string_view kWireToken<int32_t> = "%4";
template <>
inline constexpr std::string_view kWireToken<float> = "%4";
template <>
inline constexpr std::string_view kWireToken<double> = "%8";
template <>
inline constexpr std::string_view kWireToken<bool> = "%1";

consteval bool FormatsFit(const SettingCommands& row, std::string_view token) {
    const std::string_view reply(row.reply);
    const std::string_view request(row.request);
    const bool replyFits = reply.size() == 3 + token.size() && reply.substr(0, 3) == "%4 " && reply.substr(3) == token;
    if (row.set == SettingCommands::kNoSetter) return replyFits && request.empty();
    if (row.selector == SettingCommands::kNoSelector) return replyFits && request == token;
    return replyFits && request.size() == 3 + token.size() && request.substr(0, 3) == "%4 " &&
           request.substr(3) == token;
}

}  // namespace detail

// One setting of one type: its row, the type it travels as, and its output variant.
template <typename Value, typename Wire = Value>
class CachedSetting {
public:
    consteval CachedSetting(DmmSetting id, Output output = Output::kOnSuccess)
        : row_(&SettingRow(id)), output_(output) {
        if (!detail::FormatsFit(*row_, detail::kWireToken<Wire>)) throw "the row's formats do not carry this type";
    }

    const SettingCommands& row() const { return *row_; }
    Output output() const { return output_; }

private:
    const SettingCommands* row_;
    Output output_;
};

// What every capability object of the DMM works through: the session, the shared state, and its class
// name for the trace lines.
class DmmLink {
public:
    DmmLink(DriverSession& session, ImpDmmState& state, const char* owner)
        : session_(session), state_(state), owner_(owner) {}

    // "<owner>::<verb><name>", the trace and error name of an operation.
    std::string Name(std::string_view verb, std::string_view name) const;

    // The operation's trace line. Its name is spelled out only for an open log: most operations run with none.
    void Trace(std::string_view verb, std::string_view name, std::initializer_list<LogArgument> arguments = {}) const;

    // 0x80047058 for the null `parameter` of the operation, queued under its name.
    int32_t NullPointer(std::string_view verb, std::string_view name, const char* parameter);

    template <typename Value, typename Wire>
    int32_t Get(const CachedSetting<Value, Wire>& setting, Value& cache, Value* val) {
        const SettingCommands& row = setting.row();
        return Query(row.name, val, [&](Value& out) {
            Wire received = static_cast<Wire>(cache);
            const int32_t result = ExchangeGet(row, received);
            const Value value = static_cast<Value>(received);
            const bool success = !is_error_status(result);
            if (success) cache = value;
            if (success || setting.output() == Output::kAlways) {
                out = value;
            } else if (setting.output() == Output::kCacheOnFailure) {
                out = cache;
            }
            return result;
        });
    }

    // A getter of its own kind: trace, connection check, null check, then `exchange` fills the output and
    // gives the status.
    template <typename Out, typename Exchange>
    int32_t Query(std::string_view name, Out* val, Exchange&& exchange) {
        return Run([&]() -> int32_t {
            Trace("get_", name);
            if (const int32_t ready = Ready("get_", name, val); ready < 0) return ready;
            return exchange(*val);
        });
    }

    template <typename Value, typename Wire>
    int32_t Put(const CachedSetting<Value, Wire>& setting, Value& cache, Value val) {
        const SettingCommands& row = setting.row();
        return Run([&]() -> int32_t {
            Trace("put_", row.name, {FormatValue(detail::kValueName, val)});
            if (const int32_t connected = state_.CheckConnected(); connected < 0) return connected;
            const int32_t result = ExchangeSet(row, static_cast<Wire>(val));
            if (!is_error_status(result)) cache = val;
            return result;
        });
    }

    // Traces `operation` with its arguments, then runs each step (a setter called through the object's own
    // virtual slot) while neither the connection check nor an earlier step failed; the last result stands.
    template <typename... Steps>
    int32_t Configure(std::string_view operation, std::initializer_list<LogArgument> arguments, Steps&&... steps) {
        return Run([&]() -> int32_t {
            Trace("", operation, arguments);
            int32_t result = state_.CheckConnected();
            ((result = is_error_status(result) ? result : steps()), ...);
            return result;
        });
    }

    // A command without values, in the setter's shape without a cache: trace, connection check, send, receive
    // in every case, combine, report.
    int32_t Perform(std::string_view operation, const CommandRow& command);

    // The body's status through ErrorQueue::Report; only QUORException leaves.
    template <typename Body>
    int32_t Run(Body&& body) {
        return detail::RunOperation(session_, std::forward<Body>(body));
    }

    // What an operation the library does not offer yet answers: its trace line and 0xFFFF400F.
    int32_t NotYetAvailable(std::string_view operation);

    // The connection check, then the null check of an output: 0 or the error to report.
    [[nodiscard]] int32_t Ready(std::string_view verb, std::string_view name, const void* val);

    // Sends the row's get request, receives its reply in every case and combines the two.
    template <typename Wire>
    [[nodiscard]] int32_t ExchangeGet(const SettingCommands& row, Wire& value) {
        const int32_t sent =
            row.selector == SettingCommands::kNoSelector
                ? send_command(*state_.wire, Context(), state_.dmmSlot, row.get, "")
                : send_command(*state_.wire, Context(), state_.dmmSlot, row.get, kSelectorRequest, row.selector);
        return AfterSend(
            sent, [&] { return receive_command(*state_.wire, Context(), state_.dmmSlot, row.get, row.reply, value); });
    }

    template <typename Wire>
    [[nodiscard]] int32_t ExchangeSet(const SettingCommands& row, const Wire& value) {
        const int32_t sent =
            row.selector == SettingCommands::kNoSelector
                ? send_command(*state_.wire, Context(), state_.dmmSlot, row.set, row.request, value)
                : send_command(*state_.wire, Context(), state_.dmmSlot, row.set, row.request, row.selector, value);
        return AfterSend(
            sent, [&] { return receive_command(*state_.wire, Context(), state_.dmmSlot, row.set, kStatusReply); });
    }

    // The request values of a command row, for the exchanges below.
    template <typename... Values>
    static std::tuple<const Values&...> Request(const Values&... values) {
        return std::tuple<const Values&...>(values...);
    }

    // The common discipline for a command row: the reply is read also after a failed send.
    template <typename... Values, typename... Results>
    [[nodiscard]] int32_t Exchange(const CommandRow& row, const std::tuple<const Values&...>& request,
                                   Results&... results) {
        const int32_t sent = SendOn(state_.dmmSlot, row, request);
        return AfterSend(sent, [&] {
            return receive_command(*state_.wire, Context(), state_.dmmSlot, row.opcode, row.reply, results...);
        });
    }

    // The discipline of calibration, the reference junction and the scan controller: the reply is read only
    // when the request went out.
    template <typename... Values, typename... Results>
    [[nodiscard]] int32_t ExchangeIfSent(const CommandRow& row, const std::tuple<const Values&...>& request,
                                         Results&... results) {
        return ExchangeIfSentOn(state_.dmmSlot, row, request, results...);
    }

    template <typename... Values, typename... Results>
    [[nodiscard]] int32_t ExchangeIfSentOn(int32_t channel, const CommandRow& row,
                                           const std::tuple<const Values&...>& request, Results&... results) {
        const int32_t sent = SendOn(channel, row, request);
        if (is_error_status(sent)) return sent;
        return receive_command(*state_.wire, Context(), channel, row.opcode, row.reply, results...);
    }

    // The send half alone: 0, or a code.
    template <typename... Values>
    [[nodiscard]] int32_t Send(const CommandRow& row, const std::tuple<const Values&...>& request) {
        return SendOn(state_.dmmSlot, row, request);
    }

    // The receive half alone: the reply's status word, or a code.
    template <typename... Results>
    [[nodiscard]] int32_t Receive(const CommandRow& row, Results&... results) {
        return receive_command(*state_.wire, Context(), state_.dmmSlot, row.opcode, row.reply, results...);
    }

    // A reply of status and one flag byte ("%4 %1"): the byte is preloaded from `value`; a failed receive
    // leaves `value` alone, otherwise it becomes (byte != 0).
    [[nodiscard]] int32_t ReceiveBoolReply(const CommandRow& row, bool& value) {
        return receive_command(*state_.wire, Context(), state_.dmmSlot, row.opcode, kBoolReply, value);
    }

    // A failed receive, a wrong reply count or a module status wins over the send result.
    [[nodiscard]] static constexpr int32_t Combine(int32_t sent, int32_t received) {
        return received != 0 ? received : sent;
    }

    // The receive half after its send half, combined with it; a request the stack refused whole is not waited
    // for.
    template <typename Receive>
    [[nodiscard]] static int32_t AfterSend(int32_t sent, Receive&& receive) {
        return request_refused(sent) ? sent : Combine(sent, receive());
    }

    // The first context of the session, on which every DMM command goes.
    StackContext* Context() const;

    LogArgument FormatValue(const char* name, int32_t value) const;
    LogArgument FormatValue(const char* name, double value) const;
    LogArgument FormatValue(const char* name, bool value) const;

    DriverSession& session() const { return session_; }
    ImpDmmState& state() const { return state_; }
    LogFile& log() const { return session_.GetLogFile(); }

private:
    static constexpr const char* kBoolReply = "%4 %1";

    template <typename... Values>
    [[nodiscard]] int32_t SendOn(int32_t channel, const CommandRow& row, const std::tuple<const Values&...>& request) {
        return std::apply(
            [&](const Values&... values) {
                return send_command(*state_.wire, Context(), channel, row.opcode, row.request, values...);
            },
            request);
    }

    DriverSession& session_;
    ImpDmmState& state_;
    const char* owner_;
};
