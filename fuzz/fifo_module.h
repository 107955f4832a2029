// A DMM module on the memory network whose reading FIFO never runs dry, for fetches in several batches: each batch
// request takes the next readings (each a value no other reading has), as many as the script says, and its reply
// goes out as the script says: once, twice, with its copy held back until the next request came, held back itself
// until then (after the receive gave up on it), or never. Every other request gets status 0 and one int32: a FIFO
// count of 0, else 1000 (the Idle state a Read asks for at its end). The script is one byte per batch request:
//
//   bits 0-3: readings; bits 4-6: Behaviour (values past kDropped answer once)
//
// Batch requests past the script's end get no reply. The module keeps what each batch request was answered with.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "libquor/libdmm/dmm_commands.h"
#include "libquor/stack/big_endian.h"
#include "libquor/stack/stack.h"
#include "platform/winsock/memory_network.h"
#include "scripted_module.h"

namespace fuzz {

class FifoModule final : public winsock_testing::MemoryNetwork {
public:
    enum Behaviour : uint8_t {
        kOnce,
        kTwice,        // a copy right behind the reply, in the same send
        kCopiedLater,  // a copy once the next request has come, ahead of that request's reply
        kHeld,         // the reply only once the next request has come
        kDropped,      // no reply
    };

    // A batch request and the readings its reply carried.
    struct Batch {
        size_t request;  // its place among all the requests the module got
        std::vector<double> readings;
    };

    // `chunk`: the most bytes one receive takes (0: no limit).
    FifoModule(std::string_view script, size_t chunk) : script_(script), chunk_(chunk) {
        winsock_testing::InstallMemoryNetwork(this);
    }
    FifoModule(const FifoModule&) = delete;
    FifoModule& operator=(const FifoModule&) = delete;
    ~FifoModule() override { winsock_testing::InstallMemoryNetwork(nullptr); }

    int Send(winsock::SOCKET socket, const char* bytes, int length) override {
        Connection& connection = connections_[socket];
        connection.requests.Take({bytes, static_cast<size_t>(length)},
                                 [&](const OperationReader::Operation& request) { Answer(connection, request); });
        return length;
    }

    int Receive(winsock::SOCKET socket, char* bytes, int length) override {
        std::string& outgoing = connections_[socket].outgoing;
        return outgoing.empty() ? -1 : TakeOutgoing(outgoing, bytes, length, chunk_);
    }

    bool Readable(winsock::SOCKET socket) override { return !connections_[socket].outgoing.empty(); }
    int Available(winsock::SOCKET socket) override { return static_cast<int>(connections_[socket].outgoing.size()); }

    size_t Requests() const { return requests_; }
    const std::vector<Batch>& Batches() const { return batches_; }
    // Whether a request from the `first` on sent a copy of a batch reply ahead of its own reply.
    bool CopiedLaterSince(size_t first) const { return Since(copyingRequests_, first); }
    // Whether a batch request from the `first` on got no reply.
    bool DroppedSince(size_t first) const { return Since(droppedRequests_, first); }

private:
    struct Connection {
        OperationReader requests;
        std::string outgoing;
        std::string deferred;  // goes out once the next request has come
        bool deferredCopy = false;
        uint32_t sentFrames = 0;
    };

    static constexpr uint8_t kReadingsMask = 0x0F;
    static constexpr int kBehaviourShift = 4;
    static constexpr uint8_t kBehaviourMask = 0x07;
    static constexpr int32_t kMaxTimeExceeded = static_cast<int32_t>(0x80020001);
    static constexpr int32_t kIdle = 1000;

    void Answer(Connection& connection, const OperationReader::Operation& request) {
        if (!connection.deferred.empty()) {
            if (connection.deferredCopy) copyingRequests_.push_back(requests_);
            connection.outgoing += connection.deferred;
            connection.deferred.clear();
            connection.deferredCopy = false;
        }
        ++requests_;
        if (request.opcode != kOpDmmFetchReadings.opcode) {
            const int32_t value = request.opcode == SettingRow(DmmSetting::kFifoCount).get ? 0 : kIdle;
            connection.outgoing += Reply(connection, request, Word(0) + Word(value));
            return;
        }
        const uint8_t step = script_.empty() ? static_cast<uint8_t>(kDropped << kBehaviourShift) : script_.front();
        if (!script_.empty()) script_.remove_prefix(1);
        const auto behaviour = static_cast<Behaviour>((step >> kBehaviourShift) & kBehaviourMask);
        if (behaviour == kDropped) {
            droppedRequests_.push_back(requests_ - 1);
            return;
        }
        Batch& batch = batches_.emplace_back(Batch{requests_ - 1, {}});
        for (uint8_t i = 0; i < (step & kReadingsMask); ++i) batch.readings.push_back(nextReading_++ + 0.25);
        const std::string reply = Reply(connection, request, Readings(batch.readings));
        switch (behaviour) {
            case kTwice:
                connection.outgoing += reply + Reply(connection, request, Readings(batch.readings));
                return;
            case kCopiedLater:
                connection.outgoing += reply;
                connection.deferred = Reply(connection, request, Readings(batch.readings));
                connection.deferredCopy = true;
                return;
            case kHeld:
                connection.deferred = reply;
                return;
            default:
                connection.outgoing += reply;
                return;
        }
    }

    static bool Since(const std::vector<size_t>& requests, size_t first) {
        return !requests.empty() && requests.back() >= first;
    }

    static std::string Word(uint32_t value) {
        uint8_t bytes[sizeof value];
        store_big_endian(bytes, value);
        return {reinterpret_cast<const char*>(bytes), sizeof bytes};
    }

    // A fetch reply's values: status, the unused double, the readings, and their time stamps (all 0).
    static std::string Readings(const std::vector<double>& readings) {
        const auto count = static_cast<uint32_t>(readings.size());
        std::string values = Word(count == 0 ? static_cast<uint32_t>(kMaxTimeExceeded) : 0) + Word(0) + Word(0);
        values += Word(count);
        for (const double reading : readings) {
            uint64_t bits = 0;
            std::memcpy(&bits, &reading, sizeof bits);
            values += Word(static_cast<uint32_t>(bits >> 32)) + Word(static_cast<uint32_t>(bits));
        }
        for (int stamps = 0; stamps < 2; ++stamps) values += Word(count) + std::string(4 * readings.size(), '\0');
        return values;
    }

    // The frames of a reply to `request` with the argument bytes `values`, stamped in step.
    static std::string Reply(Connection& connection, const OperationReader::Operation& request,
                             const std::string& values) {
        std::string frames;
        AppendOpHeader(frames, connection.sentFrames, request.channel, connection.sentFrames, true, ~request.opcode);
        AppendFrame(frames, connection.sentFrames, request.channel, values, values.size());
        return frames;
    }

    std::string_view script_;
    const size_t chunk_;
    std::map<winsock::SOCKET, Connection> connections_;
    std::vector<Batch> batches_;
    std::vector<size_t> copyingRequests_;
    std::vector<size_t> droppedRequests_;
    size_t requests_ = 0;
    uint32_t nextReading_ = 0;
};

}  // namespace fuzz
