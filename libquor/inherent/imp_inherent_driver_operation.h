// The generic IVI driver-operation properties: the session's inherent settings and the DriverSetup and
// resource texts that Initialize recorded.
#pragma once

#include <cstdint>
#include <string>

#include "libquor/inherent/lib_inherent.h"
#include "libquor/inherent/library_operation.h"
#include "libquor/inherent/property_entry.h"
#include "libquor/session/driver_session.h"
#include "libquor/session/state.h"

namespace detail {

// One inherent setting: its getter and setter and the DriverSettings field they read and write.
struct SettingRow {
    GetterRow get;
    const char* put;
    bool DriverSettings::*field;
};

// One text property and the DriverSettings field it reads (null: always empty).
struct TextRow {
    GetterRow get;
    std::string DriverSettings::*field;
};

}  // namespace detail

class ImpInherentCapabilityDriverOperation : public LibInherentCapabilityDriverOperation {
public:
    using TextProperty = PropertyEntry<LibInherentCapabilityDriverOperation, std::string>;
    using BoolProperty = PropertyEntry<LibInherentCapabilityDriverOperation, bool>;

    ImpInherentCapabilityDriverOperation(DriverSession& session, State& state);
    ImpInherentCapabilityDriverOperation(const ImpInherentCapabilityDriverOperation&) = delete;
    ImpInherentCapabilityDriverOperation& operator=(const ImpInherentCapabilityDriverOperation&) = delete;

    int32_t ClearInterchangeWarnings() override;
    int32_t GetNextCoercionRecord(std::string* val) override;
    int32_t GetNextInterchangeWarning(std::string* val) override;
    int32_t InvalidateAllAttributes() override;
    int32_t ResetInterchangeCheck() override;
    int32_t get_DriverSetup(std::string* val) override;
    int32_t get_IoResourceDescriptor(std::string* val) override;
    int32_t get_LogicalName(std::string* val) override;
    int32_t get_InterchangeCheck(bool* val) override;
    int32_t put_InterchangeCheck(bool val) override;
    int32_t get_Cache(bool* val) override;
    int32_t put_Cache(bool val) override;
    int32_t get_QueryInstrumentStatus(bool* val) override;
    int32_t put_QueryInstrumentStatus(bool val) override;
    int32_t get_RangeCheck(bool* val) override;
    int32_t put_RangeCheck(bool val) override;
    int32_t get_RecordCoercions(bool* val) override;
    int32_t put_RecordCoercions(bool val) override;
    int32_t get_Simulate(bool* val) override;
    // A session initialized in simulation cannot leave it: 0x80047062.
    int32_t put_Simulate(bool val) override;

    TextProperty DriverSetup;
    TextProperty IoResourceDescriptor;
    TextProperty LogicalName;
    BoolProperty InterchangeCheck;
    BoolProperty Cache;
    BoolProperty QueryInstrumentStatus;
    BoolProperty RangeCheck;
    BoolProperty RecordCoercions;
    BoolProperty Simulate;

private:
    [[nodiscard]] int32_t GetText(const detail::TextRow& row, std::string* val);
    [[nodiscard]] int32_t GetSetting(const detail::SettingRow& row, bool* val);
    [[nodiscard]] int32_t PutSetting(const detail::SettingRow& row, bool val);
    // An operation without arguments: trace, `act`, status 0.
    template <typename Act>
    int32_t Run(const char* operation, Act&& act);

    DriverSession& session_;
    State& state_;
};
