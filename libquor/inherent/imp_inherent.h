// The generic instrument object: owns the driver session and runs the inherent life cycle (Initialize,
// Close, Initialized) for any module kind. An instrument library derives from it, supplies the open and
// close hooks and hands over its shared State right after construction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libquor/inherent/lib_inherent.h"
#include "libquor/session/driver_session.h"
#include "libquor/session/slot_record.h"
#include "libquor/session/state.h"

class ImpInherent : public LibInherent {
public:
    // Uses the given session, or creates and owns one when it is null; a session that cannot be made throws
    // QUORException 0x80047056.
    explicit ImpInherent(DriverSession* session = nullptr);
    ImpInherent(const ImpInherent&) = delete;
    ImpInherent& operator=(const ImpInherent&) = delete;
    ~ImpInherent() override;

    // Refused with 0x8004701D when not initialized. Closes the logs the DriverSetup of Initialize opened.
    int32_t Close() override;
    int32_t Initialize(const std::string& resourceName, bool idQuery, bool reset) override;
    // Parses the option text, connects the slots and opens the instrument; any failure closes it again, with the
    // logs its DriverSetup opened. A second Initialize is refused with 0x80047061 and leaves the working
    // connection and its queued errors alone.
    int32_t Initialize(const std::string& resourceName, bool idQuery, bool reset,
                       const std::string& optionString) override;
    int32_t get_Initialized(bool* val) override;

    DriverSession& GetSession() { return session_; }

protected:
    [[nodiscard]] virtual int32_t ConnectSlots();
    // Runs once the connections stand; the state already counts as connected.
    [[nodiscard]] virtual int32_t OpenInstrument(bool reset) = 0;
    [[nodiscard]] virtual int32_t CloseInstrument() = 0;

    void SetState(State& state) { state_ = &state; }
    State& GetState() { return *state_; }

private:
    // Initialize once the state is found not connected: 0 or the first failure, after which the instrument is
    // closed again.
    [[nodiscard]] int32_t Open(const std::string& resourceName, bool reset, const std::string& optionString);

    std::unique_ptr<DriverSession> ownSession_;  // set when the constructor created the session
    DriverSession& session_;
    State* state_ = nullptr;  // not owned
    std::vector<SlotRecord> slots_;
};
