// The session's slots and the stack contexts that reach them.
//
// The index of a record in the list is its channel index in every context, so callers address a slot by
// that index (its slot handle).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libquor/session/slot_record.h"
#include "libquor/stack/stack.h"

struct StackContext;

class DriverSession;

class ConnectionManager {
public:
    static constexpr int32_t kMaxContexts = 5;

    // Connect modes: kSkipTypeCheck leaves the records' module types alone, kRequireType refuses a slot whose
    // module reports another type, any other mode stores the reported types.
    static constexpr int32_t kStoreType = 0;
    static constexpr int32_t kSkipTypeCheck = 1;
    static constexpr int32_t kRequireType = 2;

    explicit ConnectionManager(DriverSession& session);
    ConnectionManager(const ConnectionManager&) = delete;
    ConnectionManager& operator=(const ConnectionManager&) = delete;
    ~ConnectionManager();

    // Connects the records (plus one instrument record per address) over `count` contexts. On failure the
    // manager is back to not connected.
    [[nodiscard]] int32_t Connect(const std::vector<SlotRecord>& records, int32_t mode, int32_t count);
    // Closes every slot and destroys the contexts, as a tear-down (BeginClosing); always 0.
    int32_t Disconnect();

    // One call into the library, outermost first: it begins a call on every context, in which a connection that
    // gave up waiting in an earlier call is waited on once more. Nested calls belong to the outermost.
    class Call {
    public:
        explicit Call(ConnectionManager& connections);
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        ~Call() { --connections_.callDepth_; }

    private:
        ConnectionManager& connections_;
    };
    // The tear-down of the connections begins: its requests go out on every connection that can still frame one,
    // a lost one included; no wait on a connection that gave up or is lost, and one network time-out for all the
    // replies of the others.
    void BeginClosing();

    StackContext* GetContext(int32_t index) const;
    std::vector<int32_t> FindSlots(int32_t moduleType) const;
    // Opens every slot; the last failure wins.
    [[nodiscard]] int32_t OpenSlots(const std::vector<int32_t>& handles);

    [[nodiscard]] int32_t SetTimeout(int32_t seconds, int32_t nanoseconds);
    [[nodiscard]] int32_t GetTimeout(int32_t* seconds, int32_t* nanoseconds) const;
    [[nodiscard]] int32_t SetSimulate(bool simulate);

    // Discovery: asks the chassis at the address for the module type of each channel id until one reports
    // the end of the populated slots.
    [[nodiscard]] int32_t ProbeAddress(const std::string& ipAddress, std::vector<SlotRecord>* records);
    // The discovered modules of one type (kModuleTypeEndOfSlots: every typed module).
    [[nodiscard]] int32_t FindModules(const std::string& ipAddress, int32_t moduleType,
                                      std::vector<SlotRecord>* records);
    [[nodiscard]] int32_t ListPopulatedSlots(const std::string& ipAddress, std::vector<int32_t>* indexes,
                                             std::vector<bool>* flags);
    std::vector<std::string> DescribeSlots(const std::string& ipAddress);

    bool IsSimulating() const;
    int32_t SlotCount() const { return static_cast<int32_t>(slots_.size()); }
    int32_t FindSlotIndex(int32_t slotNumber) const;
    std::vector<int32_t> FindTypedSlots() const;
    SlotRecord GetSlot(int32_t index) const;
    SlotRecord GetSlotByNumber(int32_t slotNumber) const;
    std::string GetModuleId(int32_t index) const;
    std::string ChannelPrefix(int32_t index, int32_t flag) const;
    int32_t FindInstrumentRecord(int32_t index) const;
    int32_t FindPreviousSlot(int32_t index) const;
    void DebugPrintSlots();

    // How long discovery waits for each slot's answer; silence ends the discovery without an error.
    void SetDiscoveryTimeout(StackTimeout timeout) { discoveryTimeout_ = timeout; }
    // The timeout every context gets when Connect makes it (25 s unless changed), which bounds every wait of the
    // session's exchanges from the first on.
    void SetConnectTimeout(StackTimeout timeout) { connectTimeout_ = timeout; }

private:
    DriverSession& session_;
    std::vector<SlotRecord> slots_;
    std::vector<StackContext*> contexts_;
    StackTimeout discoveryTimeout_{5, 0};
    StackTimeout connectTimeout_ = kDefaultStackTimeout;
    int32_t callDepth_ = 0;
};
