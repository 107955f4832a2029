// The receive-path targets' runs of exchanges. A stack context of two channels (ids 1 and 2) on one connection of
// the memory network, whose module answers each request with the next reply of a script (scripted_module.h).
// Input: one byte of module behaviour (bits 0-5: the most bytes one receive takes, 0 for no limit; bit 6: once the
// script is spent, a request closes the connection, else it goes unanswered; bit 7: the exchanges are all one call
// of the stack, else each is a call of its own), then the script. Replies may be as long as a frame's payload, far
// beyond the receive ring.
//
// Each exchange's request carries its number, so the module's account of what it answered each request with names
// the exchange's own reply, and every reply carries its place in the script in its status word, so that no two
// replies give the same result. What a receive may give follows from what the module did so far
// (Exchange::OwnReply): what its own reply gives (reply_check.h), or that or the failure of a receive that got no
// reply, never another exchange's reply or a resynchronising query's; or anything, once the module sent what could
// pass for frames of any reply.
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

// What the stack makes of a reply to a request.
enum class Effect : uint8_t {
    kTaken,    // the request's answer: well-formed, or bare (an empty one)
    kPassed,   // no answer: none came, or one with the request's own opcode, read whole and passed over
    kRefused,  // a header with a wrong check word: refused, and the frames after it are left to later receives
    kClosed,   // the connection closed
    // What could pass for frames of any reply: bytes of the script's own making; an argument frame shorter than
    // it announced, whose rest the stack may take from the next reply; an argument frame the size of an
    // operation header behind a refused header, read as the next header; or a reply on another channel, where a
    // request of the same opcode may take it.
    kForged,
};

inline Effect EffectOf(const ScriptRecord& record) {
    using Module = ScriptedModule;
    const uint8_t mode = record.mode;
    if ((mode & Module::kClose) != 0) return Effect::kClosed;
    if ((mode & Module::kSilent) != 0) return Effect::kPassed;
    if ((mode & (Module::kRaw | Module::kOtherChannel)) != 0) return Effect::kForged;
    const bool bare = (mode & Module::kBare) != 0;
    if (!bare && (mode & Module::kWithheld) != 0) return Effect::kForged;
    if ((mode & Module::kWrongCheckWord) != 0) {
        return !bare && record.body.size() == kOpHeader ? Effect::kForged : Effect::kRefused;
    }
    if ((mode & Module::kEchoedOpcode) != 0) return Effect::kPassed;
    return Effect::kTaken;
}

// Every exchange sends its request, behind a resynchronising query at most.
inline constexpr int32_t kMostExchanges = 6;
inline constexpr int32_t kMostAnswers = 2 * kMostExchanges;
// A reply carries its place in the script in the second byte of its status word; stack codes carry 0xAD there.
inline constexpr size_t kPlaceByte = 1;
static_assert(kMostAnswers < 0xAD);

// The script with the place of each of the first replies written into its status word.
inline std::string PlacedScript(std::string_view script) {
    std::string placed(script);
    std::string_view rest = placed;
    for (int32_t place = 1; place <= kMostAnswers && !rest.empty(); ++place) {
        const ScriptRecord record = TakeRecord(rest);
        if ((record.mode & ScriptedModule::kRaw) == 0 && record.body.size() >= kStatusWordSize) {
            placed[static_cast<size_t>(record.body.data() - placed.data()) + kPlaceByte] = static_cast<char>(place);
        }
    }
    return placed;
}

// One exchange of a run: its request was sent (or refused) on its channel; the target receives, then asks for the
// exchange's own reply, which the module chose only when the receive sent the request.
class Exchange {
public:
    Exchange(const Link& link, const ScriptedModule& module, uint32_t opcode, int32_t number, bool oneCall)
        : link_(link), module_(module), opcode_(opcode), number_(number), oneCall_(oneCall) {}

    StackContext* Context() const { return link_.get(); }
    // The channels take turns, the first exchange on channel 0.
    int32_t Channel() const { return (number_ - 1) % Link::kChannels; }
    // The request: the exchange's number.
    int32_t Number() const { return number_; }

    // The exchange gets its own reply when every reply so far was taken or passed over, the ones to its own
    // requests (a resynchronising query sent ahead of it, if any, and itself) taken: a reply that never came costs
    // its own call only, and a resynchronising query's answer settles the requests given up on before it. A
    // refused header (whose frames a later receive reads), a closed connection or one call for all exchanges (which
    // sends nothing more once it gave up waiting) can cost it its reply.
    Reply OwnReply() const {
        const auto& answered = module_.Answered();
        const auto own = std::find_if(answered.begin(), answered.end(),
                                      [this](const ScriptedModule::AnsweredRequest& a) { return IsOwn(a.request); });
        auto batch = own;
        if (batch != answered.begin() && batch != answered.end() && std::prev(batch)->request.opcode != opcode_) {
            --batch;
        }
        Reply reply{Reply::kOwn, false, {}};
        for (auto a = answered.begin(); a != answered.end(); ++a) {
            const Effect effect = EffectOf(a->record);
            if (effect == Effect::kForged) return Reply{Reply::kNothing, false, {}};
            if (effect != Effect::kTaken && (effect != Effect::kPassed || oneCall_ || a >= batch)) {
                reply.judging = Reply::kOwnOrNone;
            }
        }
        if (own == answered.end() || EffectOf(own->record) != Effect::kTaken) {
            reply.judging = Reply::kOwnOrNone;
            return reply;
        }
        reply.answered = true;
        if ((own->record.mode & ScriptedModule::kBare) == 0) reply.body = own->record.body;
        return reply;
    }

private:
    bool IsOwn(const OperationReader::Operation& request) const {
        return request.opcode == opcode_ && request.arguments.size() == sizeof(uint32_t) &&
               load_big_endian<uint32_t>(Bytes(request.arguments)) == static_cast<uint32_t>(number_);
    }

    const Link& link_;
    const ScriptedModule& module_;
    const uint32_t opcode_;
    const int32_t number_;
    const bool oneCall_;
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
    for (int32_t number = 1; number <= kMostExchanges; ++number) {
        const bool spent = module.Spent();
        const bool oneCall = (data[0] & kOneCall) != 0;
        if (!oneCall) begin_stack_call(link.get());
        const Exchange exchange(link, module, opcode, number, oneCall);
        static_cast<void>(send_command(link.get(), exchange.Channel(), opcode, "%4", exchange.Number()));
        receive(exchange);
        if (spent) break;
    }
    return 0;
}

}  // namespace fuzz
