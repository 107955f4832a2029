/*
 * Exercises ConnectionManager against emulated chassis that give scripted answers per channel and
 * opcode and keep the requests they receive. Connect takes slot records, puts those with the same
 * address on one connection and adds an instrument record for each address; OpenSlots and the
 * lookups then work with indexes into that list, and Disconnect empties it. Requests are compared
 * as sequences of channels and opcodes, so the order of sending is checked too. The discovery
 * tests scan an address channel by channel without a Connect before it, and the lookup tests run
 * in simulation.
 */
#include "libquor/session/connection_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "emulator/module_emulator.h"
#include "emulator/system_commands.h"
#include "libquor/errors/library_codes.h"
#include "libquor/session/driver_session.h"
#include "libquor/session/system_commands.h"
#include "libquor/test_files.h"

namespace {

using emulator::Fault;
using emulator::ModuleEmulator;
using emulator::Reply;
using emulator::Value;
using ::testing::ElementsAre;
using namespace std::chrono_literals;

constexpr auto kWait = 2s;
// Short enough that a test waiting out a silent module stays quick.
constexpr StackTimeout kShortTimeout{0, 300'000'000};
constexpr int32_t kDmm = kModuleTypeDmm;
constexpr int32_t kSwitch = kModuleTypeSwitch;
// Channels may report this status without ending a scan: discovery takes it as a slot with nothing
// to tell, whereas another failure such as -5 stops the scan.
constexpr int32_t kNotSupported = static_cast<int32_t>(0xBAADF00D);

// The reply is built for the command's opcode and so has that command's result fields besides the
// status. The slot name test depends on this when it cuts the text's count off again.
Reply Status(const CommandRow& command, int32_t status) {
    return emulator::system_reply(command.opcode, status);
}
Reply ModuleType(int32_t type) {
    return {.status = 0, .values = {Value::int32(type)}};
}

// Keeps the order of arrival, so ElementsAre on the result checks the sequence and not just the
// set of commands.
std::vector<uint32_t> Opcodes(const std::vector<emulator::Request>& requests) {
    std::vector<uint32_t> opcodes;
    for (const emulator::Request& request : requests) opcodes.push_back(request.opcode);
    return opcodes;
}

std::vector<int> Channels(const std::vector<emulator::Request>& requests) {
    std::vector<int> channels;
    for (const emulator::Request& request : requests) channels.push_back(request.channel);
    return channels;
}

class ConnectionManagerTest : public ::testing::Test {
protected:
    ConnectionManager& manager() { return session.GetConnectionManager(); }
    SlotRecord Dmm(int32_t slot) { return SlotRecord(emu.host(), kDmm, slot); }

    // Every message queued so far.
    std::vector<std::string> QueuedMessages() {
        std::vector<std::string> messages;
        // ErrorQuery takes one entry out per call, and code 0 marks the empty queue. Reading the
        // messages therefore clears them, and a second call in the same test sees only newer ones.
        for (;;) {
            int32_t code = 0;
            std::string message;
            EXPECT_EQ(session.GetErrorQueue().ErrorQuery(&code, &message), 0);
            if (code == 0) return messages;
            messages.push_back(message);
        }
    }

    // Members are destroyed in reverse order, so the emulator is already gone when the session's
    // destructor runs.
    DriverSession session;
    ModuleEmulator emu{emulator::kSystemCommandRows};
};

TEST_F(ConnectionManagerTest, SlotsShareOneConnectionWithAnInstrumentRecordAfterTheirAddress) {
    // Two slots become three records: slot 3 at index 0, the instrument record at 1 and slot 4 at
    // 2. The instrument record follows the first slot of its address, not the last, so an index
    // cannot be worked out from the slot's place in the argument.
    ASSERT_EQ(manager().Connect({Dmm(3), Dmm(4)}, ConnectionManager::kSkipTypeCheck, 1), 0);
    ASSERT_EQ(manager().SlotCount(), 3);
    EXPECT_EQ(manager().GetSlot(0), Dmm(3));
    EXPECT_EQ(manager().GetSlot(1), SlotRecord::Instrument(emu.host()));
    EXPECT_EQ(manager().GetSlot(2), Dmm(4));
    // The results are indexes into the record list, not slot numbers, and can be passed straight
    // to OpenSlots.
    EXPECT_THAT(manager().FindSlots(kDmm), ElementsAre(0, 2));
    int32_t seconds = 0;
    // Starts at -1 so that the 0 expected below must have been written by GetTimeout.
    int32_t nanoseconds = -1;
    ASSERT_EQ(manager().GetTimeout(&seconds, &nanoseconds), 0);
    EXPECT_EQ(seconds, 25);
    EXPECT_EQ(nanoseconds, 0);

    emu.answer(3, kOpSlotOpen.opcode, Status(kOpSlotOpen, 0));
    emu.answer(4, kOpSlotOpen.opcode, Status(kOpSlotOpen, 0));
    EXPECT_EQ(manager().OpenSlots(manager().FindSlots(kDmm)), 0);
    const std::vector<emulator::Request> requests = emu.requests();
    EXPECT_THAT(Channels(requests), ElementsAre(3, 4));
    for (const emulator::Request& request : requests) {
        // Both requests came in on the emulator's first connection, which shows that the two slots
        // share it.
        EXPECT_EQ(request.connection, 0);
        EXPECT_TRUE(request.check_ok);
    }
}

TEST_F(ConnectionManagerTest, SlotNumbersAboveOneHundredAddressTheNextResource) {
    ModuleEmulator second{emulator::kSystemCommandRows};
    second.answer(5, kOpSlotOpen.opcode, Status(kOpSlotOpen, 0));
    ASSERT_EQ(manager().Connect({Dmm(3), SlotRecord(second.host(), kDmm, 105)}, ConnectionManager::kSkipTypeCheck, 1),
              0);
    EXPECT_EQ(manager().SlotCount(), 4);
    // The records are slot 3, its instrument record, slot 105 and the instrument record of the
    // second address, so index 2 is slot 105. The hundreds pick the resource and only the rest, 5,
    // goes out as the channel.
    EXPECT_EQ(manager().OpenSlots({2}), 0);
    ASSERT_EQ(second.requests().size(), 1u);
    EXPECT_EQ(second.requests()[0].channel, 5);
    EXPECT_TRUE(emu.requests().empty());
}

TEST_F(ConnectionManagerTest, TypeCheckStoresOrRequiresTheReportedTypes) {
    emu.answer(5, kOpGetModuleType.opcode, ModuleType(kSwitch));
    emu.answer(0, kOpGetModuleType.opcode, ModuleType(kModuleTypeInstrument));
    // The record asked for a DMM but the module reports a switch. kStoreType overwrites the type
    // in the record, while kRequireType below treats the same difference as an error and drops the
    // whole connection.
    ASSERT_EQ(manager().Connect({Dmm(5)}, ConnectionManager::kStoreType, 1), 0);
    EXPECT_EQ(manager().GetSlot(0).moduleType, kSwitch);
    // Two requests for one slot, because the instrument record on channel 0 is asked for its type
    // as well.
    EXPECT_THAT(Opcodes(emu.requests()), ElementsAre(kOpGetModuleType.opcode, kOpGetModuleType.opcode));

    EXPECT_EQ(manager().Connect({Dmm(5)}, ConnectionManager::kRequireType, 1), codes::kModuleNotAtSlot);
    EXPECT_EQ(manager().SlotCount(), 0);
    EXPECT_EQ(manager().GetContext(0), nullptr);
}

TEST_F(ConnectionManagerTest, TypeCheckFailureOfAModuleDisconnects) {
    emu.answer(5, kOpGetModuleType.opcode, Status(kOpGetModuleType, -5));
    // The module's own status is handed back unchanged, and no half-made connection stays behind.
    EXPECT_EQ(manager().Connect({Dmm(5)}, ConnectionManager::kStoreType, 1), -5);
    EXPECT_EQ(manager().SlotCount(), 0);
}

TEST_F(ConnectionManagerTest, RefusedChassisQueuesEveryEntryAndDisconnects) {
    std::string host;
    {
        // The emulator lives only for this block. Its address is kept after it stops listening, so
        // connecting there is refused.
        ModuleEmulator gone;
        host = gone.host();
    }
    EXPECT_EQ(manager().Connect({SlotRecord(host, kDmm, 5)}, ConnectionManager::kSkipTypeCheck, 2),
              codes::kUnableToConnect);
    EXPECT_EQ(manager().SlotCount(), 0);
    EXPECT_EQ(manager().GetContext(0), nullptr);
    const std::string refused =
        "Driver error code 0xffff400b : Unable to connect to the specified instrument.  Error 'Remote connection was "
        "refused.'";
    // Both entries (slot and instrument record) of both contexts.
    EXPECT_THAT(QueuedMessages(), ElementsAre(refused, refused, refused, refused));
}

TEST_F(ConnectionManagerTest, RefusesRecordListsItCannotConnect) {
    // Of the refusals in this test only the empty list queues a message. The others just return
    // their code, which the empty queue at the end confirms.
    EXPECT_EQ(manager().Connect({}, ConnectionManager::kSkipTypeCheck, 1), codes::kIoError);
    EXPECT_THAT(QueuedMessages(), ElementsAre("Driver error code 0xffff401e : IO error: No slots specified."));
    EXPECT_EQ(manager().Connect({SlotRecord(emu.host(), kDmm, 0)}, ConnectionManager::kSkipTypeCheck, 1),
              codes::kCannotConnectSlotZero);
    EXPECT_EQ(manager().SlotCount(), 0);
    // Context counts of 0 and 6 are both refused, with the null pointer code and not one of their
    // own.
    for (int32_t count : {0, 6}) {
        EXPECT_EQ(manager().Connect({Dmm(5)}, ConnectionManager::kSkipTypeCheck, count), codes::kNullPointer);
        EXPECT_EQ(manager().SlotCount(), 0);
    }
    EXPECT_EQ(manager().Connect({SlotRecord(std::string(125, 'h'), kDmm, 5)}, ConnectionManager::kSkipTypeCheck, 1),
              codes::kAddressTooLong);
    EXPECT_TRUE(QueuedMessages().empty());
    // The emulator could have been reached, so its empty request list shows that bad slots and
    // counts are refused before any command is sent.
    EXPECT_TRUE(emu.requests().empty());
}

TEST_F(ConnectionManagerTest, OpenSlotsReturnsTheLastFailure) {
    ASSERT_EQ(manager().Connect({Dmm(3), Dmm(4), Dmm(6)}, ConnectionManager::kSkipTypeCheck, 1), 0);
    emu.answer(3, kOpSlotOpen.opcode, Status(kOpSlotOpen, -5));
    emu.answer(4, kOpSlotOpen.opcode, Status(kOpSlotOpen, 0));
    emu.answer(6, kOpSlotOpen.opcode, Status(kOpSlotOpen, 7));
    // Index 0 is slot 3, which fails with -5, and index 2 is slot 4, which succeeds. The failure
    // does not stop the loop, and the later success does not erase it.
    EXPECT_EQ(manager().OpenSlots({0, 2}), -5);
    emu.answer(4, kOpSlotOpen.opcode, Status(kOpSlotOpen, -9));
    // The statuses are -5, -9 and 7. The result is -9 because the last negative one wins; the
    // positive 7 is no failure, and on its own it gives 0 below.
    EXPECT_EQ(manager().OpenSlots({0, 2, 3}), -9);
    EXPECT_EQ(manager().OpenSlots({3}), 0);
}

TEST_F(ConnectionManagerTest, DisconnectSendsEveryCloseBeforeReadingAReply) {
    ASSERT_EQ(manager().Connect({Dmm(3), Dmm(4)}, ConnectionManager::kSkipTypeCheck, 1), 0);
    // Slot 3 will never answer its close, so the timeout is cut from 25 seconds to 0.3 to keep the
    // wait short.
    ASSERT_EQ(manager().SetTimeout(kShortTimeout.seconds, kShortTimeout.nanoseconds), 0);
    // Had the first reply been awaited before the next close went out, the other closes would never come.
    emu.answer(3, kOpSlotClose.opcode, {.fault = Fault{.silent = true}});
    // Returns 0 even though one reply never comes: a silent module does not make the disconnect
    // fail.
    EXPECT_EQ(manager().Disconnect(), 0);
    ASSERT_TRUE(emu.wait_for_requests(3, kWait));
    // The closes follow the record order, with the instrument record on channel 0 between the two
    // slots.
    EXPECT_THAT(Channels(emu.requests()), ElementsAre(3, 0, 4));
    EXPECT_THAT(Opcodes(emu.requests()), ElementsAre(kOpSlotClose.opcode, kOpSlotClose.opcode, kOpSlotClose.opcode));
    EXPECT_EQ(manager().SlotCount(), 0);
    EXPECT_EQ(manager().GetContext(0), nullptr);
}

// A nested library operation belongs to the call of the outermost one: once that call gave up on a connection,
// the nested one neither sends nor waits there; the next outermost call begins anew and sends again.
TEST_F(ConnectionManagerTest, NestedCallsBelongToTheOutermostCall) {
    ASSERT_EQ(manager().Connect({Dmm(3)}, ConnectionManager::kSkipTypeCheck, 1), 0);
    // Nothing comes: a budget of nothing times the receive out at once.
    ASSERT_EQ(manager().SetTimeout(0, 0), 0);
    emu.stop_answering();
    StackContext* context = manager().GetContext(0);
    {
        const ConnectionManager::Call outer(manager());
        // Sending succeeds although nobody will answer. The timeout shows only in the receive, and
        // from then on the outer call has given up on this connection.
        ASSERT_EQ(detail::SendCommand(context, 0, kOpGetModuleType), 0);
        int32_t type = 0;
        ASSERT_EQ(detail::ReceiveCommand(context, 0, kOpGetModuleType, type), kStackTimeout);
        const ConnectionManager::Call nested(manager());
        EXPECT_EQ(detail::SendCommand(context, 0, kOpGetModuleType), kStackTimeout);
    }
    // The guards of the block are gone, so this one is outermost. Created inside the block it
    // would be nested, and the send would still return kStackTimeout.
    const ConnectionManager::Call next(manager());
    EXPECT_EQ(detail::SendCommand(context, 0, kOpGetModuleType), 0);
}

TEST_F(ConnectionManagerTest, ConnectingAgainClosesTheOldConnectionFirst) {
    ASSERT_EQ(manager().Connect({Dmm(3)}, ConnectionManager::kSkipTypeCheck, 1), 0);
    emu.answer(4, kOpSlotOpen.opcode, Status(kOpSlotOpen, 0));
    ASSERT_EQ(manager().Connect({Dmm(4)}, ConnectionManager::kSkipTypeCheck, 1), 0);
    EXPECT_EQ(manager().SlotCount(), 2);
    EXPECT_EQ(manager().OpenSlots({0}), 0);
    const std::vector<emulator::Request> requests = emu.requests();
    ASSERT_EQ(requests.size(), 3u);
    // The two closes are for slot 3 and its instrument record. The new slot is opened after them,
    // on the emulator's second connection, numbered 1.
    EXPECT_THAT(Opcodes(requests), ElementsAre(kOpSlotClose.opcode, kOpSlotClose.opcode, kOpSlotOpen.opcode));
    EXPECT_EQ(requests[2].connection, 1);
    EXPECT_EQ(requests[2].channel, 4);
}

TEST_F(ConnectionManagerTest, SimulatedConnectionTalksToNobody) {
    ASSERT_EQ(session.SetSimulate(true), 0);
    session.GetSettings().simulate = true;
    ASSERT_EQ(manager().Connect({Dmm(3)}, ConnectionManager::kStoreType, 1), 0);
    EXPECT_TRUE(manager().IsSimulating());
    // A type check was asked for, but no module reports anything in simulation, so the record
    // keeps the type it was given.
    EXPECT_EQ(manager().GetSlot(0).moduleType, kDmm);
    EXPECT_EQ(manager().OpenSlots({0}), 0);
    EXPECT_EQ(manager().Disconnect(), 0);
    EXPECT_TRUE(emu.requests().empty());
}

TEST_F(ConnectionManagerTest, SimulateSwitchesEveryContext) {
    ASSERT_EQ(manager().Connect({Dmm(3)}, ConnectionManager::kSkipTypeCheck, 2), 0);
    ASSERT_EQ(manager().SetSimulate(true), 0);
    EXPECT_TRUE(manager().IsSimulating());
    // Slot 3 has no scripted answer here; the open succeeds because simulation was switched on
    // after connecting and now applies to the existing contexts.
    EXPECT_EQ(manager().OpenSlots({0}), 0);
    EXPECT_TRUE(emu.requests().empty());
    ASSERT_EQ(manager().SetSimulate(false), 0);
    EXPECT_FALSE(manager().IsSimulating());
}

TEST_F(ConnectionManagerTest, TimeoutReachesEveryContext) {
    int32_t seconds = -1;
    int32_t nanoseconds = -1;
    // Before Connect there is no context to ask, yet the call succeeds and replaces both -1 values
    // with 0.
    ASSERT_EQ(manager().GetTimeout(&seconds, &nanoseconds), 0);
    EXPECT_EQ(seconds, 0);
    EXPECT_EQ(nanoseconds, 0);
    EXPECT_EQ(manager().GetTimeout(nullptr, &nanoseconds), codes::kNullPointer);
    ASSERT_EQ(manager().Connect({Dmm(3)}, ConnectionManager::kSkipTypeCheck, 2), 0);
    ASSERT_EQ(manager().SetTimeout(1, 5), 0);
    // The timeout is read from each context directly, because GetTimeout on the manager would not
    // show that the second one had been missed.
    for (int32_t index : {0, 1}) {
        StackTimeout timeout{};
        get_stack_timeout(manager().GetContext(index), &timeout);
        EXPECT_EQ(timeout.seconds, 1);
        EXPECT_EQ(timeout.nanoseconds, 5);
    }
    // An index outside the two contexts gives null, whereas GetSlot throws for an index outside
    // its list.
    EXPECT_EQ(manager().GetContext(2), nullptr);
    EXPECT_EQ(manager().GetContext(-1), nullptr);
}

class DiscoveryTest : public ConnectionManagerTest {
protected:
    // Channels 0 to 2 hold the chassis, a DMM and a switch.
    void ScriptChassis() {
        // Channel 3 is left to each test, since its answer decides how the scan ends.
        emu.answer(0, kOpGetModuleType.opcode, ModuleType(kModuleTypeInstrument));
        emu.answer(1, kOpGetModuleType.opcode, ModuleType(kDmm));
        emu.answer(2, kOpGetModuleType.opcode, ModuleType(kSwitch));
    }

    std::vector<SlotRecord> found;
};

TEST_F(DiscoveryTest, EndsAtTheFirstSlotReportingTheEnd) {
    ScriptChassis();
    emu.answer(3, kOpGetModuleType.opcode, ModuleType(kModuleTypeEndOfSlots));
    // Slot 4 would answer as a DMM. That it is neither found nor asked shows that the scan stops
    // at slot 3.
    emu.answer(4, kOpGetModuleType.opcode, ModuleType(kDmm));
    ASSERT_EQ(manager().ProbeAddress(emu.host(), &found), 0);
    EXPECT_THAT(found, ElementsAre(SlotRecord(emu.host(), kModuleTypeInstrument, 0), SlotRecord(emu.host(), kDmm, 1),
                                   SlotRecord(emu.host(), kSwitch, 2)));
    EXPECT_THAT(Channels(emu.requests()), ElementsAre(0, 1, 2, 3));
}

TEST_F(DiscoveryTest, EndsAtSilence) {
    // Discovery has a timeout of its own. It is shortened because the test has to wait out a
    // silent channel, which counts as the end of the slots and not as an error.
    manager().SetDiscoveryTimeout(kShortTimeout);
    ScriptChassis();
    emu.answer(3, kOpGetModuleType.opcode, {.fault = Fault{.silent = true}});
    ASSERT_EQ(manager().ProbeAddress(emu.host(), &found), 0);
    EXPECT_EQ(found.size(), 3u);
}

TEST_F(DiscoveryTest, EndsAtAnError) {
    ScriptChassis();
    emu.answer(3, kOpGetModuleType.opcode, Status(kOpGetModuleType, -5));
    EXPECT_EQ(manager().ProbeAddress(emu.host(), &found), -5);
    // ProbeAddress may have added records before its error, so the list is cleared to show that
    // FindModules adds none when it fails.
    found.clear();
    EXPECT_EQ(manager().FindModules(emu.host(), kDmm, &found), -5);
    EXPECT_TRUE(found.empty());
}

TEST_F(DiscoveryTest, FindModulesKeepsOneTypeOrEveryModule) {
    ScriptChassis();
    emu.answer(3, kOpGetModuleType.opcode, ModuleType(kDmm));
    emu.answer(4, kOpGetModuleType.opcode, ModuleType(kModuleTypeEndOfSlots));
    ASSERT_EQ(manager().FindModules(emu.host(), kDmm, &found), 0);
    EXPECT_THAT(found, ElementsAre(SlotRecord(emu.host(), kDmm, 1), SlotRecord(emu.host(), kDmm, 3)));
    found.clear();
    // Given as the wanted type, kModuleTypeEndOfSlots means no filter. The three results are slots
    // 1, 2 and 3; the chassis record on channel 0 is left out.
    ASSERT_EQ(manager().FindModules(emu.host(), kModuleTypeEndOfSlots, &found), 0);
    EXPECT_EQ(found.size(), 3u);
}

TEST_F(DiscoveryTest, OptionsWithoutSlotListConnectWhatDiscoveryFinds) {
    ScriptChassis();
    emu.answer(3, kOpGetModuleType.opcode, ModuleType(kModuleTypeEndOfSlots));
    std::vector<SlotRecord> slots;
    const std::string resource = "TCPIP0::" + emu.host() + "::INSTR";
    // Without simulation and without a slot list, the chassis is asked for modules of the driver's
    // type. The DMM in slot 1 is taken and the switch in slot 2 passed over.
    ASSERT_EQ(session.ParseOptions(kDmm, resource, "Simulate=False", &slots, true), 0);
    EXPECT_THAT(slots, ElementsAre(SlotRecord(emu.host(), kDmm, 1)));

    ModuleEmulator empty{emulator::kSystemCommandRows};
    empty.answer(0, kOpGetModuleType.opcode, ModuleType(kModuleTypeEndOfSlots));
    // One chassis without modules is tolerated as long as another supplies a slot. When none does,
    // as in the call after this, the parse fails and clears the list.
    EXPECT_EQ(session.ParseOptions(kDmm, resource + ",TCPIP0::" + empty.host() + "::INSTR", "", &slots, true), 0);
    EXPECT_THAT(slots, ElementsAre(SlotRecord(emu.host(), kDmm, 1)));
    EXPECT_EQ(session.ParseOptions(kDmm, "TCPIP0::" + empty.host() + "::INSTR", "", &slots, true),
              codes::kUnableToConnect);
    EXPECT_TRUE(slots.empty());
    EXPECT_THAT(QueuedMessages(), ElementsAre("Driver error code 0xffff400b : Unable to connect to the specified "
                                              "instrument.  Error 'No slots to connect to'"));
}

TEST_F(DiscoveryTest, ListPopulatedSlotsSkipsUnsupportedChannelsAndEndsAtAnError) {
    emu.answer(1, kOpIsSlotPopulated.opcode, {.status = 0, .values = {Value::boolean(true)}});
    emu.answer(3, kOpIsSlotPopulated.opcode, {.status = 0, .values = {Value::boolean(false)}});
    std::vector<int32_t> indexes;
    std::vector<bool> flags;
    emu.answer(7, kOpIsSlotPopulated.opcode, Status(kOpIsSlotPopulated, -5));
    // The error on channel 7 ends the scan, but what was found before it is still delivered. The
    // unscripted channels in between leave no entry.
    EXPECT_EQ(manager().ListPopulatedSlots(emu.host(), &indexes, &flags), -5);
    EXPECT_THAT(indexes, ElementsAre(1, 3));
    EXPECT_THAT(flags, ElementsAre(true, false));
    emu.answer(7, kOpIsSlotPopulated.opcode, Status(kOpIsSlotPopulated, kNotSupported));
    // The lists still hold the results of the first call. Getting 1 and 3 only once shows that
    // they are started afresh and not added to.
    EXPECT_EQ(manager().ListPopulatedSlots(emu.host(), &indexes, &flags), 0);
    EXPECT_THAT(indexes, ElementsAre(1, 3));
}

TEST_F(DiscoveryTest, DescribeSlotsNamesEveryChannelUntilAnError) {
    emu.answer(1, kOpGetSlotName.opcode, {.status = 0, .values = {Value::text("DMM")}});
    emu.answer(1, kOpGetSlotIdentity.opcode, {.status = 0, .values = {Value::text("Maker"), Value::text("M1")}});
    emu.answer(2, kOpGetSlotName.opcode, {.status = 0, .values = {Value::text("Spare")}});
    emu.answer(2, kOpGetSlotIdentity.opcode, Status(kOpGetSlotIdentity, kNotSupported));
    // An empty slot may answer with its status alone.
    Reply statusOnly = Status(kOpGetSlotName, kNotSupported);
    statusOnly.fault.payload_delta = -4;  // the text's count
    emu.answer(3, kOpGetSlotName.opcode, statusOnly);
    emu.answer(4, kOpGetSlotName.opcode, Status(kOpGetSlotName, -5));
    // The position in the list is the channel number, so channels without a name need a filler
    // text. The identity comes as maker then model but is printed as name, model, maker; when it
    // is not supported, the name stands alone. The error on channel 4 ends the list without an
    // entry and is not reported to the caller.
    EXPECT_THAT(manager().DescribeSlots(emu.host()),
                ElementsAre("NOT POPULATED", "DMM:M1:Maker", "Spare", "NOT POPULATED"));
}

class SlotHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With this set before Connect, the fixed addresses need nobody listening on them.
        session.GetSettings().simulate = true;
        ASSERT_EQ(manager().Connect({SlotRecord("127.0.0.2", kDmm, 3, "dmm3"), SlotRecord("127.0.0.2", kDmm, 4),
                                     SlotRecord("127.0.0.3", kSwitch, 104)},
                                    ConnectionManager::kSkipTypeCheck, 1),
                  0);
    }
    ConnectionManager& manager() { return session.GetConnectionManager(); }

    DriverSession session;
};

TEST_F(SlotHelpersTest, FindRecordsByNumberTypeAndNeighbour) {
    // Records: slot 3, instrument record of .2, slot 4, slot 104, instrument record of .3.
    EXPECT_EQ(manager().FindSlotIndex(104), 3);
    EXPECT_EQ(manager().FindSlotIndex(5), -1);
    // The instrument records at indexes 1 and 4 are left out.
    EXPECT_THAT(manager().FindTypedSlots(), ElementsAre(0, 2, 3));
    EXPECT_EQ(manager().GetSlotByNumber(4), SlotRecord("127.0.0.2", kDmm, 4));
    // An unknown slot number gives a blank record with slot -1 and no exception, so callers have
    // to check the slot.
    EXPECT_EQ(manager().GetSlotByNumber(9), SlotRecord("", kModuleTypeUnset, -1));
    EXPECT_EQ(manager().GetModuleId(0), "dmm3");
    EXPECT_EQ(manager().GetModuleId(9), "");
    // The instrument record is found by address: for index 2 it lies before the slot, for index 3
    // after it.
    EXPECT_EQ(manager().FindInstrumentRecord(2), 1);
    EXPECT_EQ(manager().FindInstrumentRecord(3), 4);
    // Index 1 is skipped because it is an instrument record, so the slot before index 2 is index
    // 0.
    EXPECT_EQ(manager().FindPreviousSlot(2), 0);
    EXPECT_EQ(manager().FindPreviousSlot(0), -1);
    EXPECT_THROW(manager().GetSlot(5), std::out_of_range);
    EXPECT_THROW(manager().FindPreviousSlot(-1), std::out_of_range);
}

TEST_F(SlotHelpersTest, ChannelPrefixOnlyWhenSeveralSlotsOrAsked) {
    // The prefix uses the full slot number 104, not the channel 4 within its chassis. With a
    // single slot it is dropped unless the second argument is nonzero.
    EXPECT_EQ(manager().ChannelPrefix(3, 0), "104!");
    session.GetSettings().singleSlot = 3;
    EXPECT_EQ(manager().ChannelPrefix(0, 0), "");
    EXPECT_EQ(manager().ChannelPrefix(0, 1), "3!");
}

TEST(SlotDebugPrintTest, OneLinePerRecordWhenDebugPrintIsOn) {
    TempFolder folder;
    DriverSession session;
    const std::string path = folder.File("a.log");
    std::vector<SlotRecord> slots;
    ASSERT_EQ(session.ParseOptions(
                  kDmm, "", "Simulate=True, DriverSetup=DebugPrint=1, LogFile=" + path + ", LogLevel=3, Slots=(3=a)",
                  &slots, true),
              0);
    ASSERT_EQ(session.GetConnectionManager().Connect(slots, ConnectionManager::kSkipTypeCheck, 1), 0);
    session.GetConnectionManager().DebugPrintSlots();
    // The columns are address, slot, type and id. The address is empty because a simulated parse
    // supplies none, and the second line is the instrument record that Connect added.
    EXPECT_EQ(ReadFile(path), "ipAddr, slot, type, id = , 3, 2, a\nipAddr, slot, type, id = , 0, 0, \n");
}

}  // namespace
