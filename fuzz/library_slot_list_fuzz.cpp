// Resource names and slot lists of the instrument library: DriverSession::ParseResourceList and
// DriverSession::ParseSlots. Input: one flag byte (bit 0 simulating, bit 1 default slot), the resource names up
// to a line feed, then the DriverSetup text.
//
// Without "slots=" and without simulation the parser asks every chassis named for its modules over the
// network; such a text is not parsed here.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "libquor/session/driver_session.h"
#include "libquor/session/module_type.h"

namespace {

constexpr uint8_t kSimulating = 0x01;
constexpr uint8_t kDefaultSlot = 0x02;

DriverSession& Session() {
    static DriverSession session;
    return session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    const bool simulating = (flags & kSimulating) != 0;
    const auto [resources, driverSetupText] = fuzz::SplitAt(fuzz::Text(data + 1, size - 1), '\n');

    const std::vector<std::string> addresses = DriverSession::ParseResourceList(std::string(resources));
    std::string driverSetup(driverSetupText);
    if (!simulating && driverSetup.find("slots=") == std::string::npos) return 0;

    DriverSession& session = Session();
    std::vector<SlotRecord> slots;
    const int32_t status =
        session.ParseSlots(&driverSetup, addresses, kModuleTypeDmm, simulating, (flags & kDefaultSlot) != 0, &slots);
    if (status == 0) {
        // Every slot is in a chassis, once, on the address of its resource.
        std::set<int32_t> seen;
        for (const SlotRecord& slot : slots) {
            if (slot.ChannelId() == 0 || !seen.insert(slot.slotNumber).second) abort();
            if (!simulating && slot.ipAddress != addresses.at(static_cast<size_t>(slot.ResourceIndex()))) abort();
        }
    }
    session.GetErrorQueue().Clear();
    return 0;
}
