// The receive-path targets' runs of exchanges. A stack context of two channels (ids 1 and 2) on one connection of
// the memory network, whose module answers each request with the next reply of a script (scripted_module.h).
// Input: one byte of module behaviour (bits 0-5: the most bytes one receive takes, 0 for no limit; bit 6: once the
// script is spent, a request closes the connection, else it goes unanswered; bit 7: the exchanges are all one call
// of the stack, else each is a call of its own), then the script. Replies may be as long as a frame's payload, far
// beyond the receive ring.
//
// Each exchange's request carries its number, so the module's account of what it answered each request with names
// the exchange's own reply, and every reply carries its place in the script in its status word, so that no two
// replies give the same result. What a receive must give, and whether its request must go out, follows from what
// the module did so far (link_model.h): what its own reply gives (reply_check.h), the failure of a receive that got
// no reply, or the lost connection, never another exchange's reply or a resynchronising query's; or anything, once
// the module sent what could pass for frames of any reply.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "libquor/stack/big_endian.h"
#include "libquor/stack/command_pair.h"
#include "libquor/stack/stack.h"
#include "link_model.h"
#include "reply_check.h"
#include "scripted_module.h"

namespace fuzz {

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

inline constexpr int32_t kMostExchanges = 6;
// A reply carries its place in the script in the second byte of its status word; stack codes carry 0xAD there, so
// the places of replies end short of it.
inline constexpr size_t kPlaceByte = 1;
inline constexpr int32_t kMostPlaces = 0xAC;

// The script with the place of each of its first replies written into its status word.
inline std::string PlacedScript(std::string_view script) {
    std::string placed(script);
    std::string_view rest = placed;
    for (int32_t place = 1; place <= kMostPlaces && !rest.empty(); ++place) {
        const ScriptRecord record = TakeRecord(rest);
        if ((record.mode & ScriptedModule::kRaw) == 0 && record.body.size() >= kStatusWordSize) {
            placed[static_cast<size_t>(record.body.data() - placed.data()) + kPlaceByte] = static_cast<char>(place);
        }
    }
    return placed;
}

// One exchange of a run: its request was sent (or refused) on its channel; the target receives, then asks how the
// receive is judged, which the model can tell only once the receive sent the requests.
class Exchange {
public:
    Exchange(const Link& link, LinkModel& model, int32_t number) : link_(link), model_(model), number_(number) {}

    StackContext* Context() const { return link_.get(); }
    // The channels take turns, the first exchange on channel 0.
    int32_t Channel() const { return (number_ - 1) % Link::kChannels; }
    // The request: the exchange's number.
    int32_t Number() const { return number_; }

    // What the receive must give (link_model.h), with the exchange's own reply; asked once, after the receive.
    Reply OwnReply() const { return model_.Judge(number_); }

private:
    const Link& link_;
    LinkModel& model_;
    const int32_t number_;
};

// Runs `receive(exchange)` for the script's replies (and one request past them), on both channels in turn, each
// after sending the exchange's request.
template <typename Receive>
int RunExchanges(const uint8_t* data, size_t size, uint32_t opcode, Receive receive) {
    constexpr uint8_t kChunkMask = 0x3F;
    constexpr uint8_t kCloses = 0x40;
    constexpr uint8_t kOneCall = 0x80;
    if (size == 0) return 0;
    const std::string script = PlacedScript(Text(data + 1, size - 1));
    ScriptedModule module(script, data[0] & kChunkMask, (data[0] & kCloses) != 0);
    Link link;
    const bool oneCall = (data[0] & kOneCall) != 0;
    LinkModel model(module, opcode, oneCall);
    for (int32_t number = 1; number <= kMostExchanges; ++number) {
        const bool spent = module.Spent();
        if (!oneCall) begin_stack_call(link.get());
        model.Begin(!oneCall);
        const Exchange exchange(link, model, number);
        static_cast<void>(send_command(link.get(), exchange.Channel(), opcode, "%4", exchange.Number()));
        receive(exchange);
        if (spent) break;
    }
    return 0;
}

}  // namespace fuzz
