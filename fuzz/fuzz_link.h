// The receive-path targets' link: a stack context of two channels (ids 1 and 2) on one connection of the
// memory network, whose peer sends the input's bytes. Input: one byte of peer behaviour (bits 0-5: the most
// bytes one receive takes, 0 for no limit; bit 6: the peer closes after its bytes, else it falls silent), then
// what the peer sends.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fuzz_support.h"
#include "libquor/stack/command_pair.h"
#include "libquor/stack/stack.h"
#include "platform/winsock/memory_network.h"

namespace fuzz {

class ScriptedPeer final : public winsock_testing::MemoryNetwork {
public:
    static constexpr uint8_t kChunkMask = 0x3F;
    static constexpr uint8_t kCloses = 0x40;

    ScriptedPeer(uint8_t behaviour, std::string_view script)
        : script_(script), chunk_(behaviour & kChunkMask), closes_((behaviour & kCloses) != 0) {
        winsock_testing::InstallMemoryNetwork(this);
    }
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;
    ~ScriptedPeer() override { winsock_testing::InstallMemoryNetwork(nullptr); }

    int Send(winsock::SOCKET, const char*, int length) override { return length; }
    int Receive(winsock::SOCKET, char* bytes, int length) override {
        if (script_.empty()) return closes_ ? 0 : -1;
        size_t count = std::min(script_.size(), static_cast<size_t>(length));
        if (chunk_ > 0) count = std::min<size_t>(count, chunk_);
        std::memcpy(bytes, script_.data(), count);
        script_.remove_prefix(count);
        return static_cast<int>(count);
    }
    bool Readable(winsock::SOCKET) override { return !script_.empty() || closes_; }

private:
    std::string_view script_;
    size_t chunk_;
    bool closes_;
};

class Link {
public:
    static constexpr int32_t kChannels = 2;
    // Each wait that finds nothing is charged a slice of this budget, so a receive gives up after a few.
    static constexpr StackTimeout kBudget{1, 0};

    Link() {
        static const bool kStarted = socket_startup() == 0;
        if (!kStarted) abort();
        AddressRequestList requests;
        AddressRequestList succeeded;
        AddressRequestList failed;
        for (const char* entry : {"127.0.0.9 7117 1", "127.0.0.9 7117 2"}) {
            if (new_address_request(&requests, entry) == nullptr) abort();
        }
        if (create_stack_context(&context_, STACK_SKIP_UNMATCHED, &requests, &succeeded, &failed) != 0 ||
            first_address_request(&failed) != nullptr || set_stack_timeout(context_, &kBudget) != 0) {
            abort();
        }
        free_address_requests(&succeeded);
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    ~Link() { destroy_stack_context(context_); }

    StackContext* get() const { return context_; }

private:
    StackContext* context_ = nullptr;
};

// Runs `exchange(context, channel)` a few times, on both channels, each time after sending its request, with
// the peer sending the input.
template <typename Exchange>
int RunExchanges(const uint8_t* data, size_t size, uint32_t opcode, Exchange exchange) {
    if (size == 0) return 0;
    ScriptedPeer peer(data[0], Text(data + 1, size - 1));
    Link link;
    constexpr int kExchanges = 3;
    for (int i = 0; i < kExchanges; ++i) {
        const int32_t channel = i % Link::kChannels;
        if (send_command(link.get(), channel, opcode, "") != 0) continue;
        exchange(link.get(), channel);
    }
    return 0;
}

}  // namespace fuzz
