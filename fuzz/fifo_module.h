// A DMM module on the memory network whose reading FIFO never runs dry, for fetches in several batches: each batch
// request takes the next readings (each a value no other reading has), or as many of a steady reading (each the same
// value, so that two such batches of one size are equal, stamps and all), as many as the script says, and its reply
// goes out as the script says: once, twice, with its copy held back until the next request came, held back itself
// until then (after the receive gave up on it), never, or never with nothing else of its send answered either (a
// module silent through a whole call, the resynchronising query ahead of the request included), or late with the
// rest of its send (a module silent through a whole call, whose replies all come in one burst once it answers
// again). Every other request gets status 0 and one int32: a FIFO count of 0, else 1000 (the Idle state a Read asks
// for at its end). Every time stamp is 0. The script is one byte per batch request:
//
//   bits 0-3: readings; bits 4-6: Behaviour; bit 7: the steady reading
//
// Batch requests past the script's end get no reply. The module keeps what each batch request was answered with,
// and which requests it answered otherwise than at once, once and with no more readings than asked.
#pragma once

#include <algorithm>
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
        kSilent,       // no reply, nor to any other request of its send
        // No reply yet, nor to any other request of its send: they all go out later, with every reply held so, in
        // one burst ahead of the replies of the next send the module answers (while that call waits)...
        kLateUntilAnswered,
        // ...or just before the next fetch begins whose first batch the module answers (before that call sends).
        kLateUntilNextFetch,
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
        // The send's own replies are stamped as they are made; a silent send takes their frames back, a late one
        // keeps them for later.
        const uint32_t frames = connection.sentFrames;
        const size_t first = requests_;
        std::string replies;
        Behaviour silence = kOnce;
        connection.requests.Take({bytes, static_cast<size_t>(length)}, [&](const OperationReader::Operation& request) {
            const Behaviour answered = Answer(connection, request, replies);
            if (silence == kOnce) silence = answered;
        });
        if (silence != kOnce) {
            for (size_t request = first; request < requests_; ++request) Unsound(request);
            if (silence == kSilent) {
                connection.sentFrames = frames;
            } else {
                connection.late += replies;
                connection.lateBeforeFetch = silence == kLateUntilNextFetch;
            }
            replies.clear();
        }
        unansweredSends_ = replies.empty() ? unansweredSends_ + 1 : 0;
        longestUnanswered_ = std::max(longestUnanswered_, unansweredSends_);
        if (!replies.empty()) Emit(connection, replies);
        return length;
    }

    // A fetch begins: the late replies that wait for it go out, when the module answers its first batch.
    void BeginFetch() {
        const bool answers = script_.empty() || Scripted(static_cast<uint8_t>(script_.front())) < kDropped;
        for (auto& [socket, connection] : connections_) {
            if (connection.lateBeforeFetch && answers) Emit(connection, {});
        }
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
    // Whether the module sent no copy of a reply so far, and answered every request from the `first` on at once and
    // once, each batch with no more readings than it asked for.
    bool SoundSince(size_t first) const { return !copied_ && !Since(unsoundRequests_, first); }
    // Whether a batch reply from the `first` on carried no reading: the module's answer that its wait ran out.
    bool EmptySince(size_t first) const { return Since(emptyRequests_, first); }
    // The most sends in a row whose requests got no reply when they came.
    size_t LongestUnanswered() const { return longestUnanswered_; }

private:
    struct Connection {
        OperationReader requests;
        std::string outgoing;
        std::string deferred;  // goes out once the next request has come
        bool deferredCopy = false;
        std::string late;  // the replies of the sends left unanswered for now, all going out before anything else
        bool lateBeforeFetch = false;
        uint32_t sentFrames = 0;
    };

    static constexpr uint8_t kReadingsMask = 0x0F;
    static constexpr int kBehaviourShift = 4;
    static constexpr uint8_t kBehaviourMask = 0x07;
    static constexpr uint8_t kSteady = 0x80;
    // No reading the module takes otherwise has this value.
    static constexpr double kSteadyReading = -0.75;
    static constexpr int32_t kMaxTimeExceeded = static_cast<int32_t>(0x80020001);
    static constexpr int32_t kIdle = 1000;

    static Behaviour Scripted(uint8_t step) {
        return static_cast<Behaviour>((step >> kBehaviourShift) & kBehaviourMask);
    }

    // Replies go out behind whatever replies are late still, which were stamped before them.
    static void Emit(Connection& connection, const std::string& replies) {
        connection.outgoing += connection.late + replies;
        connection.late.clear();
        connection.lateBeforeFetch = false;
    }

    // Answers `request`, its own reply going to `replies`: kOnce, or the silence that the script makes of the whole
    // send (kSilent, or a late one).
    Behaviour Answer(Connection& connection, const OperationReader::Operation& request, std::string& replies) {
        if (!connection.deferred.empty()) {
            if (connection.deferredCopy) copyingRequests_.push_back(requests_);
            Emit(connection, connection.deferred);
            connection.deferred.clear();
            connection.deferredCopy = false;
        }
        const size_t place = requests_++;
        if (request.opcode != kOpDmmFetchReadings.opcode) {
            const int32_t value = request.opcode == SettingRow(DmmSetting::kFifoCount).get ? 0 : kIdle;
            replies += Reply(connection, request, Word(0) + Word(value));
            return kOnce;
        }
        const uint8_t step = script_.empty() ? static_cast<uint8_t>(kDropped << kBehaviourShift) : script_.front();
        if (!script_.empty()) script_.remove_prefix(1);
        const Behaviour behaviour = Scripted(step);
        if (behaviour == kDropped || behaviour == kSilent) {
            droppedRequests_.push_back(place);
            Unsound(place);
            return behaviour == kDropped ? kOnce : kSilent;
        }
        Batch& batch = batches_.emplace_back(Batch{place, {}});
        for (uint8_t i = 0; i < (step & kReadingsMask); ++i) {
            batch.readings.push_back((step & kSteady) != 0 ? kSteadyReading : nextReading_++ + 0.25);
        }
        if (batch.readings.empty()) emptyRequests_.push_back(place);
        const int32_t asked = request.arguments.size() < sizeof(int32_t)
                                  ? -1
                                  : static_cast<int32_t>(load_big_endian<uint32_t>(Bytes(request.arguments)));
        if (behaviour != kOnce || (asked >= 0 && batch.readings.size() > static_cast<size_t>(asked))) Unsound(place);
        copied_ = copied_ || behaviour == kTwice || behaviour == kCopiedLater;
        const std::string reply = Reply(connection, request, Readings(batch.readings));
        switch (behaviour) {
            case kTwice:
                replies += reply + Reply(connection, request, Readings(batch.readings));
                return kOnce;
            case kCopiedLater:
                replies += reply;
                connection.deferred = Reply(connection, request, Readings(batch.readings));
                connection.deferredCopy = true;
                return kOnce;
            case kHeld:
                connection.deferred = reply;
                return kOnce;
            default:
                replies += reply;
                return behaviour;
        }
    }

    void Unsound(size_t request) {
        if (!Since(unsoundRequests_, request)) unsoundRequests_.push_back(request);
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
    std::vector<size_t> unsoundRequests_;
    std::vector<size_t> emptyRequests_;
    bool copied_ = false;
    size_t requests_ = 0;
    size_t unansweredSends_ = 0;
    size_t longestUnanswered_ = 0;
    uint32_t nextReading_ = 0;
};

}  // namespace fuzz
