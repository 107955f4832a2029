// What the DMM module reports about itself (state, serial number, internal temperature, clock) and the
// session's log file, which a user may open and close at any time, also before Initialize.
#pragma once

#include <cstdint>
#include <string>

#include "libquor/inherent/property_entry.h"
#include "libquor/libdmm/cached_setting.h"
#include "libquor/libdmm/imp_dmm_state.h"
#include "libquor/libdmm/lib_dmm_capabilities.h"
#include "libquor/session/driver_session.h"

class ImpDmmPlatform : public LibDmmPlatform {
public:
    // QUORDmmStateEnum.
    static constexpr int32_t kStateIdle = 1000;
    static constexpr int32_t kStateWaitingForTrigger = 1001;
    static constexpr int32_t kStateSampling = 1002;
    static constexpr int32_t kStateSelfTestInProgress = 1003;

    ImpDmmPlatform(DriverSession& session, ImpDmmState& state);

    // Its trace line is the last line of the log.
    int32_t CloseLogFile() override;
    // Its trace line, written only when the log opened, is the first line of the new log.
    int32_t OpenLogFile(const std::string& fileName, const std::string& accessMode) override;
    // No reply is read after a failed send; the value stays as the caller had it when nothing was decoded.
    int32_t get_InternalTemperature(double* val) override;
    // Replaced by the number in decimal on success only.
    int32_t get_SerialNumber(std::string* val) override;
    // Idle unless the module answered otherwise with success.
    int32_t get_State(int32_t* val) override;

    // The module's clock in seconds; 0.0 when nothing was decoded.
    int32_t get_TimeStamp(double* seconds);

    PropertyEntry<LibDmmPlatform, std::string> SerialNumber;
    PropertyEntry<LibDmmPlatform, int32_t> State;
    PropertyEntry<LibDmmPlatform, double> InternalTemperature;

private:
    DmmLink link_;
};
