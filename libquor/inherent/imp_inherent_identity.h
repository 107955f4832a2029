// The generic IVI identity properties: texts from overridable value hooks, and the firmware revision and
// model asked of each chassis.
#pragma once

#include <cstdint>
#include <string>

#include "libquor/inherent/lib_inherent.h"
#include "libquor/inherent/library_operation.h"
#include "libquor/inherent/property_entry.h"
#include "libquor/session/driver_session.h"
#include "libquor/session/state.h"
#include "libquor/session/system_commands.h"

class ImpInherentCapabilityIdentity : public LibInherentCapabilityIdentity {
public:
    using TextProperty = PropertyEntry<LibInherentCapabilityIdentity, std::string>;
    using NumberProperty = PropertyEntry<LibInherentCapabilityIdentity, int32_t>;

    // What a chassis that gives no text (a simulated one) answers.
    static constexpr const char* kNotAvailableWhileSimulating = "Not available while simulating";

    ImpInherentCapabilityIdentity(DriverSession& session, State& state);
    ImpInherentCapabilityIdentity(const ImpInherentCapabilityIdentity&) = delete;
    ImpInherentCapabilityIdentity& operator=(const ImpInherentCapabilityIdentity&) = delete;

    int32_t get_Description(std::string* val) override;
    int32_t get_Revision(std::string* val) override;
    int32_t get_Vendor(std::string* val) override;
    int32_t get_GroupCapabilities(std::string* val) override;
    int32_t get_Identifier(std::string* val) override;
    // Asks every chassis in turn; the last one's text stands. Without a chassis the output keeps its text.
    int32_t get_InstrumentFirmwareRevision(std::string* val) override;
    int32_t get_InstrumentManufacturer(std::string* val) override;
    int32_t get_InstrumentModel(std::string* val) override;
    int32_t get_SpecificationMajorVersion(int32_t* val) override;
    int32_t get_SpecificationMinorVersion(int32_t* val) override;
    int32_t get_SupportedInstrumentModels(std::string* val) override;

    // One record per getter, in the order above.
    TextProperty Description;
    TextProperty Revision;
    TextProperty Vendor;
    TextProperty GroupCapabilities;
    TextProperty Identifier;
    TextProperty InstrumentFirmwareRevision;
    TextProperty InstrumentManufacturer;
    TextProperty InstrumentModel;
    NumberProperty SpecificationMajorVersion;
    NumberProperty SpecificationMinorVersion;
    TextProperty SupportedInstrumentModels;

protected:
    virtual std::string ProvideDescription();
    virtual std::string ProvideRevision();
    virtual std::string ProvideVendor();
    virtual std::string ProvideGroupCapabilities();
    virtual std::string ProvideIdentifier();
    virtual std::string ProvideInstrumentManufacturer();
    // The models of every chassis, separated by commas; `status` receives the exchanges' status.
    virtual std::string ProvideInstrumentModel(int32_t* status);
    virtual int32_t ProvideSpecificationMajorVersion();
    virtual int32_t ProvideSpecificationMinorVersion();
    virtual std::string ProvideSupportedInstrumentModels();

private:
    template <typename Value>
    int32_t Answer(const detail::GetterRow& row, Value* val, Value (ImpInherentCapabilityIdentity::*hook)());

    // Asks each chassis for a text while no exchange failed; `take` gets each answer. 0 or the failure.
    template <typename Take>
    int32_t AskEachChassis(const CommandRow& command, Take&& take);

    DriverSession& session_;
    State& state_;
};
