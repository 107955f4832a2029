// One chassis slot the driver talks to.
#pragma once

#include <cstdint>
#include <string>

#include "libquor/session/module_type.h"

struct SlotRecord {
    // Slot numbers are 100 x resource index + slot in the chassis; the remainder is the channel id.
    static constexpr int32_t kSlotsPerResource = 100;

    SlotRecord() = default;
    SlotRecord(std::string ipAddressIn, int32_t moduleTypeIn, int32_t slotNumberIn, std::string moduleIdIn = {})
        : ipAddress(std::move(ipAddressIn)),
          moduleType(moduleTypeIn),
          slotNumber(slotNumberIn),
          moduleId(std::move(moduleIdIn)) {}

    // The record of the chassis itself (slot 0), added once per address when connecting.
    static SlotRecord Instrument(std::string ipAddress) {
        SlotRecord record(std::move(ipAddress), kModuleTypeInstrument, 0);
        record.instrumentRecord = true;
        return record;
    }

    bool IsInstrumentRecord() const { return instrumentRecord; }
    int32_t ChannelId() const { return slotNumber % kSlotsPerResource; }
    int32_t ResourceIndex() const { return slotNumber / kSlotsPerResource; }

    friend bool operator==(const SlotRecord&, const SlotRecord&) = default;

    std::string ipAddress;  // empty when simulating
    int32_t moduleType = kModuleTypeUnset;
    int32_t slotNumber = -1;
    std::string moduleId;  // the module name given in the slot list, or empty
    bool instrumentRecord = false;
};
