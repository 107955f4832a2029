/*
 * Chooses the reply to each request from scripted answers and a table of commands, and logs the
 * requests. The constructor builds the table before it starts the server, and the table stays
 * unchanged afterwards, so it is read without a lock. The mutex guards what tests change while the
 * server runs: the scripts, the request log and the answering and holding flags. Scripted handlers
 * run outside that mutex, so they may call back into the emulator.
 */
#include "emulator/module_emulator.h"

#include <algorithm>
#include <stdexcept>

#include "emulator/arg_format.h"
#include "emulator/frame.h"
#include "emulator/server.h"

namespace emulator {

namespace {

std::vector<Shape> shapes_of(const Command& command, std::string_view format) {
    std::optional<std::vector<Shape>> shapes = parse_format(format);
    if (!shapes) {
        throw std::invalid_argument("emulator: bad format \"" + std::string(format) + "\" in command " +
                                    std::string(command.name));
    }
    return *std::move(shapes);
}

}  // namespace

ModuleEmulator::ModuleEmulator(std::span<const Command> commands, Port port) {
    for (const Command& command : commands) {
        // Both formats are parsed up front, so a bad one throws here and not at the first request
        // that uses it.
        Row row{command, shapes_of(command, command.request), shapes_of(command, command.reply)};
        if (!commands_.emplace(command.opcode, std::move(row)).second) {
            throw std::invalid_argument("emulator: opcode of command " + std::string(command.name) + " repeated");
        }
    }
    detail::Listener listener = detail::listen_on_loopback(port == Port::kChassis);
    host_ = listener.host;
    port_ = listener.port;
    // Comes last because the server is handed *this: the table, host and port are in place by
    // then.
    server_ = std::make_unique<detail::Server>(*this, std::move(listener));
}

ModuleEmulator::~ModuleEmulator() {
    // Destroys the server while the other members still exist, whatever order they are declared
    // in.
    server_.reset();
}

const std::string& ModuleEmulator::host() const {
    return host_;
}

uint16_t ModuleEmulator::port() const {
    return port_;
}

std::string ModuleEmulator::address_entry(uint8_t channel) const {
    return host_ + " " + std::to_string(port_) + " " + std::to_string(channel);
}

void ModuleEmulator::check_reply(uint32_t opcode, const Reply& reply) const {
    // These replies skip both the format and the size check.
    if (reply.bare || reply.fault.silent || reply.fault.close || reply.fault.header_only) {
        return;
    }
    // The status is checked as the first int32 of the reply, so it counts towards both format and
    // size.
    std::vector<Value> values{Value::int32(reply.status)};
    values.insert(values.end(), reply.values.begin(), reply.values.end());
    const auto row = commands_.find(opcode);
    if (row != commands_.end() && !conforms(row->second.reply, values)) {
        throw std::invalid_argument("emulator: reply does not match the reply format of " +
                                    std::string(row->second.command.name));
    }
    // Opcodes without a row are still held to the size limit. Negative adjustments count as zero;
    // values of 32760 bytes with 10 withheld make 32770, over the limit of 32767, and throw.
    if (encode_values(values).size() + static_cast<size_t>(std::max(0, reply.fault.payload_delta)) +
            static_cast<size_t>(std::max(0, reply.fault.withheld)) >
        detail::kMaxPayload) {
        throw std::invalid_argument("emulator: reply does not fit one frame");
    }
}

void ModuleEmulator::answer(uint8_t channel, uint32_t opcode, Reply reply) {
    check_reply(opcode, reply);
    handle(channel, opcode, [reply = std::move(reply)](const Request&) { return reply; });
}

void ModuleEmulator::answer_once(uint8_t channel, uint32_t opcode, Reply reply) {
    check_reply(opcode, reply);
    const std::lock_guard lock(mutex_);
    // One-time replies are used up in the order they were added, ahead of the standing handler.
    scripts_[{channel, opcode}].once.push_back(std::move(reply));
}

void ModuleEmulator::handle(uint8_t channel, uint32_t opcode, Handler handler) {
    const std::lock_guard lock(mutex_);
    // Replaces the previous standing handler but leaves queued one-time replies in place.
    scripts_[{channel, opcode}].standing = std::move(handler);
}

void ModuleEmulator::stop_answering() {
    const std::lock_guard lock(mutex_);
    answering_ = false;
}

void ModuleEmulator::stop_answering_at(uint8_t channel, uint32_t opcode) {
    handle(channel, opcode, [this](const Request&) {
        // Takes the mutex, which works because take_answer has released it before calling a
        // handler. The flag silences later requests; the silent reply covers this one.
        stop_answering();
        return Reply{.fault = {.silent = true}};
    });
}

void ModuleEmulator::resume_answering() {
    const std::lock_guard lock(mutex_);
    answering_ = true;
}

void ModuleEmulator::hold_answers() {
    const std::lock_guard lock(mutex_);
    holding_ = true;
}

void ModuleEmulator::release_answers() {
    {
        const std::lock_guard lock(mutex_);
        // Cleared before the server lets replies go: in the reverse order, a reply marked as held
        // between the two steps would miss the release.
        holding_ = false;
    }
    server_->release_held();
}

uint64_t ModuleEmulator::sent_bytes() const {
    return server_->sent_bytes();
}

std::vector<Request> ModuleEmulator::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

bool ModuleEmulator::wait_for_requests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // Counts the requests logged since the last clear_requests, not since this call; false means
    // the timeout passed first.
    return recorded_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

void ModuleEmulator::clear_requests() {
    const std::lock_guard lock(mutex_);
    requests_.clear();
}

Reply ModuleEmulator::take_answer(Request request) {
    const auto row = commands_.find(request.opcode);
    if (row != commands_.end()) {
        Decoded decoded = decode_values(row->second.request, request.arguments);
        request.fields = std::move(decoded.values);
        request.decoded = decoded.exact;
    }
    Handler standing;
    bool held = false;
    {
        const std::lock_guard lock(mutex_);
        // Logged before the answering check, so requests that get no reply are recorded too.
        requests_.push_back(request);
        recorded_.notify_all();
        if (!answering_) return Reply{.fault = {.silent = true}};
        held = holding_;
        const auto script = scripts_.find({request.channel, request.opcode});
        if (script != scripts_.end()) {
            std::vector<Reply>& once = script->second.once;
            if (!once.empty()) {
                Reply reply = std::move(once.front());
                once.erase(once.begin());
                reply.fault.held_until_released = reply.fault.held_until_released || held;
                return reply;
            }
            // Copied so that it can run after the lock is released, even if a test replaces the
            // script meanwhile.
            standing = script->second.standing;
        }
    }
    // Stands when there is neither a standing handler nor a row with a handler of its own.
    Reply reply{.status = kStatusNotSupported};
    if (standing) {
        reply = standing(request);
    } else if (row != commands_.end() && row->second.command.handler != nullptr) {
        reply = row->second.command.handler(request);
    }
    // A reply that asks to be held stays so even when the emulator is not holding answers.
    reply.fault.held_until_released = reply.fault.held_until_released || held;
    return reply;
}

}  // namespace emulator
