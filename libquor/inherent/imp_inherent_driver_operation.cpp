/*
 * Serves the driver-wide settings of a session. The plain ones are driven by constant rows: a
 * getter or setter picks its row and hands it to GetText, GetSetting or PutSetting, and the row
 * gives the name for the trace and the DriverSettings field to use. The values live in the session
 * and not here, so other code that reads them, such as ErrorQueue::Report, sees a change at once.
 * Simulation goes through the session's own methods instead of a field. The work itself sits in
 * lambdas that detail::RunOperation and detail::RunGetter take, and each lambda returns the status
 * of its operation.
 */
#include "libquor/inherent/imp_inherent_driver_operation.h"

namespace {

using detail::GetterRow;
using detail::SettingRow;
using detail::TextRow;

// getter {name, needs the connection, traces its argument name}, setter, settings field
constexpr SettingRow kInterchangeCheck{{"ImpInherentCapabilityDriverOperation::get_InterchangeCheck", false, true},
                                       "ImpInherentCapabilityDriverOperation::put_InterchangeCheck",
                                       &DriverSettings::interchangeCheck};
// The getter needs no connection, so the value can be read before Initialize as well.
constexpr SettingRow kCache{{"ImpInherentCapabilityDriverOperation::get_Cache", false, true},
                            "ImpInherentCapabilityDriverOperation::put_Cache",
                            &DriverSettings::cache};
// The getter asks for a connection, while PutSetting checks none. ErrorQueue::Report reads this
// field on each success and, when it is true, asks the modules for their error counts.
constexpr SettingRow kQueryInstrumentStatus{
    {"ImpInherentCapabilityDriverOperation::get_QueryInstrumentStatus", true, false},
    "ImpInherentCapabilityDriverOperation::put_QueryInstrumentStatus",
    &DriverSettings::queryInstrStatus};
constexpr SettingRow kRangeCheck{{"ImpInherentCapabilityDriverOperation::get_RangeCheck", false, true},
                                 "ImpInherentCapabilityDriverOperation::put_RangeCheck",
                                 &DriverSettings::rangeCheck};
constexpr SettingRow kRecordCoercions{{"ImpInherentCapabilityDriverOperation::get_RecordCoercions", false, true},
                                      "ImpInherentCapabilityDriverOperation::put_RecordCoercions",
                                      &DriverSettings::recordCoercions};

constexpr TextRow kDriverSetup{{"ImpInherentCapabilityDriverOperation::get_DriverSetup", true, false},
                               &DriverSettings::driverSetup};
constexpr TextRow kIoResourceDescriptor{{"ImpInherentCapabilityDriverOperation::get_IoResourceDescriptor", true, false},
                                        &DriverSettings::resourceName};
// No field stands behind the logical name: the null pointer makes GetText answer with an empty
// string.
constexpr TextRow kLogicalName{{"ImpInherentCapabilityDriverOperation::get_LogicalName", false, false}, nullptr};

// This is a bare getter row, because the value comes from IsSimulating and is changed by
// SetSimulate, not by a store to a field.
constexpr GetterRow kGetSimulate{"ImpInherentCapabilityDriverOperation::get_Simulate", true, false};
constexpr const char* kPutSimulate = "ImpInherentCapabilityDriverOperation::put_Simulate";
constexpr GetterRow kGetNextCoercionRecord{"ImpInherentCapabilityDriverOperation::GetNextCoercionRecord", false, false};
constexpr GetterRow kGetNextInterchangeWarning{"ImpInherentCapabilityDriverOperation::GetNextInterchangeWarning", false,
                                               false};
constexpr const char* kClearInterchangeWarnings = "ImpInherentCapabilityDriverOperation::ClearInterchangeWarnings";
constexpr const char* kInvalidateAllAttributes = "ImpInherentCapabilityDriverOperation::InvalidateAllAttributes";
constexpr const char* kResetInterchangeCheck = "ImpInherentCapabilityDriverOperation::ResetInterchangeCheck";

// No coercion records or interchange warnings are kept: the next one is always empty.
int32_t NoRecord(std::string* out) {
    // Whatever the caller's string held is cleared, so a caller that reads records until one is
    // empty stops after the first call.
    out->clear();
    return codes::kSuccess;
}

using Self = LibInherentCapabilityDriverOperation;

}  // namespace

// Each property is bound to this object and to the matching get_ method, or get_ and put_ pair, of
// the interface class. Using a property therefore takes the same path as calling these methods,
// trace and status included.
ImpInherentCapabilityDriverOperation::ImpInherentCapabilityDriverOperation(DriverSession& session, State& state)
    : DriverSetup(ReadOnlyProperty<&Self::get_DriverSetup>(this)),
      IoResourceDescriptor(ReadOnlyProperty<&Self::get_IoResourceDescriptor>(this)),
      LogicalName(ReadOnlyProperty<&Self::get_LogicalName>(this)),
      InterchangeCheck(ReadWriteProperty<&Self::get_InterchangeCheck, &Self::put_InterchangeCheck>(this)),
      Cache(ReadWriteProperty<&Self::get_Cache, &Self::put_Cache>(this)),
      QueryInstrumentStatus(
          ReadWriteProperty<&Self::get_QueryInstrumentStatus, &Self::put_QueryInstrumentStatus>(this)),
      RangeCheck(ReadWriteProperty<&Self::get_RangeCheck, &Self::put_RangeCheck>(this)),
      RecordCoercions(ReadWriteProperty<&Self::get_RecordCoercions, &Self::put_RecordCoercions>(this)),
      Simulate(ReadWriteProperty<&Self::get_Simulate, &Self::put_Simulate>(this)),
      session_(session),
      state_(state) {}

// Shared frame of the operations without arguments: it traces the name, runs act and returns
// success. act has no status of its own, so it can fail only by throwing, and no connection is
// asked for. Of the callers here, only ResetInterchangeCheck passes an act that changes a setting.
template <typename Act>
int32_t ImpInherentCapabilityDriverOperation::Run(const char* operation, Act&& act) {
    return detail::RunOperation(session_, [&] {
        session_.GetLogFile().Trace(operation);
        act();
        return codes::kSuccess;
    });
}

int32_t ImpInherentCapabilityDriverOperation::GetText(const TextRow& row, std::string* val) {
    // The lambda writes through the pointer RunGetter hands it, so the caller's string stays
    // untouched when RunGetter returns without calling it. The text is copied, and later changes
    // of the settings do not reach it.
    return detail::RunGetter(session_, state_, row.get, val, [&](std::string* out) {
        *out = row.field != nullptr ? session_.GetSettings().*row.field : std::string();
        return codes::kSuccess;
    });
}

int32_t ImpInherentCapabilityDriverOperation::GetSetting(const SettingRow& row, bool* val) {
    return detail::RunGetter(session_, state_, row.get, val, [&](bool* out) {
        *out = session_.GetSettings().*row.field;
        return codes::kSuccess;
    });
}

int32_t ImpInherentCapabilityDriverOperation::PutSetting(const SettingRow& row, bool val) {
    return detail::RunOperation(session_, [&] {
        LogFile& log = session_.GetLogFile();
        // Traced ahead of the store, so the log names the call and its value before the setting
        // changes.
        log.Trace(row.put, {log.FormatBool(detail::kValueName, val)});
        // row.field groups before .*, so this selects the member the row names; with kCache it is
        // the same as GetSettings().cache = val.
        session_.GetSettings().*row.field = val;
        return codes::kSuccess;
    });
}

// Nothing has to be cleared, as no warnings are kept; the call is still traced and ends in
// success.
int32_t ImpInherentCapabilityDriverOperation::ClearInterchangeWarnings() {
    return Run(kClearInterchangeWarnings, [] {});
}

int32_t ImpInherentCapabilityDriverOperation::GetNextCoercionRecord(std::string* val) {
    return detail::RunGetter(session_, state_, kGetNextCoercionRecord, val, NoRecord);
}

int32_t ImpInherentCapabilityDriverOperation::GetNextInterchangeWarning(std::string* val) {
    return detail::RunGetter(session_, state_, kGetNextInterchangeWarning, val, NoRecord);
}

// Only traces the call and returns success; the cache setting keeps its value.
int32_t ImpInherentCapabilityDriverOperation::InvalidateAllAttributes() {
    return Run(kInvalidateAllAttributes, [] {});
}

int32_t ImpInherentCapabilityDriverOperation::ResetInterchangeCheck() {
    return Run(kResetInterchangeCheck, [&] { session_.GetSettings().interchangeCheck = false; });
}

int32_t ImpInherentCapabilityDriverOperation::get_DriverSetup(std::string* val) {
    return GetText(kDriverSetup, val);
}

int32_t ImpInherentCapabilityDriverOperation::get_IoResourceDescriptor(std::string* val) {
    return GetText(kIoResourceDescriptor, val);
}

int32_t ImpInherentCapabilityDriverOperation::get_LogicalName(std::string* val) {
    return GetText(kLogicalName, val);
}

int32_t ImpInherentCapabilityDriverOperation::get_InterchangeCheck(bool* val) {
    return GetSetting(kInterchangeCheck, val);
}

int32_t ImpInherentCapabilityDriverOperation::put_InterchangeCheck(bool val) {
    return PutSetting(kInterchangeCheck, val);
}

int32_t ImpInherentCapabilityDriverOperation::get_Cache(bool* val) {
    return GetSetting(kCache, val);
}

int32_t ImpInherentCapabilityDriverOperation::put_Cache(bool val) {
    return PutSetting(kCache, val);
}

int32_t ImpInherentCapabilityDriverOperation::get_QueryInstrumentStatus(bool* val) {
    return GetSetting(kQueryInstrumentStatus, val);
}

int32_t ImpInherentCapabilityDriverOperation::put_QueryInstrumentStatus(bool val) {
    return PutSetting(kQueryInstrumentStatus, val);
}

int32_t ImpInherentCapabilityDriverOperation::get_RangeCheck(bool* val) {
    return GetSetting(kRangeCheck, val);
}

int32_t ImpInherentCapabilityDriverOperation::put_RangeCheck(bool val) {
    return PutSetting(kRangeCheck, val);
}

int32_t ImpInherentCapabilityDriverOperation::get_RecordCoercions(bool* val) {
    return GetSetting(kRecordCoercions, val);
}

int32_t ImpInherentCapabilityDriverOperation::put_RecordCoercions(bool val) {
    return PutSetting(kRecordCoercions, val);
}

int32_t ImpInherentCapabilityDriverOperation::get_Simulate(bool* val) {
    // This is the session's present state, which can differ from the one ImpInherent stored
    // through SetSimulatingAtInitialize.
    return detail::RunGetter(session_, state_, kGetSimulate, val, [&](bool* out) {
        *out = session_.IsSimulating();
        return codes::kSuccess;
    });
}

int32_t ImpInherentCapabilityDriverOperation::put_Simulate(bool val) {
    return detail::RunOperation(session_, [&] {
        LogFile& log = session_.GetLogFile();
        // The trace comes before the connection check, so a refused call stands in the log too.
        log.Trace(kPutSimulate, {log.FormatBool(detail::kValueName, val)});
        const int32_t connected = state_.CheckConnected();
        if (connected < 0) return connected;
        // SetSimulate has a status of its own, which becomes the status of the operation.
        // ImpInherent::Close asks for false itself when the session was initialized live, so a
        // caller need not turn simulation off before closing.
        return session_.SetSimulate(val);
    });
}
