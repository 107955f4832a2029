/*
 * Runs the module side of one socket. take cuts incoming bytes into frames and requests,
 * queue_reply encodes the answers with the faults asked for, and pump sends them. Answers wait in
 * output_ and leave strictly in queue order, so one that is held or not yet due holds back those
 * behind it. Frames are counted in both directions, because the check words are computed from
 * these counts. take and pump return false when the connection cannot go on.
 */
#include "emulator/connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "emulator/arg_format.h"
#include "emulator/frame.h"

namespace emulator::detail {

namespace {

// Spacing of the bytes of a reply delivered one at a time.
constexpr auto kByteGap = std::chrono::milliseconds(1);

}  // namespace

// Takes over fd, which the destructor closes.
Connection::Connection(int fd, int index, std::atomic<uint64_t>& sent) : fd_(fd), index_(index), sent_(sent) {}

Connection::~Connection() {
    ::close(fd_);
}

// Bytes may arrive in portions of any size; an incomplete frame stays in input_ for the next call.
// A wrong marker, a length with bit 15 set or an operation header of the wrong size gives false,
// and requests completed before that are already in the list.
bool Connection::take(std::span<const uint8_t> bytes, std::vector<Request>& requests) {
    input_.insert(input_.end(), bytes.begin(), bytes.end());
    size_t pos = 0;
    while (input_.size() - pos >= kFrameHeaderSize) {
        const FrameHeader header = read_frame_header(std::span(input_).subspan(pos).first<kFrameHeaderSize>());
        if (header.marker != kFrameMarker || (header.length & kLengthBit15) != 0) {
            return false;
        }
        const size_t frame_size = kFrameHeaderSize + header.length;
        if (input_.size() - pos < frame_size) {
            break;
        }
        const auto frame = std::span(input_).subspan(pos, frame_size);
        const auto payload = frame.subspan(kFrameHeaderSize);
        pos += frame_size;
        // Counted before the check word is compared, and argument frames count too. An operation
        // that arrives after 4 frames is checked against check_word(5); if it brings arguments,
        // the next one is checked against check_word(7).
        ++received_frames_;
        // An operation that announced arguments is waiting, so this frame is its argument part and
        // is not read as an operation header.
        if (awaiting_arguments_) {
            awaiting_arguments_->raw.insert(awaiting_arguments_->raw.end(), frame.begin(), frame.end());
            awaiting_arguments_->arguments.assign(payload.begin(), payload.end());
            requests.push_back(std::move(*awaiting_arguments_));
            awaiting_arguments_.reset();
            continue;
        }
        if (payload.size() != kOpHeaderSize) {
            return false;
        }
        const OpHeader op = decode_op_header(payload.first<kOpHeaderSize>());
        Request request;
        request.connection = index_;
        request.channel = header.channel;
        request.opcode = op.opcode;
        request.check_word = op.check_word;
        request.check_ok = op.check_word == check_word(received_frames_);
        request.flags = op.flags;
        request.raw.assign(frame.begin(), frame.end());
        if ((op.flags & kFlagArguments) != 0) {
            awaiting_arguments_ = std::move(request);
        } else {
            requests.push_back(std::move(request));
        }
    }
    // frame and payload are views into input_, so the consumed bytes can be erased only after the
    // loop.
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(pos));
    return true;
}

void Connection::append_frame(std::vector<uint8_t>& out, uint8_t channel, std::span<const uint8_t> payload,
                              int withheld) {
    // Withheld bytes are announced but not sent: 12 payload bytes with 4 withheld give a length of
    // 16, and the receiver is left 4 short.
    append_frame_header(out, {kFrameMarker, channel, static_cast<uint16_t>(payload.size() + withheld)});
    out.insert(out.end(), payload.begin(), payload.end());
    ++sent_frames_;
}

void Connection::append_reply(std::vector<uint8_t>& out, const Request& request, const Reply& reply) {
    const Fault& fault = reply.fault;
    const uint8_t channel = fault.channel.value_or(request.channel);
    // Taken before the reply's own frames are counted: after 4 sent frames it is check_word(4),
    // and a reply of two frames makes the next one check_word(6).
    const OpHeader op{check_word(sent_frames_ + (fault.wrong_check_word ? 1 : 0)),
                      reply.bare ? uint16_t{0} : kFlagArguments, fault.opcode.value_or(~request.opcode)};
    append_frame(out, channel, encode_op_header(op));
    if (reply.bare) return;
    if (fault.header_only) {
        // The announced frame is counted as the module counts what it owes, so later replies stay in step.
        ++sent_frames_;
        return;
    }
    std::vector<Value> values{Value::int32(reply.status)};
    values.insert(values.end(), reply.values.begin(), reply.values.end());
    std::vector<uint8_t> payload = encode_values(values);
    const auto size = static_cast<int>(payload.size());
    // The announced length follows the changed payload here, unlike with withheld bytes. A status
    // and one int32 make 8 bytes: a delta of -3 leaves 5, +2 adds two zero bytes, and -10 stops at
    // 0.
    payload.resize(static_cast<size_t>(std::max(0, size + fault.payload_delta)));
    append_frame(out, channel, payload, fault.withheld);
}

void Connection::queue_reply(const Request& request, const Reply& reply, Clock::time_point now) {
    // Comes before the new reply is queued, so a reply is not released by its own request, and
    // before the silent return, so an unanswered request counts as well.
    for (Outgoing& held : output_) {
        if (held.held_for_requests > 0) --held.held_for_requests;
    }
    const Fault& fault = reply.fault;
    if (fault.silent) {
        return;
    }
    Outgoing outgoing{
        {}, 0, now + fault.delay, fault.byte_by_byte, fault.close, fault.held_for_requests, fault.held_until_released};
    // A closing entry carries no bytes and leaves the frame count alone; pump returns false when
    // it reaches the front and is due.
    if (!fault.close) {
        if (fault.bit15_header) {
            const uint8_t channel = fault.channel.value_or(request.channel);
            // Written without append_frame, so this extra header does not count as a sent frame.
            append_frame_header(outgoing.bytes,
                                {kFrameMarker, channel, static_cast<uint16_t>(kLengthBit15 | kOpHeaderSize)});
        }
        // A second copy is encoded afresh and so carries the check word of the advanced count.
        for (int copy = fault.twice ? 2 : 1; copy > 0; --copy) append_reply(outgoing.bytes, request, reply);
    }
    output_.push_back(std::move(outgoing));
    if (fault.copied_after_next_request && !fault.close) {
        // Waits for one request more than the original. The next queue_reply lowers that number
        // before it adds its own reply, so the copy stands ahead of that reply.
        Outgoing copy{{},
                      0,
                      now + fault.delay,
                      fault.byte_by_byte,
                      false,
                      fault.held_for_requests + 1,
                      fault.held_until_released};
        append_reply(copy.bytes, request, reply);
        output_.push_back(std::move(copy));
    }
}

bool Connection::pump(Clock::time_point now) {
    blocked_ = false;
    while (!output_.empty()) {
        Outgoing& front = output_.front();
        if (front.held_for_requests > 0 || front.held_until_released || front.due > now) {
            return true;
        }
        if (front.close) {
            return false;
        }
        const size_t length = front.byte_by_byte ? 1 : front.bytes.size() - front.sent;
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE, which by
        // default ends the process.
        const ssize_t sent = ::send(fd_, front.bytes.data() + front.sent, length, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            // A full socket buffer is no failure: the entry keeps its place and its offset, and a
            // later call resumes there.
            blocked_ = errno == EAGAIN || errno == EWOULDBLOCK;
            return blocked_;
        }
        front.sent += static_cast<size_t>(sent);
        sent_ += static_cast<uint64_t>(sent);
        if (front.sent == front.bytes.size()) {
            output_.pop_front();
        } else if (front.byte_by_byte) {
            // This is later than now, so the loop returns on its next turn and the remaining bytes
            // wait for later calls.
            front.due = now + kByteGap;
        }
    }
    return true;
}

// Only lifts the holds; the bytes leave with a later pump.
void Connection::release_held() {
    for (Outgoing& held : output_) held.held_until_released = false;
}

// Looks at the front entry alone, since pump sends nothing past it. While the socket is blocked,
// the due time may already have passed and would wake the caller to no use.
std::optional<Clock::time_point> Connection::next_due() const {
    // A reply held for requests goes when they come, and one held for the test when it lets it go, either of
    // which wakes the emulator anyway.
    if (output_.empty() || blocked_ || output_.front().held_for_requests > 0 || output_.front().held_until_released) {
        return std::nullopt;
    }
    return output_.front().due;
}

}  // namespace emulator::detail
