// A module on the memory network that answers each request the driver sends with the next reply of a script,
// whatever the request's connection, channel or opcode. The script is a list of records, one per reply:
//
//   mode (1 byte), length (2 bytes, big-endian; bit 15: unasked), then that many bytes (fewer when the script
//   ends first)
//
// Mode 0 is a well-formed reply: on the request's channel, an operation header frame stamped in step with the
// frames this side has sent on the connection, flags 1 and the complement of the request's opcode, then an
// argument frame that holds the record's bytes. Each bit of the mode makes the reply go wrong as a misbehaving
// module's would (see Mode). A request that finds the script spent goes unanswered, and its connection closes or
// falls silent as the module was told. The module keeps what it answered each request with (Answered).
//
// A record with bit 15 of its length set is a reply that no request is owed: the module sends it right after the
// reply before it, as if it answered that reply's request once more, when that reply went out well-formed or bare;
// otherwise it is dropped. Of its mode only kEchoedOpcode, kOtherChannel and kBare count.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "libquor/stack/big_endian.h"
#include "libquor/stack/stack.h"
#include "platform/winsock/memory_network.h"

namespace fuzz {

inline constexpr size_t kFrameHeader = kFrameHeaderSize;
inline constexpr size_t kOpHeader = kOpHeaderSize;

inline const uint8_t* Bytes(std::string_view text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

// Splits one connection's stream of frames into whole operations: a header frame, and the argument frame that
// follows when the header's flags announce one.
class OperationReader {
public:
    struct Operation {
        uint8_t channel = 0;
        uint16_t flags = 0;
        uint32_t opcode = 0;
        std::string arguments;  // the argument frame's payload
    };

    // Takes bytes of the stream and calls `whole(operation)` for each operation they complete. A frame of
    // another size where a header frame belongs is skipped.
    template <typename Whole>
    void Take(std::string_view bytes, Whole whole) {
        stream_.append(bytes);
        for (;;) {
            if (stream_.size() < kFrameHeader) return;
            const size_t length = load_big_endian<uint16_t>(Bytes(stream_) + 2) & kMaxFramePayload;
            if (stream_.size() < kFrameHeader + length) return;
            const uint8_t channel = Bytes(stream_)[1];
            const std::string payload = stream_.substr(kFrameHeader, length);
            stream_.erase(0, kFrameHeader + length);
            if (awaitingArguments_) {
                awaitingArguments_ = false;
                pending_.arguments = payload;
                whole(pending_);
            } else if (payload.size() == kOpHeader) {
                pending_ = {channel,
                            load_big_endian<uint16_t>(Bytes(payload) + 2),
                            load_big_endian<uint32_t>(Bytes(payload) + 4),
                            {}};
                if ((pending_.flags & kOpHeaderArgumentsFollow) != 0) {
                    awaitingArguments_ = true;
                } else {
                    whole(pending_);
                }
            }
        }
    }

private:
    std::string stream_;
    bool awaitingArguments_ = false;
    Operation pending_;
};

// Moves what one receive takes off the front of a connection's `outgoing` bytes into `bytes`: at most `length`,
// and at most `chunk` (0: no limit). Their number.
inline int TakeOutgoing(std::string& outgoing, char* bytes, int length, size_t chunk) {
    size_t count = std::min(outgoing.size(), static_cast<size_t>(length));
    if (chunk > 0) count = std::min(count, chunk);
    std::memcpy(bytes, outgoing.data(), count);
    outgoing.erase(0, count);
    return static_cast<int>(count);
}

// Appends to `out` a frame on `channel` that holds `payload` and announces `announced` bytes; `sentFrames` counts the
// frames sent on the connection, whose check words follow them.
inline void AppendFrame(std::string& out, uint32_t& sentFrames, uint8_t channel, std::string_view payload,
                        size_t announced) {
    uint8_t header[kFrameHeader];
    encode_frame_header({channel, static_cast<uint16_t>(announced)}, 0, header);
    out.append(reinterpret_cast<const char*>(header), sizeof header);
    out.append(payload);
    ++sentFrames;
}

// The operation header frame of a reply: the check word of the connection's frame `stamp`, whether an argument frame
// follows, and `opcode`.
inline void AppendOpHeader(std::string& out, uint32_t& sentFrames, uint8_t channel, uint32_t stamp, bool arguments,
                           uint32_t opcode) {
    uint8_t op[kOpHeader];
    store_big_endian(op, op_check_word(stamp));
    store_big_endian(op + 2, arguments ? kOpHeaderArgumentsFollow : uint16_t{0});
    store_big_endian(op + 4, opcode);
    AppendFrame(out, sentFrames, channel, {reinterpret_cast<const char*>(op), sizeof op}, sizeof op);
}

// One reply of a module's script: its mode and its bytes, and whether no request is owed it.
struct ScriptRecord {
    uint8_t mode = 0;
    std::string_view body;
    bool unasked = false;
};

inline constexpr size_t kRecordHeaderSize = 3;
inline constexpr uint16_t kUnaskedBit = 0x8000;

// Takes the next record off the front of `script`; a record cut short by the script's end keeps what there is.
inline ScriptRecord TakeRecord(std::string_view& script) {
    uint8_t header[kRecordHeaderSize] = {};
    const size_t headerBytes = std::min(script.size(), kRecordHeaderSize);
    std::memcpy(header, script.data(), headerBytes);
    script.remove_prefix(headerBytes);
    const uint16_t field = load_big_endian<uint16_t>(header + 1);
    const size_t length = std::min<size_t>(field & kMaxFramePayload, script.size());
    const ScriptRecord record{header[0], script.substr(0, length), (field & kUnaskedBit) != 0};
    script.remove_prefix(length);
    return record;
}

// Whether the next record of `script` is one that no request is owed.
inline bool NextUnasked(std::string_view script) {
    return script.size() > 1 && (static_cast<uint8_t>(script[1]) & (kUnaskedBit >> 8)) != 0;
}

class ScriptedModule final : public winsock_testing::MemoryNetwork {
public:
    enum Mode : uint8_t {
        kWellFormed = 0,
        kWrongCheckWord = 0x01,  // the check word of one frame more than were sent
        kEchoedOpcode = 0x02,    // the request's own opcode instead of its complement
        kOtherChannel = 0x04,    // on the channel after the request's
        kBare = 0x08,            // the header frame alone, flags 0; the record's bytes are dropped
        kWithheld = 0x10,        // the argument frame announces one byte more than ever follows
        kSilent = 0x20,          // no reply at all
        kClose = 0x40,           // the connection closes instead, after the replies before it went out
        kRaw = 0x80,             // the record's bytes go out as they are, unframed
    };
    // `chunk`: the most bytes one receive takes (0: no limit). `closes`: once the script is spent, a request
    // closes its connection instead of going unanswered.
    ScriptedModule(std::string_view script, size_t chunk, bool closes)
        : script_(script), chunk_(chunk), closes_(closes) {
        winsock_testing::InstallMemoryNetwork(this);
    }
    ScriptedModule(const ScriptedModule&) = delete;
    ScriptedModule& operator=(const ScriptedModule&) = delete;
    ~ScriptedModule() override { winsock_testing::InstallMemoryNetwork(nullptr); }

    int Send(winsock::SOCKET socket, const char* bytes, int length) override {
        taken_ += static_cast<size_t>(length);
        Connection& connection = connections_[socket];
        connection.requests.Take({bytes, static_cast<size_t>(length)},
                                 [&](const OperationReader::Operation& request) { Answer(connection, request); });
        return length;
    }

    int Receive(winsock::SOCKET socket, char* bytes, int length) override {
        Connection& connection = connections_[socket];
        if (connection.outgoing.empty()) return connection.closed ? 0 : -1;
        return TakeOutgoing(connection.outgoing, bytes, length, chunk_);
    }

    bool Readable(winsock::SOCKET socket) override {
        const Connection& connection = connections_[socket];
        return !connection.outgoing.empty() || connection.closed;
    }

    int Available(winsock::SOCKET socket) override { return static_cast<int>(connections_[socket].outgoing.size()); }

    // A request the module answered and the record it answered with: once the script is spent, one of no reply
    // or of the close. Requests that reach a closed connection are not answered. `unasked`: the replies no request
    // was owed that went out right after it.
    struct AnsweredRequest {
        OperationReader::Operation request;
        ScriptRecord record;
        std::vector<ScriptRecord> unasked;
    };
    const std::vector<AnsweredRequest>& Answered() const { return answered_; }
    bool Spent() const { return script_.empty(); }
    // Every byte the driver sent, to a closed connection too.
    size_t Taken() const { return taken_; }

private:
    struct Connection {
        OperationReader requests;
        std::string outgoing;
        uint32_t sentFrames = 0;
        bool closed = false;
    };

    void Answer(Connection& connection, const OperationReader::Operation& request) {
        if (connection.closed) return;
        // Unasked records with no reply before them.
        while (NextUnasked(script_)) TakeRecord(script_);
        const ScriptRecord record =
            script_.empty() ? ScriptRecord{closes_ ? kClose : kSilent, {}} : TakeRecord(script_);
        AnsweredRequest& answered = answered_.emplace_back(AnsweredRequest{request, record, {}});
        const bool wellFormed = (record.mode & ~kBare) == 0;
        SendReply(connection, request, record.mode, record.body);
        while (NextUnasked(script_)) {
            const ScriptRecord unasked = TakeRecord(script_);
            if (!wellFormed) continue;
            SendReply(connection, request, static_cast<uint8_t>(unasked.mode & kUnaskedModes), unasked.body);
            answered.unasked.push_back(unasked);
        }
    }

    static constexpr uint8_t kUnaskedModes = kEchoedOpcode | kOtherChannel | kBare;

    // The frames of a reply of `mode` to `request`.
    static void SendReply(Connection& connection, const OperationReader::Operation& request, uint8_t mode,
                          std::string_view body) {
        if ((mode & kClose) != 0) {
            connection.closed = true;
            return;
        }
        if ((mode & kSilent) != 0) return;
        if ((mode & kRaw) != 0) {
            connection.outgoing.append(body);
            return;
        }
        const uint8_t channel = static_cast<uint8_t>(request.channel + ((mode & kOtherChannel) != 0 ? 1 : 0));
        const bool bare = (mode & kBare) != 0;
        const uint32_t stamp = connection.sentFrames + ((mode & kWrongCheckWord) != 0 ? 1 : 0);
        AppendOpHeader(connection.outgoing, connection.sentFrames, channel, stamp, !bare,
                       (mode & kEchoedOpcode) != 0 ? request.opcode : ~request.opcode);
        if (bare) return;
        const size_t announced = std::min<size_t>(body.size() + ((mode & kWithheld) != 0 ? 1 : 0), kMaxFramePayload);
        AppendFrame(connection.outgoing, connection.sentFrames, channel, body, announced);
    }

    std::string_view script_;
    const size_t chunk_;
    const bool closes_;
    std::map<winsock::SOCKET, Connection> connections_;
    std::vector<AnsweredRequest> answered_;
    size_t taken_ = 0;
};

}  // namespace fuzz
