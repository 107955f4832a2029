/*
 * Answers the identity getters, each through detail::RunGetter, which traces the call, checks the
 * connection when the getter's row asks for it, refuses a null output and reports the status. Most
 * values come from virtual Provide hooks, so a derived class can change a value without touching
 * that frame. The firmware revision and the default model text are instead gathered by
 * AskEachChassis, which exchanges one command per instrument slot and passes the answers to its
 * caller.
 */
#include "libquor/inherent/imp_inherent_identity.h"

#include "libquor/buffers/received_text.h"
#include "libquor/inherent/identity_commands.h"
#include "libquor/session/module_type.h"

namespace {

using detail::GetterRow;

// name, needs the connection, traces its argument name
constexpr GetterRow kDescription{"ImpInherentCapabilityIdentity::get_Description", false, false};
constexpr GetterRow kRevision{"ImpInherentCapabilityIdentity::get_Revision", false, false};
constexpr GetterRow kVendor{"ImpInherentCapabilityIdentity::get_Vendor", false, false};
// Needs the connection although the default hook sends nothing, so ProvideGroupCapabilities is not
// called while CheckConnected fails. The manufacturer's row works the same way.
constexpr GetterRow kGroupCapabilities{"ImpInherentCapabilityIdentity::get_GroupCapabilities", true, false};
constexpr GetterRow kIdentifier{"ImpInherentCapabilityIdentity::get_Identifier", false, false};
constexpr GetterRow kFirmwareRevision{"ImpInherentCapabilityIdentity::get_InstrumentFirmwareRevision", true, false};
constexpr GetterRow kManufacturer{"ImpInherentCapabilityIdentity::get_InstrumentManufacturer", true, false};
constexpr GetterRow kModel{"ImpInherentCapabilityIdentity::get_InstrumentModel", true, false};
constexpr GetterRow kMajorVersion{"ImpInherentCapabilityIdentity::get_SpecificationMajorVersion", false, false};
constexpr GetterRow kMinorVersion{"ImpInherentCapabilityIdentity::get_SpecificationMinorVersion", false, false};
constexpr GetterRow kSupportedModels{"ImpInherentCapabilityIdentity::get_SupportedInstrumentModels", false, false};

constexpr const char* kVendorName = "Trelvik Instruments Corporation";
constexpr const char* kDescriptionText = "Software driver for Trelvik instruments";
// ProvideInstrumentModel removes the trailing separator with one pop_back, so this has to stay a
// single character.
constexpr char kModelSeparator = ',';

}  // namespace

// The property entries are declared before session_ and state_ and are therefore built first. They
// may only take `this` here: a getter run at this point would use references that are not bound
// yet.
ImpInherentCapabilityIdentity::ImpInherentCapabilityIdentity(DriverSession& session, State& state)
    : Description(ReadOnlyProperty<&LibInherentCapabilityIdentity::get_Description>(this)),
      Revision(ReadOnlyProperty<&LibInherentCapabilityIdentity::get_Revision>(this)),
      Vendor(ReadOnlyProperty<&LibInherentCapabilityIdentity::get_Vendor>(this)),
      GroupCapabilities(ReadOnlyProperty<&LibInherentCapabilityIdentity::get_GroupCapabilities>(this)),
      Identifier(ReadOnlyProperty<&LibInherentCapabilityIdentity::get_Identifier>(this)),
      InstrumentFirmwareRevision(
          ReadOnlyProperty<&LibInherentCapabilityIdentity::get_InstrumentFirmwareRevision>(this)),
      InstrumentManufacturer(ReadOnlyProperty<&LibInherentCapabilityIdentity::get_InstrumentManufacturer>(this)),
      InstrumentModel(ReadOnlyProperty<&LibInherentCapabilityIdentity::get_InstrumentModel>(this)),
      SpecificationMajorVersion(ReadOnlyProperty<&LibInherentCapabilityIdentity::get_SpecificationMajorVersion>(this)),
      SpecificationMinorVersion(ReadOnlyProperty<&LibInherentCapabilityIdentity::get_SpecificationMinorVersion>(this)),
      SupportedInstrumentModels(ReadOnlyProperty<&LibInherentCapabilityIdentity::get_SupportedInstrumentModels>(this)),
      session_(session),
      state_(state) {}

// Calling the hook through a member pointer still dispatches virtually, so an override in a
// derived class supplies the value. The hook runs only after RunGetter's connection and null
// checks have passed.
template <typename Value>
int32_t ImpInherentCapabilityIdentity::Answer(const GetterRow& row, Value* val,
                                              Value (ImpInherentCapabilityIdentity::*hook)()) {
    return detail::RunGetter(session_, state_, row, val, [&](Value* out) {
        *out = (this->*hook)();
        // A hook has no status of its own and can fail only by throwing: a QUORException passes
        // through, anything else is turned into the out-of-memory code by RunOperation.
        return codes::kSuccess;
    });
}

// Without a matching slot the loop body never runs: `take` is not called and the result is
// success.
template <typename Take>
int32_t ImpInherentCapabilityIdentity::AskEachChassis(const CommandRow& command, Take&& take) {
    ConnectionManager& connections = session_.GetConnectionManager();
    StackContext* context = connections.GetContext(0);
    int32_t code = codes::kSuccess;
    for (const int32_t chassis : connections.FindSlots(kModuleTypeInstrument)) {
        code = detail::SendCommand(context, chassis, command);
        // A failed send ends the loop before `take`, so this chassis contributes nothing.
        if (code < 0) break;
        ReceivedText text;
        code = detail::ReceiveCommand(context, chassis, command, text);
        // Runs before the receive status is tested, so a chassis whose receive failed still
        // delivers a text, the substitute one if nothing arrived. The loop ends only afterwards.
        take(text.Arrived() ? text.Text() : std::string(kNotAvailableWhileSimulating));
        if (code < 0) break;
    }
    return code;
}

int32_t ImpInherentCapabilityIdentity::get_Description(std::string* val) {
    return Answer(kDescription, val, &ImpInherentCapabilityIdentity::ProvideDescription);
}

int32_t ImpInherentCapabilityIdentity::get_Revision(std::string* val) {
    return Answer(kRevision, val, &ImpInherentCapabilityIdentity::ProvideRevision);
}

int32_t ImpInherentCapabilityIdentity::get_Vendor(std::string* val) {
    return Answer(kVendor, val, &ImpInherentCapabilityIdentity::ProvideVendor);
}

int32_t ImpInherentCapabilityIdentity::get_GroupCapabilities(std::string* val) {
    return Answer(kGroupCapabilities, val, &ImpInherentCapabilityIdentity::ProvideGroupCapabilities);
}

int32_t ImpInherentCapabilityIdentity::get_Identifier(std::string* val) {
    return Answer(kIdentifier, val, &ImpInherentCapabilityIdentity::ProvideIdentifier);
}

int32_t ImpInherentCapabilityIdentity::get_InstrumentFirmwareRevision(std::string* val) {
    return detail::RunGetter(session_, state_, kFirmwareRevision, val, [&](std::string* out) {
        // Each answer overwrites the one before. With answers "1.0" and "1.1" the output ends as
        // "1.1"; if the send to the second chassis fails, it stays "1.0" and the failure becomes
        // the status.
        return AskEachChassis(kOpGetFirmwareRevision, [&](std::string revision) { *out = std::move(revision); });
    });
}

int32_t ImpInherentCapabilityIdentity::get_InstrumentManufacturer(std::string* val) {
    return Answer(kManufacturer, val, &ImpInherentCapabilityIdentity::ProvideInstrumentManufacturer);
}

int32_t ImpInherentCapabilityIdentity::get_InstrumentModel(std::string* val) {
    return detail::RunGetter(session_, state_, kModel, val, [&](std::string* out) {
        // Answer cannot be used because this hook also gives a status. It starts as success for an
        // override that leaves it alone, and the text is stored even when the status is a failure,
        // so the output can hold the models collected up to then.
        int32_t status = codes::kSuccess;
        *out = ProvideInstrumentModel(&status);
        return status;
    });
}

int32_t ImpInherentCapabilityIdentity::get_SpecificationMajorVersion(int32_t* val) {
    return Answer(kMajorVersion, val, &ImpInherentCapabilityIdentity::ProvideSpecificationMajorVersion);
}

int32_t ImpInherentCapabilityIdentity::get_SpecificationMinorVersion(int32_t* val) {
    return Answer(kMinorVersion, val, &ImpInherentCapabilityIdentity::ProvideSpecificationMinorVersion);
}

int32_t ImpInherentCapabilityIdentity::get_SupportedInstrumentModels(std::string* val) {
    return Answer(kSupportedModels, val, &ImpInherentCapabilityIdentity::ProvideSupportedInstrumentModels);
}

std::string ImpInherentCapabilityIdentity::ProvideDescription() {
    return kDescriptionText;
}

std::string ImpInherentCapabilityIdentity::ProvideRevision() {
    return {};
}

std::string ImpInherentCapabilityIdentity::ProvideVendor() {
    return kVendorName;
}

std::string ImpInherentCapabilityIdentity::ProvideGroupCapabilities() {
    return {};
}

std::string ImpInherentCapabilityIdentity::ProvideIdentifier() {
    return {};
}

std::string ImpInherentCapabilityIdentity::ProvideInstrumentManufacturer() {
    return kVendorName;
}

// Each model is appended with a separator behind it and the last separator is dropped at the end:
// "A" and "B" grow to "A,B," and return as "A,B".
std::string ImpInherentCapabilityIdentity::ProvideInstrumentModel(int32_t* status) {
    std::string models;
    *status = AskEachChassis(kOpGetModel, [&](const std::string& model) {
        models += model;
        models += kModelSeparator;
    });
    // pop_back on an empty string is undefined, and the string is empty when no chassis delivered
    // an answer.
    if (!models.empty()) models.pop_back();
    return models;
}

// Unless overridden, the version reads as 0 with a success status, so a caller cannot tell it from
// a missing value by the status.
int32_t ImpInherentCapabilityIdentity::ProvideSpecificationMajorVersion() {
    return 0;
}

int32_t ImpInherentCapabilityIdentity::ProvideSpecificationMinorVersion() {
    return 0;
}

std::string ImpInherentCapabilityIdentity::ProvideSupportedInstrumentModels() {
    return {};
}
