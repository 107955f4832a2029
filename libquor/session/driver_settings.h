// The settings record of a driver session: what Initialize and the option text decided.
#pragma once

#include <cstdint>
#include <string>

struct DriverSettings {
    DriverSettings() { Reset(); }

    // The values of a session that has not been initialized (also after Close).
    void Reset();

    bool cache;
    std::string driverSetup;  // as the option parser saw it: lower case, spaces removed
    std::string resourceName;
    bool interchangeCheck;
    bool queryInstrStatus;
    bool rangeCheck;
    bool recordCoercions;
    bool simulate;  // the simulate option given at Initialize
    bool reset;
    bool idQuery;
    int32_t singleSlot;  // the slot number when exactly one slot was configured, else kNoSingleSlot
    bool individualRelayMode;
    int32_t moduleType;  // ModuleType of the driver that parsed the options

    static constexpr int32_t kNoSingleSlot = -1;
};
