// The connection state of one instrument object, shared by the object and all its capability objects.
#pragma once

#include <cstdint>

#include "libquor/errors/inherent_codes.h"

class State {
public:
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    virtual ~State() = default;

    // 0 when connected, else 0x8004701D. Operations that need the module begin with it.
    [[nodiscard]] virtual int32_t CheckConnected() const { return connected_ ? 0 : codes::kNotConnected; }
    virtual void SetConnected(bool connected) { connected_ = connected; }
    // The ModuleType of the instrument library.
    [[nodiscard]] virtual int32_t GetModuleType() const = 0;
    // Whether the option parser may assume slot 1 when a simulated session names no slots.
    [[nodiscard]] virtual bool AllowsDefaultSlot() const { return false; }

private:
    bool connected_ = false;
};
