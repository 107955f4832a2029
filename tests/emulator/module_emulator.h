// A chassis and its modules on loopback: real server code that speaks the module's side of the wire
// protocol, answers requests by (channel id, opcode) as scripted, misbehaves on request and records every
// request for byte-exact assertions. It runs on a thread of its own inside the test process and stops in
// its destructor.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "emulator/value.h"

namespace emulator {

// The port of the chassis; the driver writes it into every address entry.
inline constexpr uint16_t kChassisPort = 7117;
// The status word a module puts in its reply to an operation it does not support.
inline constexpr int32_t kStatusNotSupported = static_cast<int32_t>(0xBAADF00D);

// Ways a reply can go wrong. Each applies to the one reply it belongs to.
struct Fault {
    bool wrong_check_word = false;       // stamped as if one more frame had been sent before it
    std::optional<uint32_t> opcode{};    // carried instead of the request's complement (the request's own: echoed)
    std::optional<uint8_t> channel{};    // channel id of the reply frames instead of the request's
    int payload_delta = 0;               // zero bytes added to (> 0) or cut from (< 0) the argument payload
    int withheld = 0;                    // the argument frame announces this many bytes more than ever follow
    bool header_only = false;            // the header frame announces an argument frame that never follows
    bool bit15_header = false;           // a stray frame header with bit 15 set goes out first; no frame is counted
    bool byte_by_byte = false;           // every byte leaves in a send of its own, a millisecond after the last
    bool twice = false;                  // the reply goes out twice in one send, each copy stamped in step
    std::chrono::milliseconds delay{0};  // held back this long; later replies wait behind it
    bool silent = false;                 // no reply at all
    bool close = false;                  // the connection closes instead, after the replies before it went out
    // A copy of the reply, stamped in step behind it, goes out in a send of its own once the connection's next
    // request has arrived, ahead of that request's reply: it lands after the next request went out.
    bool copied_after_next_request = false;
    // Held back until this many more requests have arrived on the connection; their replies wait behind it.
    int held_for_requests = 0;
    // Held back until the test releases the module's held replies (release_answers); later replies wait behind it.
    bool held_until_released = false;
};

struct Reply {
    int32_t status = 0;           // the first field of every argument payload
    std::vector<Value> values{};  // the fields after the status
    bool bare = false;            // the header frame alone, flags 0: no argument frame
    Fault fault{};
};

struct Request {
    int connection = 0;   // accept order on this emulator, from 0
    uint8_t channel = 0;  // channel id of the header frame
    uint32_t opcode = 0;
    uint16_t check_word = 0;
    // The check word matched the frames received before it on the connection. A request stamped wrongly is
    // answered all the same.
    bool check_ok = false;
    uint16_t flags = 0;
    std::vector<uint8_t> raw{};        // the request's frames as they arrived, frame headers included
    std::vector<uint8_t> arguments{};  // the argument frame's payload
    std::vector<Value> fields{};       // the argument payload decoded by the command's request format
    bool decoded = false;              // the opcode has a command and its payload matched the format exactly
};

using Handler = std::function<Reply(const Request&)>;

// One row of a command set: how the module decodes a request and what a scripted reply must look like
// (the reply format starts with the status word). A row with a handler answers every unscripted request
// for its opcode.
struct Command {
    uint32_t opcode = 0;
    std::string_view name{};
    std::string_view request{};
    std::string_view reply{};
    Reply (*handler)(const Request&) = nullptr;
};

namespace detail {
class Server;
}

class ModuleEmulator {
public:
    enum class Port {
        kChassis,    // port 7117 on a loopback address 127.0.x.y of its own
        kEphemeral,  // a free port on 127.0.0.1
    };

    // Throws std::invalid_argument for a bad or repeated row and std::runtime_error when no address is free.
    explicit ModuleEmulator(std::span<const Command> commands = {}, Port port = Port::kChassis);
    ~ModuleEmulator();
    ModuleEmulator(const ModuleEmulator&) = delete;
    ModuleEmulator& operator=(const ModuleEmulator&) = delete;

    const std::string& host() const;
    uint16_t port() const;
    // The address entry text "host port channel" for one of this chassis' channels.
    std::string address_entry(uint8_t channel) const;

    // The answer to every following request for (channel, opcode). Throws std::invalid_argument when the
    // opcode has a command whose reply format the reply does not match, or the reply cannot fit a frame.
    void answer(uint8_t channel, uint32_t opcode, Reply reply);
    // The answer to the next request only, queued ahead of the standing answer.
    void answer_once(uint8_t channel, uint32_t opcode, Reply reply);
    // Computes the answer to every following request, on the emulator's thread.
    void handle(uint8_t channel, uint32_t opcode, Handler handler);
    // From here on no request is answered, though each is still recorded: a module that stopped answering.
    void stop_answering();
    // The module stops answering at the next request for (channel, opcode), which gets no answer either.
    void stop_answering_at(uint8_t channel, uint32_t opcode);
    // Requests from here on are answered again; those that came while the module stopped answering never are.
    void resume_answering();
    // From here on every reply is made as usual but held back, and later replies wait behind it, until
    // release_answers sends them all at once: a module that answers late, in one burst.
    void hold_answers();
    void release_answers();
    // Bytes of replies sent so far on every connection: once they have all arrived, nothing more is on its way.
    uint64_t sent_bytes() const;

    std::vector<Request> requests() const;
    // Waits until at least `count` requests were recorded; false when the time ran out first.
    [[nodiscard]] bool wait_for_requests(size_t count, std::chrono::milliseconds timeout) const;
    void clear_requests();

private:
    friend class detail::Server;

    struct Script {
        std::vector<Reply> once;  // front first
        Handler standing;
    };

    struct Row {
        Command command;
        std::vector<Shape> request;
        std::vector<Shape> reply;
    };

    void check_reply(uint32_t opcode, const Reply& reply) const;
    // Decodes and records the request and picks its answer; called on the emulator's thread.
    Reply take_answer(Request request);

    std::map<uint32_t, Row> commands_;
    std::string host_;
    uint16_t port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable recorded_;
    std::map<std::pair<uint8_t, uint32_t>, Script> scripts_;
    std::vector<Request> requests_;
    bool answering_ = true;
    bool holding_ = false;
    std::unique_ptr<detail::Server> server_;
};

}  // namespace emulator
