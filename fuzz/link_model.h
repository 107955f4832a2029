// What the stack must make of the scripted module's replies in a run of exchanges (fuzz_link.h), as README.md
// says the link behaves: the frames the module sent that no receive has read yet, in order, and whether the link
// goes on. From these it judges each exchange: which requests must have gone out, and what the receive must give.
//
// A receive reads past replies that no request waits for any more (late ones, a resynchronising query's answer,
// one with the request's own opcode, one no request was owed) up to its own reply; it fails as a receive that got
// none at a header refused for its check word (whose argument frame, if announced, the next receive reads as a
// header and refuses as well), and when nothing more came (a time-out). In one call, a time-out ends the sending
// for the rest of the call. A closed connection is lost for good: the receive that meets the close fails with the
// lost connection, and so does every later call, at once and without sending. So is one whose reply announced
// bytes that never come: the receive that meets it gets what came of its own reply or fails, and every later call
// fails with the lost connection, at once and without sending.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>

#include "libquor/stack/big_endian.h"
#include "reply_check.h"
#include "scripted_module.h"

namespace fuzz {

// What the stack makes of a reply to a request.
enum class Effect : uint8_t {
    kTaken,    // the request's answer: well-formed, or bare (an empty one)
    kPassed,   // no answer: none came, or one with the request's own opcode, read whole and passed over
    kRefused,  // a header with a wrong check word: refused, and the frames after it are left to later receives
    kClosed,   // the connection closed
    // An argument frame that announces a byte more than follows. With nothing after it, the receive that reads it
    // waits in vain and the connection falls out of step for good; with frames after it, the stack takes its rest
    // from them, as from forged ones.
    kCutShort,
    // What could pass for frames of any reply: bytes of the script's own making; an argument frame shorter than
    // it announced of a reply wrong in another way too; an argument frame the size of an operation header behind a
    // refused header, read as the next header; or a reply on another channel, where a request of the same opcode
    // may take it.
    kForged,
};

inline Effect EffectOf(const ScriptRecord& record) {
    using Module = ScriptedModule;
    const uint8_t mode = record.mode;
    if ((mode & Module::kClose) != 0) return Effect::kClosed;
    if ((mode & Module::kSilent) != 0) return Effect::kPassed;
    if (mode == Module::kWithheld) return Effect::kCutShort;
    if ((mode & (Module::kRaw | Module::kOtherChannel)) != 0) return Effect::kForged;
    const bool bare = (mode & Module::kBare) != 0;
    if (!bare && (mode & Module::kWithheld) != 0) return Effect::kForged;
    if ((mode & Module::kWrongCheckWord) != 0) {
        return !bare && record.body.size() == kOpHeader ? Effect::kForged : Effect::kRefused;
    }
    if ((mode & Module::kEchoedOpcode) != 0) return Effect::kPassed;
    return Effect::kTaken;
}

class LinkModel {
public:
    LinkModel(const ScriptedModule& module, uint32_t opcode, bool oneCall)
        : module_(module), opcode_(opcode), oneCall_(oneCall) {}

    // An exchange begins, before it sends its request; `newCall` when it is a call of its own.
    void Begin(bool newCall) {
        answeredBefore_ = module_.Answered().size();
        takenBefore_ = module_.Taken();
        if (newCall && sending_ == Sending::kEndedForTheCall) sending_ = Sending::kGoesOn;
    }

    // Once the exchange numbered `number` received: how its receive is judged. Checks here whether the requests
    // that had to go out did, and that none went out that must not.
    Reply Judge(int32_t number) {
        const auto& answered = module_.Answered();
        forged_ = forged_ || std::any_of(answered.begin(), answered.end(),
                                         [](const auto& a) { return EffectOf(a.record) == Effect::kForged; });
        if (forged_) return Reply{Reply::kNothing, {}};
        const bool sent = module_.Taken() != takenBefore_;
        switch (sending_) {
            case Sending::kLost:
                Expect(!sent, "a request went out on a connection lost for good");
                return Reply{Reply::kLost, {}};
            case Sending::kEndedForTheCall:
                Expect(!sent, "a request went out in a call that gave up waiting on the connection");
                return Reply{Reply::kNone, {}};
            case Sending::kUnknown:
                // Whether the last receive timed out shows in whether this exchange sent anything.
                if (!sent) {
                    sending_ = Sending::kEndedForTheCall;
                    return Reply{Reply::kNone, {}};
                }
                sending_ = Sending::kGoesOn;
                break;
            case Sending::kGoesOn:
                break;
        }

        const auto batch = answered.begin() + static_cast<std::ptrdiff_t>(answeredBefore_);
        const auto own = std::find_if(batch, answered.end(), [number, this](const auto& a) {
            return a.request.opcode == opcode_ && a.request.arguments.size() == sizeof(uint32_t) &&
                   load_big_endian<uint32_t>(Bytes(a.request.arguments)) == static_cast<uint32_t>(number);
        });
        const bool closed = std::any_of(answered.begin(), answered.end(),
                                        [](const auto& a) { return EffectOf(a.record) == Effect::kClosed; });
        Expect(own != answered.end() || closed,
               "the link goes on, but the exchange's request never reached the module");
        for (auto a = batch; a != answered.end(); ++a) Queue(static_cast<size_t>(a - answered.begin()));
        // A resynchronising query sent ahead of the request settles the requests given up on before it only when
        // its answer comes: without it, the reply to this request may pass for a reply owed to one of them.
        const bool settled = own == answered.end() || own == batch || std::prev(own)->request.opcode == opcode_ ||
                             EffectOf(std::prev(own)->record) == Effect::kTaken;
        const size_t ownIndex = static_cast<size_t>(own - answered.begin());

        while (!unread_.empty()) {
            const Frames frames = unread_.front();
            if (frames.kind == Frames::kClose) {
                sending_ = Sending::kLost;
                return Reply{Reply::kLost, {}};
            }
            if (frames.kind == Frames::kCutShort && unread_.size() > 1) {
                forged_ = true;
                return Reply{Reply::kNothing, {}};
            }
            unread_.pop_front();
            if (frames.kind == Frames::kRefused) return Reply{Reply::kNone, {}};
            if (frames.kind == Frames::kCutShort) {
                // The wait for the missing byte runs out: nobody knows where the next frame would start.
                sending_ = Sending::kLost;
                if (frames.answer != ownIndex) return Reply{Reply::kNone, {}};
                return Reply{Reply::kOwnOrFailure, own->record.body};
            }
            if (frames.kind != Frames::kReply || frames.answer != ownIndex) continue;
            const std::string_view body =
                (own->record.mode & ScriptedModule::kBare) == 0 ? own->record.body : std::string_view{};
            if (settled) return Reply{Reply::kOwn, body};
            // It may be taken for the reply to one of them and passed over; the receive then times out, as the
            // copies behind it come before the query's answer too and answer nothing.
            if (oneCall_) sending_ = Sending::kUnknown;
            return Reply{Reply::kOwnOrNone, body};
        }
        if (oneCall_) sending_ = Sending::kEndedForTheCall;
        return Reply{Reply::kNone, {}};
    }

private:
    // Frames the module sent, as a receive meets them.
    struct Frames {
        enum Kind : uint8_t {
            kReply,       // a reply the stack takes for the answer to the request it answers
            kPassedOver,  // a whole reply with the request's own opcode, which no request takes
            kUnasked,     // a reply no request was owed, which the receives that meet it pass over
            kRefused,     // a header the stack refuses: one with a wrong check word, or an argument frame behind it
            kCutShort,    // a reply whose argument frame announces more than follows
            kClose,       // the connection closed; it stays unread, as every later receive meets it
        };
        Kind kind;
        size_t answer;  // of kReply and kCutShort: its place in the module's answers
    };

    enum class Sending : uint8_t {
        kGoesOn,
        kEndedForTheCall,  // a receive of this call timed out
        kUnknown,          // whether the last receive timed out or took its reply is not known
        kLost,             // the connection closed
    };

    void Queue(size_t answer) {
        const ScriptRecord& record = module_.Answered()[answer].record;
        switch (EffectOf(record)) {
            case Effect::kTaken:
                unread_.push_back({Frames::kReply, answer});
                // An unasked reply goes out right behind one the stack takes, as if it answered that one's request
                // once more. A request that goes out after it had arrived never takes it, and one that went out
                // before is answered by the reply ahead of it, or awaits another opcode than that of the query the
                // reply ahead of it answered; if the reply ahead of it passes for a reply given up on, both come
                // before the answer to the query sent ahead of that request.
                for (size_t i = 0; i < module_.Answered()[answer].unasked.size(); ++i) {
                    unread_.push_back({Frames::kUnasked, answer});
                }
                return;
            case Effect::kCutShort:
                unread_.push_back({Frames::kCutShort, answer});
                return;
            case Effect::kPassed:
                if ((record.mode & ScriptedModule::kSilent) == 0) unread_.push_back({Frames::kPassedOver, answer});
                return;
            case Effect::kRefused:
                unread_.push_back({Frames::kRefused, answer});
                if ((record.mode & ScriptedModule::kBare) == 0) unread_.push_back({Frames::kRefused, answer});
                return;
            case Effect::kClosed:
                unread_.push_back({Frames::kClose, answer});
                return;
            case Effect::kForged:
                return;
        }
    }

    const ScriptedModule& module_;
    const uint32_t opcode_;
    const bool oneCall_;
    std::deque<Frames> unread_;
    Sending sending_ = Sending::kGoesOn;
    bool forged_ = false;
    size_t answeredBefore_ = 0;
    size_t takenBefore_ = 0;
};

}  // namespace fuzz
