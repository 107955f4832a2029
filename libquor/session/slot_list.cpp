// DriverSession::ParseSlots: the DriverSetup slot list ("slots=(1-3=mymod,105)"), or discovery without one.
#include <set>
#include <string_view>

#include "libquor/errors/library_codes.h"
#include "libquor/session/driver_session.h"
#include "libquor/session/text_utils.h"

namespace {

constexpr std::string_view kSlotsKey = "slots=";
// The key and its opening bracket precede the first item.
constexpr size_t kSlotsSkip = kSlotsKey.size() + 1;
constexpr char kListEnd = ')';
constexpr char kItemSeparator = ',';
constexpr char kModuleIdSeparator = '=';
constexpr char kRangeSeparator = '-';
constexpr int32_t kDefaultSlot = 1;

bool IsSlotInChassis(int32_t slot) {
    // Multiples of 100 stand for slot 0, the chassis itself, so 0, 100 and 200 are refused while
    // 105 passes.
    return slot % SlotRecord::kSlotsPerResource != 0;
}

}  // namespace

// Expands the slot list into records or, without one, asks each address for its modules or assumes
// the default slot in simulation. On failure the records already added stay in slots; ParseOptions
// clears them.
int32_t DriverSession::ParseSlots(std::string* driverSetup, const std::vector<std::string>& addresses,
                                  int32_t moduleType, bool simulating, bool defaultSlot,
                                  std::vector<SlotRecord>* slots) {
    const size_t keyAt = driverSetup->find(kSlotsKey);
    if (keyAt == std::string::npos) {
        if (simulating) {
            if (!defaultSlot) return codes::kMustNameSlotsWhenSimulating;
            slots->emplace_back(std::string(), moduleType, kDefaultSlot);
            return codes::kSuccess;
        }
        for (size_t index = 0; index < addresses.size(); ++index) {
            std::vector<SlotRecord> found;
            if (const int32_t status = connections_.FindModules(addresses[index], moduleType, &found); status < 0) {
                return status;
            }
            for (const SlotRecord& module : found) {
                // Slot 5 found at the second address becomes 1 * 100 + 5 = 105, so the number also
                // tells which address it belongs to.
                const int32_t slot = static_cast<int32_t>(index) * SlotRecord::kSlotsPerResource + module.slotNumber;
                slots->emplace_back(addresses[index], module.moduleType, slot);
            }
        }
        if (slots->empty()) return errorQueue_.AddError(codes::kUnableToConnect, "No slots to connect to");
        return codes::kSuccess;
    }

    const size_t closeAt = driverSetup->find(kListEnd, keyAt);
    const size_t listEnd = closeAt == std::string::npos ? driverSetup->size() : closeAt;
    // Capped at the list's end: in "slots=)" the end is 6 but the skip gives 7, and the unsigned
    // length passed to substr would wrap around.
    const size_t listStart = std::min(keyAt + kSlotsSkip, listEnd);
    // The added comma closes the last item, so the loop below needs no special case for it.
    const std::string list = driverSetup->substr(listStart, listEnd - listStart) + kItemSeparator;
    // Removes the list with its closing bracket; when there is none, everything from the key
    // onward belongs to the list.
    driverSetup->erase(keyAt, closeAt == std::string::npos ? std::string::npos : closeAt + 1 - keyAt);

    // Adds the records of one item; a refused item is queued with the text that names it.
    const auto addItem = [&](std::string_view item) -> int32_t {
        std::string moduleId;
        // The module name is cut off first, so that a dash inside it, as in "3=my-mod", is not
        // taken for a range.
        if (const size_t equals = item.find(kModuleIdSeparator); equals != std::string_view::npos) {
            moduleId = item.substr(equals + 1);
            item = item.substr(0, equals);
        }
        int32_t first = 0;
        int32_t last = 0;
        if (const size_t dash = item.find(kRangeSeparator); dash != std::string_view::npos) {
            const std::string_view low = item.substr(0, dash);
            // A range must rise and stay within one chassis: 1-3 is valid, while 3-1, 5-5 and
            // 98-102 are not (98 / 100 is 0, 102 / 100 is 1). Rising within the same hundred also
            // keeps last off a multiple of 100, so only first is tested for that.
            const bool valid = detail::ReadLeadingNumber(low, &first) &&
                               detail::ReadLeadingNumber(item.substr(dash + 1), &last) && IsSlotInChassis(first) &&
                               first < last &&
                               first / SlotRecord::kSlotsPerResource == last / SlotRecord::kSlotsPerResource;
            if (!valid) return errorQueue_.AddError(codes::kUnknownOptionValue, std::string(low));
        } else {
            if (!detail::ReadLeadingNumber(item, &first) || !IsSlotInChassis(first)) {
                return errorQueue_.AddError(codes::kUnknownOptionValue, std::string(item));
            }
            last = first;
        }
        std::string address;
        if (!simulating) {
            const size_t resource = static_cast<size_t>(first / SlotRecord::kSlotsPerResource);
            // With a single address, slot 105 gives resource 1 and is refused. A simulated session
            // skips this test, so its slots may use hundreds that no address backs.
            if (resource >= addresses.size())
                return errorQueue_.AddError(codes::kUnknownOptionValue, std::string(item));
            address = addresses[resource];
        }
        // Counted so that a range ending at the largest int32 slot number ends too.
        for (int64_t slot = first; slot <= last; ++slot) {
            slots->emplace_back(address, moduleType, static_cast<int32_t>(slot), moduleId);
        }
        return codes::kSuccess;
    };

    std::string_view rest = list;
    for (size_t comma = rest.find(kItemSeparator); comma != std::string_view::npos; comma = rest.find(kItemSeparator)) {
        if (const int32_t status = addItem(rest.substr(0, comma)); status != codes::kSuccess) return status;
        rest.remove_prefix(comma + 1);
    }

    std::set<int32_t> seen;
    for (const SlotRecord& record : *slots) {
        // Items may overlap, as in "1-3,2"; insert reports the second 2 and the whole list is
        // refused.
        if (!seen.insert(record.slotNumber).second) return errorQueue_.AddError(codes::kUnknownOptionValue, "slots");
    }
    if (simulating && !defaultSlot) {
        // One record without a module name is enough to refuse the list.
        for (const SlotRecord& record : *slots) {
            if (record.moduleId.empty()) return codes::kMustNameModuleWhenSimulating;
        }
    }
    return codes::kSuccess;
}
