/*
 * Turns slot records into stack contexts and takes them down again. Connect expands the records
 * into one slot list, opens every context over that same list and can then ask each slot for its
 * module type; Disconnect undoes all of it. Commands run as pairs, a send and later a receive of
 * the same operation on the same context and channel. The lookup methods only read the slot list,
 * which changes just in Connect and Disconnect, so an index they return holds until one of those
 * runs. Discovery stands apart: it builds a temporary context for one chassis and leaves the
 * session's slots and contexts alone.
 */
#include "libquor/session/connection_manager.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "libquor/buffers/received_text.h"
#include "libquor/errors/library_codes.h"
#include "libquor/errors/status_tables.h"
#include "libquor/session/address_list.h"
#include "libquor/session/driver_session.h"
#include "libquor/session/system_commands.h"
#include "libquor/session/text_utils.h"

namespace {

// Address entry texts must stay below this length.
constexpr size_t kMaxEntryText = 128;
// The ids run from 0 to 254.
constexpr int32_t kChannelIds = 255;
// Means "no such slot" as an index, and also fills the slot number of the placeholder from
// GetSlotByNumber.
constexpr int32_t kNoIndex = -1;
// A LogFile starts at level 1, so the slot list reaches the log only once its level is raised to 3
// or more.
constexpr int32_t kDebugPrintLevel = 3;
constexpr const char* kNotPopulated = "NOT POPULATED";

// Address, port and channel id separated by single blanks; for address A, port P and id 3 the text
// is "A P 3".
std::string EntryText(const std::string& ipAddress, int32_t channelId) {
    return ipAddress + " " + IntToString(kDefaultStackPort) + " " + IntToString(channelId);
}

// A context over every channel id of one chassis, destroyed when the discovery ends.
class ChassisContext {
public:
    // One entry for every channel id, in id order, so the channel index is the id.
    explicit ChassisContext(const std::string& ipAddress) {
        for (int32_t id = 0; id < kChannelIds; ++id) requests_.Add(EntryText(ipAddress, id));
        // Created without flags, so discovery does not follow the session's simulate setting.
        created_ = create_stack_context(&context_, 0, requests_.Head(), successes_.Head(), failures_.Head());
    }
    // A copy would destroy the same context a second time.
    ChassisContext(const ChassisContext&) = delete;
    ChassisContext& operator=(const ChassisContext&) = delete;
    // The body runs before the members are destroyed, so the context is gone before the address
    // lists it was made from are freed.
    ~ChassisContext() {
        if (context_ != nullptr) destroy_stack_context(context_);
    }

    // Callers check this before they use Get(); the discovery methods take any value other than 0
    // as a failure.
    int32_t Created() const { return created_; }
    StackContext* Get() const { return context_; }
    detail::AddressList& Successes() { return successes_; }
    detail::AddressList& Failures() { return failures_; }

private:
    detail::AddressList requests_;
    detail::AddressList successes_;
    detail::AddressList failures_;
    StackContext* context_ = nullptr;
    int32_t created_ = 0;
};

}  // namespace

// The socket start-up here is paired with the cleanup in the destructor.
ConnectionManager::ConnectionManager(DriverSession& session) : session_(session) {
    static_cast<void>(socket_startup());
}

// Disconnect still exchanges close commands, so it has to finish before the socket cleanup.
ConnectionManager::~ConnectionManager() {
    Disconnect();
    socket_cleanup();
}

// One result runs through all the stages: once it is negative the later stages are skipped, and
// the single check at the end undoes whatever was built so far.
int32_t ConnectionManager::Connect(const std::vector<SlotRecord>& records, int32_t mode, int32_t count) {
    // Contexts of an earlier connection would otherwise be lost with their sockets.
    if (!contexts_.empty() || !slots_.empty()) Disconnect();
    ErrorQueue& errors = session_.GetErrorQueue();
    int32_t result = codes::kSuccess;
    if (records.empty()) result = errors.AddError(codes::kIoError, "No slots specified");

    // Addresses are compared as text, so two spellings of one chassis count as two and get an
    // instrument record each.
    std::set<std::string> addresses;
    for (const SlotRecord& record : records) {
        if (result < 0) break;
        // A slot-zero record is not stored as given. One of instrument type is covered by the
        // record added below for its address; one of another type is refused.
        if (record.slotNumber != 0) {
            slots_.push_back(record);
        } else if (record.moduleType != kModuleTypeInstrument) {
            result = codes::kCannotConnectSlotZero;
        }
        // The instrument record follows the first record of its address, and that position fixes
        // the channel indexes. Records A/3, A/5, B/2 become A/3, A instrument, A/5, B/2, B
        // instrument, with indexes 0 to 4.
        if (addresses.insert(record.ipAddress).second) slots_.push_back(SlotRecord::Instrument(record.ipAddress));
    }

    // The count is checked only further down, so it is clamped here to keep a negative or huge
    // value from sizing the vector.
    const int32_t listCount = std::clamp(count, 0, kMaxContexts);
    std::vector<detail::AddressList> requests(static_cast<size_t>(listCount));
    if (result >= 0) {
        for (const SlotRecord& slot : slots_) {
            const std::string text = EntryText(slot.ipAddress, slot.ChannelId());
            if (text.size() >= kMaxEntryText) {
                result = codes::kAddressTooLong;
                break;
            }
            // Every context has a request list of its own, filled with the same texts in the same
            // order, so an index means the same slot in all of them.
            for (detail::AddressList& list : requests) list.Add(text);
        }
    }

    // The entries start as null so that Disconnect can tell contexts that were never created. A
    // count outside 1 to 5 replaces an error found earlier.
    if (count >= 1 && count <= kMaxContexts) {
        contexts_.assign(static_cast<size_t>(count), nullptr);
    } else {
        result = codes::kNullPointer;
    }

    if (result >= 0) {
        // STACK_NO_CONNECT is decided here for the life of the contexts; SetSimulate later
        // switches STACK_SIMULATE alone.
        const int32_t flags = session_.GetSettings().simulate ? STACK_NO_CONNECT | STACK_SIMULATE | STACK_SKIP_UNMATCHED
                                                              : STACK_SKIP_UNMATCHED;
        // The loop tries every context even after a failure and overwrites the result each time.
        // If the second of three fails and the third returns 0, this still holds the second's
        // error.
        int32_t firstFailure = codes::kSuccess;
        for (size_t i = 0; i < contexts_.size(); ++i) {
            detail::AddressList successes;
            detail::AddressList failures;
            result = create_stack_context(&contexts_[i], flags, requests[i].Head(), successes.Head(), failures.Head());
            // Each failed entry goes into the error queue with its channel index, and the code
            // from the queue replaces the one from the creation.
            for (const detail::AddressEntry& failed : failures.Entries()) {
                result =
                    errors.AddError(codes::kUnableToConnect, GetErrorText(failed.result), IntToString(failed.index));
            }
            if (result < 0 && firstFailure == codes::kSuccess) firstFailure = result;
        }
        if (firstFailure < 0) result = firstFailure;
    }

    // Has to come before the type query below, which would otherwise wait with a timeout that was
    // not set here.
    if (result >= 0) static_cast<void>(SetTimeout(connectTimeout_.seconds, connectTimeout_.nanoseconds));

    // The first context is enough for this check, since all contexts reach the same slots.
    if (result >= 0 && !session_.IsSimulating() && mode != kSkipTypeCheck) {
        StackContext* context = GetContext(0);
        for (size_t j = 0; j < slots_.size() && result >= 0; ++j) {
            const int32_t channel = static_cast<int32_t>(j);
            result = detail::SendCommand(context, channel, kOpGetModuleType);
            if (result < 0) break;
            int32_t reported = kModuleTypeUnset;
            result = detail::ReceiveCommand(context, channel, kOpGetModuleType, reported);
            if (result < 0) break;
            // A positive status from the receive is not an error and must not become the result of
            // Connect.
            result = codes::kSuccess;
            if (mode == kRequireType && reported != slots_[j].moduleType) {
                result = codes::kModuleNotAtSlot;
            } else {
                slots_[j].moduleType = reported;
            }
        }
    }

    // Also clears the slot list, so a failed Connect leaves no indexes behind.
    if (result < 0) Disconnect();
    return result;
}

// Only the step from depth 0 to 1 begins a call on the contexts. A nested Call finds the depth at
// 1 or more and just counts, and each destructor takes its own step back.
ConnectionManager::Call::Call(ConnectionManager& connections) : connections_(connections) {
    if (connections_.callDepth_++ > 0) return;
    for (StackContext* context : connections_.contexts_) begin_stack_call(context);
}

// The contexts stay allocated and listed afterwards; Disconnect is what destroys them.
void ConnectionManager::BeginClosing() {
    for (StackContext* context : contexts_) begin_stack_close(context);
}

// Can be repeated: with both lists empty the loops do nothing, so the destructor may run it after
// an explicit call. Send and receive results are dropped, so a slot that fails to close does not
// stop the rest.
int32_t ConnectionManager::Disconnect() {
    BeginClosing();
    for (StackContext*& context : contexts_) {
        if (context == nullptr) continue;
        const int32_t slotCount = SlotCount();
        // Every close goes out before the first reply is awaited.
        for (int32_t channel = 0; channel < slotCount; ++channel) {
            static_cast<void>(detail::SendCommand(context, channel, kOpSlotClose));
        }
        for (int32_t channel = 0; channel < slotCount; ++channel) {
            static_cast<void>(detail::ReceiveCommand(context, channel, kOpSlotClose));
        }
        destroy_stack_context(context);
        context = nullptr;
    }
    // Cleared only after the loop, because the slot count tells it which channels to close.
    contexts_.clear();
    slots_.clear();
    return codes::kSuccess;
}

StackContext* ConnectionManager::GetContext(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(contexts_.size())) return nullptr;
    return contexts_[static_cast<size_t>(index)];
}

std::vector<int32_t> ConnectionManager::FindSlots(int32_t moduleType) const {
    std::vector<int32_t> handles;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].moduleType == moduleType) handles.push_back(static_cast<int32_t>(i));
    }
    return handles;
}

// Sends to all handles before reading a reply, so the slots can work at the same time: for handles
// 0 and 2 the order is send 0, send 2, receive 0, receive 2. A failed send does not skip its
// receive, and a receive error replaces a send error.
int32_t ConnectionManager::OpenSlots(const std::vector<int32_t>& handles) {
    StackContext* context = GetContext(0);
    int32_t result = codes::kSuccess;
    for (int32_t handle : handles) {
        if (const int32_t sent = detail::SendCommand(context, handle, kOpSlotOpen); sent != 0) result = sent;
    }
    for (int32_t handle : handles) {
        if (const int32_t status = detail::ReceiveCommand(context, handle, kOpSlotOpen); status < 0) result = status;
    }
    return result;
}

// Applies to the contexts that exist now and is not remembered: the next Connect starts again from
// connectTimeout_. Without contexts nothing is set and the result is kSuccess.
int32_t ConnectionManager::SetTimeout(int32_t seconds, int32_t nanoseconds) {
    StackTimeout timeout{seconds, nanoseconds};
    int32_t result = codes::kSuccess;
    for (StackContext* context : contexts_) result = set_stack_timeout(context, &timeout);
    return result;
}

// Reads the first context, which stands for all because SetTimeout gives each the same value.
// While not connected it reports 0 and 0 with kSuccess.
int32_t ConnectionManager::GetTimeout(int32_t* seconds, int32_t* nanoseconds) const {
    if (seconds == nullptr || nanoseconds == nullptr) return codes::kNullPointer;
    StackTimeout timeout{0, 0};
    if (StackContext* context = GetContext(0); context != nullptr) get_stack_timeout(context, &timeout);
    *seconds = timeout.seconds;
    *nanoseconds = timeout.nanoseconds;
    return codes::kSuccess;
}

// Changes the flag on existing contexts only; the session's own simulate setting, which Connect
// reads, is left as it is.
int32_t ConnectionManager::SetSimulate(bool simulate) {
    int32_t result = codes::kSuccess;
    for (StackContext* context : contexts_) {
        result = simulate ? set_stack_flags(context, STACK_SIMULATE) : clear_stack_flags(context, STACK_SIMULATE);
    }
    return result;
}

// Appends to the records and does not clear them. When a slot fails midway, the ones found before
// it stay in the caller's vector.
int32_t ConnectionManager::ProbeAddress(const std::string& ipAddress, std::vector<SlotRecord>* records) {
    ChassisContext chassis(ipAddress);
    if (chassis.Created() != 0) return chassis.Created();
    StackTimeout timeout = discoveryTimeout_;
    static_cast<void>(set_stack_timeout(chassis.Get(), &timeout));
    int32_t result = codes::kSuccess;
    // Keeps the last connection failure, which is returned only if the loop below runs through all
    // entries; a timeout or the end marker returns kSuccess instead.
    for (const detail::AddressEntry& failed : chassis.Failures().Entries()) {
        if (failed.result != 0) result = failed.result;
    }
    // Each slot is asked only after the previous one answered; the first gap ends the discovery.
    for (const detail::AddressEntry& entry : chassis.Successes().Entries()) {
        if (const int32_t sent = detail::SendCommand(chassis.Get(), entry.index, kOpGetModuleType); sent != 0) {
            return sent;
        }
        int32_t reported = kModuleTypeUnset;
        const int32_t status = detail::ReceiveCommand(chassis.Get(), entry.index, kOpGetModuleType, reported);
        // Tested before the general error check, since a timeout here is a normal end of the
        // search.
        if (status == kStackTimeout || (status == 0 && reported == kModuleTypeEndOfSlots)) return codes::kSuccess;
        if (status != 0) return status;
        // The channel index doubles as the slot number, because the chassis context holds one
        // entry per id in id order.
        records->emplace_back(ipAddress, reported, entry.index);
    }
    return result;
}

// Probes into a local list, so a failed probe adds nothing to the caller's records.
int32_t ConnectionManager::FindModules(const std::string& ipAddress, int32_t moduleType,
                                       std::vector<SlotRecord>* records) {
    std::vector<SlotRecord> found;
    const int32_t result = ProbeAddress(ipAddress, &found);
    if (result < 0) return result;
    for (SlotRecord& record : found) {
        // The end marker can serve as the wildcard because ProbeAddress stops at it and never
        // records it as a type. The wildcard keeps types above 0 only.
        const bool wanted =
            moduleType == kModuleTypeEndOfSlots ? record.moduleType > 0 : record.moduleType == moduleType;
        if (wanted) records->push_back(std::move(record));
    }
    return result;
}

// The two vectors run in parallel, and the flag at position i belongs to channel indexes[i], not
// to channel i. If channel 1 is not supported, the lists start with channels 0 and 2. An error
// midway leaves the entries gathered so far.
int32_t ConnectionManager::ListPopulatedSlots(const std::string& ipAddress, std::vector<int32_t>* indexes,
                                              std::vector<bool>* flags) {
    indexes->clear();
    flags->clear();
    ChassisContext chassis(ipAddress);
    if (chassis.Created() != 0) return chassis.Created();
    StackTimeout timeout = discoveryTimeout_;
    const int32_t timeoutResult = set_stack_timeout(chassis.Get(), &timeout);
    for (int32_t channel = 0; channel < kChannelIds; ++channel) {
        static_cast<void>(detail::SendCommand(chassis.Get(), channel, kOpIsSlotPopulated));
    }
    for (int32_t channel = 0; channel < kChannelIds; ++channel) {
        bool populated = false;
        const int32_t status = detail::ReceiveCommand(chassis.Get(), channel, kOpIsSlotPopulated, populated);
        // Has to precede the error check, so that an unsupported channel is skipped and cannot end
        // the listing.
        if (status == kStackNotSupported) continue;
        if (status < 0) return status;
        indexes->push_back(channel);
        flags->push_back(populated);
    }
    return timeoutResult;
}

// The position in the result is the channel id, since an unsupported slot gets a placeholder and
// is not left out. Another error on the name ends the list early, and a context that cannot be
// created gives an empty one.
std::vector<std::string> ConnectionManager::DescribeSlots(const std::string& ipAddress) {
    std::vector<std::string> descriptions;
    ChassisContext chassis(ipAddress);
    if (chassis.Created() != 0) return descriptions;
    StackTimeout timeout = discoveryTimeout_;
    static_cast<void>(set_stack_timeout(chassis.Get(), &timeout));
    for (int32_t channel = 0; channel < kChannelIds; ++channel) {
        static_cast<void>(detail::SendCommand(chassis.Get(), channel, kOpGetSlotName));
        static_cast<void>(detail::SendCommand(chassis.Get(), channel, kOpGetSlotIdentity));
    }
    for (int32_t channel = 0; channel < kChannelIds; ++channel) {
        // Declared inside the loop so that each round starts with null pointers, which make the
        // receive allocate, and frees its texts at the end.
        ReceivedText name;
        ReceivedText first;
        ReceivedText second;
        const int32_t status = detail::ReceiveCommand(chassis.Get(), channel, kOpGetSlotName, name);
        // Read before the name's status is judged, so both replies of a channel are taken before
        // the loop moves on.
        static_cast<void>(detail::ReceiveCommand(chassis.Get(), channel, kOpGetSlotIdentity, first, second));
        if (status == kStackNotSupported) {
            descriptions.emplace_back(kNotPopulated);
        } else if (status < 0) {
            break;
        } else if (first.Arrived() && second.Arrived()) {
            // The second identity text comes before the first: name N with identity texts X and Y
            // gives "N:Y:X".
            descriptions.push_back(name.Text() + ":" + second.Text() + ":" + first.Text());
        } else {
            descriptions.push_back(name.Text());
        }
    }
    return descriptions;
}

// The first context speaks for all; false while not connected.
bool ConnectionManager::IsSimulating() const {
    StackContext* context = GetContext(0);
    return context != nullptr && (get_stack_flags(context) & STACK_SIMULATE) != 0;
}

// Slot numbers can repeat across chassis, and the first in the list wins: with A/3 before B/3,
// number 3 gives A's index.
int32_t ConnectionManager::FindSlotIndex(int32_t slotNumber) const {
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].slotNumber == slotNumber) return static_cast<int32_t>(i);
    }
    return kNoIndex;
}

std::vector<int32_t> ConnectionManager::FindTypedSlots() const {
    std::vector<int32_t> handles;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].moduleType > 0) handles.push_back(static_cast<int32_t>(i));
    }
    return handles;
}

// Throws std::out_of_range for a bad index on either side and returns a copy, so changes to it do
// not reach the list.
SlotRecord ConnectionManager::GetSlot(int32_t index) const {
    if (index < 0) throw std::out_of_range("slot index");
    return slots_.at(static_cast<size_t>(index));
}

// An unknown number does not throw; it gives a placeholder with an empty address, an unset type
// and slot number -1.
SlotRecord ConnectionManager::GetSlotByNumber(int32_t slotNumber) const {
    const int32_t index = FindSlotIndex(slotNumber);
    return index == kNoIndex ? SlotRecord(std::string(), kModuleTypeUnset, kNoIndex) : GetSlot(index);
}

// Unlike GetSlot, a bad index gives an empty text.
std::string ConnectionManager::GetModuleId(int32_t index) const {
    if (index < 0 || index >= SlotCount()) return {};
    return slots_[static_cast<size_t>(index)].moduleId;
}

// Slot number 3 gives "3!". With a single slot configured the prefix is left out unless the flag
// is 1.
std::string ConnectionManager::ChannelPrefix(int32_t index, int32_t flag) const {
    if (session_.GetSettings().singleSlot != DriverSettings::kNoSingleSlot && flag != 1) return {};
    if (index < 0 || index >= SlotCount()) return {};
    return IntToString(slots_[static_cast<size_t>(index)].slotNumber) + "!";
}

// Works for any slot of a chassis, the instrument record included, because it searches by address
// from the start of the list.
int32_t ConnectionManager::FindInstrumentRecord(int32_t index) const {
    if (index < 0 || index >= SlotCount()) return kNoIndex;
    const std::string& address = slots_[static_cast<size_t>(index)].ipAddress;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].IsInstrumentRecord() && slots_[i].ipAddress == address) return static_cast<int32_t>(i);
    }
    return kNoIndex;
}

// Looks for exactly the next lower number on the same chassis: with slots 3 and 5 connected, slot
// 5 has no previous one. A bad index throws through GetSlot.
int32_t ConnectionManager::FindPreviousSlot(int32_t index) const {
    const SlotRecord slot = GetSlot(index);
    // Slot 1 would lead to number 0, which Connect does not accept for a module.
    if (slot.slotNumber < 2) return kNoIndex;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].ipAddress == slot.ipAddress && slots_[i].slotNumber == slot.slotNumber - 1) {
            return static_cast<int32_t>(i);
        }
    }
    return kNoIndex;
}

void ConnectionManager::DebugPrintSlots() {
    if (!session_.IsDebugPrint()) return;
    for (const SlotRecord& slot : slots_) {
        session_.GetLogFile().DebugPrint(kDebugPrintLevel, "ipAddr, slot, type, id = %s, %d, %d, %s",
                                         slot.ipAddress.c_str(), slot.slotNumber, slot.moduleType,
                                         slot.moduleId.c_str());
    }
}
