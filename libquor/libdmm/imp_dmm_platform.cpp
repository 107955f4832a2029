/*
 * Asks the module for its serial number, state, internal temperature and clock, and opens or
 * closes the session's log. Serial number and state go through the link's setting exchange, while
 * temperature and clock send a command and decode the reply directly. No answer is kept between
 * calls, so each getter starts afresh. The log operations make no connection check of their own,
 * which lets them work before Initialize.
 */
#include "libquor/libdmm/imp_dmm_platform.h"

namespace {

// The state has no cache: a failed exchange answers Idle.
constexpr CachedSetting<int32_t> kState{DmmSetting::kState, Output::kCacheOnFailure};
constexpr double kNanosecondsPerSecond = 1e9;

}  // namespace

ImpDmmPlatform::ImpDmmPlatform(DriverSession& session, ImpDmmState& state)
    : SerialNumber(ReadOnlyProperty<&LibDmmPlatform::get_SerialNumber>(this)),
      State(ReadOnlyProperty<&LibDmmPlatform::get_State>(this)),
      InternalTemperature(ReadOnlyProperty<&LibDmmPlatform::get_InternalTemperature>(this)),
      link_(session, state, "ImpDmmPlatform") {}

int32_t ImpDmmPlatform::CloseLogFile() {
    return link_.Run([&] {
        link_.Trace("", "CloseLogFile");
        return link_.log().Close();
    });
}

int32_t ImpDmmPlatform::OpenLogFile(const std::string& fileName, const std::string& accessMode) {
    return link_.Run([&] {
        const int32_t opened = link_.session().OpenLog(link_.log(), fileName, accessMode);
        // Any outcome short of an error counts as opened, and its status is still returned
        // unchanged.
        if (!is_error_status(opened)) {
            link_.Trace(
                "", "OpenLogFile",
                {link_.log().FormatString("fileName", fileName), link_.log().FormatString("accessMode", accessMode)});
        }
        return opened;
    });
}

int32_t ImpDmmPlatform::get_InternalTemperature(double* val) {
    const SettingCommands& row = SettingRow(DmmSetting::kInternalTemperature);
    return link_.Query(row.name, val, [&](double& value) {
        const ImpDmmState& state = link_.state();
        const int32_t sent = send_command(*state.wire, link_.Context(), state.dmmSlot, row.get, GetRequestFormat(row));
        if (is_error_status(sent)) return sent;
        // Decodes straight into the caller's value, with no local default in between, unlike
        // get_TimeStamp.
        return receive_command(*state.wire, link_.Context(), state.dmmSlot, row.get, row.reply, value);
    });
}

int32_t ImpDmmPlatform::get_SerialNumber(std::string* val) {
    const SettingCommands& row = SettingRow(DmmSetting::kSerialNumber);
    return link_.Query(row.name, val, [&](std::string& text) {
        int32_t number = 0;
        const int32_t result = link_.ExchangeGet(row, number);
        // The module sends a number, so 4711 becomes "4711", without padding or leading zeros.
        if (!is_error_status(result)) text = std::to_string(number);
        return result;
    });
}

int32_t ImpDmmPlatform::get_State(int32_t* val) {
    // Get needs a cache to fall back on; this local one lasts for a single call, so a failed
    // exchange cannot answer an earlier state. ImpDmmMeasurement::AfterRead relies on that Idle.
    int32_t idle = kStateIdle;
    return link_.Get(kState, idle, val);
}

int32_t ImpDmmPlatform::get_TimeStamp(double* seconds) {
    return link_.Query("TimeStamp", seconds, [&](double& out) {
        const ImpDmmState& state = link_.state();
        const int32_t sent = send_command(*state.wire, link_.Context(), state.dmmSlot, kOpDmmGetTimeStamp.opcode,
                                          kOpDmmGetTimeStamp.request);
        int32_t whole = 0;
        int32_t nanoseconds = 0;
        // The reply is read even after a failed send, and Combine merges both statuses into one.
        const int32_t received = receive_command(*state.wire, link_.Context(), state.dmmSlot, kOpDmmGetTimeStamp.opcode,
                                                 kOpDmmGetTimeStamp.reply, whole, nanoseconds);
        // A reply of 12 and 500000000 gives 12.5; if nothing was decoded, both parts are still 0.
        out = static_cast<double>(whole) + static_cast<double>(nanoseconds) / kNanosecondsPerSecond;
        return DmmLink::Combine(sent, received);
    });
}
