// The connection state that the DMM object shares with all its capability objects.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "libquor/session/module_type.h"
#include "libquor/session/state.h"
#include "libquor/stack/command_pair.h"

class DriverSession;

class ImpDmmState : public State {
public:
    static constexpr int32_t kNoSlot = -1;
    static constexpr double kDefaultRange = 300.0;

    int32_t GetModuleType() const override { return kModuleTypeDmm; }
    // A simulated session that names no slot uses slot 1.
    bool AllowsDefaultSlot() const override { return true; }

    // Raised after every successful reset of the module; the scan controller notices resets through it.
    int32_t resetCounter = 0;
    // Index of the DMM's slot in the connection list: its channel on every context.
    int32_t dmmSlot = kNoSlot;
    // Rebuilds the configuration directory from the module: 0, a warning, or the failure, after which the
    // directory stays empty. Reports nothing.
    [[nodiscard]] int32_t RefreshConfigurationDirectory(DriverSession& session);
    // 0 and the id of the name, or 0x80024007 with `id` untouched.
    [[nodiscard]] int32_t FindConfigurationId(const std::string& name, int32_t* id) const;

    // Configuration name (exact bytes) to the module's id, rebuilt before every lookup.
    std::map<std::string, int32_t> configurationDirectory;
    // The Range setting's cache; the measurement and frequency objects read it too.
    double range = kDefaultRange;
    // The request and reply calls of every command; tests put in their own.
    const CommandWire* wire = &kStackWire;
};
