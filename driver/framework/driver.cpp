/*
 * Keeps the inherent state of one driver object and answers for it: options and settings are
 * looked up under lower-cased names, while flags and identity texts are copied out on request.
 * Refusals go through the error reporter, whose HRESULT becomes the member's result.
 * FinalConstruct has to run before the coercion queue is read, and Close works only on an
 * initialized driver. Some flags act when they are set: caching switched off invalidates stored
 * attributes, and status queries switched on clear the instrument status unless simulating.
 * ReapplyInitialSettings later feeds the values taken at Initialize back through the object's own
 * interface.
 */
#include "driver/framework/driver.h"

#include <algorithm>
#include <cctype>

#include "driver/framework/bstr_out_internal.h"
#include "driver/initialize/option_words_internal.h"
#include "driver/interfaces/ivi_driver_operation.h"
#include "platform/com/hresult_error.h"
#include "platform/com/text_conversion.h"

namespace {

constexpr const char* kValueParameter = "val";
constexpr const char* kSixtyFourBitNote = " [Compiled for 64-bit.]";
constexpr const char* kSimulatedRevisionPrefix = "Sim";
constexpr std::string_view kQualifiedSeparator = "!!";

using detail::Lower;

std::string Lookup(const std::map<std::string, std::string>& map, const std::string& key, std::string missing) {
    const auto found = map.find(key);
    return found != map.end() ? found->second : std::move(missing);
}

// Any nonzero value counts as true, so a caller that passes 1 is understood; ToVariantBool answers
// with VARIANT_TRUE, which is -1.
bool IsTrue(VARIANT_BOOL value) {
    return value != VARIANT_FALSE;
}

VARIANT_BOOL ToVariantBool(bool value) {
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

using detail::StoreText;

}  // namespace

// The trace file object exists from construction, so Close can use it without a null test.
CDriver::CDriver() : traceFile_(std::make_unique<CTraceFile>()) {}

CDriver::~CDriver() = default;

HRESULT CDriver::FinalConstruct() {
    const HRESULT hr = InitHook();
    // Made after InitHook, so a capacity the hook puts into the identity block counts. It is made
    // even when the hook fails, because GetCoercionQueue dereferences the pointer untested.
    coercionQueue_ = std::make_unique<CoercionRecordQueue>(identity_.coercionQueueCapacity);
    return hr;
}

void CDriver::FinalRelease() {
    // The hook runs first, while the node's links are still in place.
    CleanupHook();
    CNode::FinalRelease();
}

std::string CDriver::GetModel() {
    // The model may already be known from the settings during Initialize, but it is withheld here
    // until initialized_ is set. get_InstrumentModel has no such test.
    return initialized_ ? instrumentModel_ : std::string();
}

std::string CDriver::GetOptionValue(const std::string& name) {
    return Lookup(options_, Lower(name), {});
}

std::string CDriver::GetDriverSetupValue(const std::string& name) {
    return Lookup(driverSetupValues_, Lower(name), {});
}

bool CDriver::GetInitialSetting(const std::string& name, VARIANT* value) {
    const auto setting = initialSettings_.find(Lower(name));
    // VariantCopy clears the destination before it copies, so the caller must pass an initialized
    // VARIANT. A failed copy looks the same as a missing setting.
    return setting != initialSettings_.end() && SUCCEEDED(VariantCopy(value, setting->second.get()));
}

namespace {

// The setting changed to `vt`, read out by `read` into `value` only when the change succeeds.
template <typename Read>
bool ConvertSetting(const std::map<std::string, VariantValue>& settings, const std::string& name, VARTYPE vt,
                    Read read) {
    // The name must already be lower-cased. The conversion goes into a temporary, so the stored
    // setting keeps its type, and the caller's value is untouched on false: the text "5" read as a
    // long gives 5, the text "abc" gives false. The temporary dies on return, so a reader must not
    // keep pointers into it.
    const auto setting = settings.find(name);
    if (setting == settings.end()) return false;
    VariantValue converted;
    if (FAILED(VariantChangeType(converted.get(), setting->second.get(), 0, vt))) return false;
    read(*converted.get());
    return true;
}

}  // namespace

bool CDriver::GetInitialSettingBool(const std::string& name, bool& value) {
    return ConvertSetting(initialSettings_, Lower(name), VT_BOOL, [&](const VARIANT& v) { value = v.boolVal != 0; });
}

bool CDriver::GetInitialSettingDouble(const std::string& name, double& value) {
    return ConvertSetting(initialSettings_, Lower(name), VT_R8, [&](const VARIANT& v) { value = v.dblVal; });
}

bool CDriver::GetInitialSettingLong(const std::string& name, LONG& value) {
    return ConvertSetting(initialSettings_, Lower(name), VT_I4, [&](const VARIANT& v) { value = v.lVal; });
}

bool CDriver::GetInitialSettingString(const std::string& name, std::string& value) {
    const auto setting = initialSettings_.find(Lower(name));
    // No conversion here, unlike the numeric getters: a setting stored as the number 5 gives
    // false, not "5".
    if (setting == initialSettings_.end() || setting->second.get()->vt != VT_BSTR) return false;
    value = Utf8FromUtf16(BstrView(setting->second.get()->bstrVal));
    return true;
}

std::string CDriver::GetPhysicalName(const std::string& virtualName) {
    std::string physical = virtualNames_.PhysicalName(virtualName).value_or(virtualName);
    // Only the first separator counts: "a!!b!!c" gives "b!!c". An unmapped name is cut in the same
    // way, since it stands in for its own physical name.
    const std::size_t separator = physical.find(kQualifiedSeparator);
    return separator == std::string::npos ? physical : physical.substr(separator + kQualifiedSeparator.size());
}

std::string CDriver::GetVirtualName(const std::string& physicalName) {
    // The name is looked up as given, so a qualified name is not cut first as in GetPhysicalName.
    return virtualNames_.VirtualName(physicalName).value_or(physicalName);
}

std::string CDriver::QualifyPhysicalName(const std::string& prefix, const std::string& name) {
    std::string qualified = prefix + std::string(kQualifiedSeparator) + name;
    return qualifiedNames_.contains(qualified) ? qualified : name;
}

HRESULT CDriver::Close() {
    if (!initialized_) return GetErrorReporter()->ReportNotInitialized({});
    traceFile_->RequestClose();
    // The result is not looked at, so an I/O object that reports a failure does not stop the rest
    // of the sequence.
    CloseIO();
    ClearCache();
    // Cleared before the tree is closed, so code reached from CloseTree or OnClose already sees an
    // uninitialized driver, and a second Close is refused even if one of those steps fails.
    initialized_ = false;
    HRESULT hr = CloseTree(this);
    if (FAILED(hr)) return hr;
    hr = OnClose();
    if (FAILED(hr)) return hr;
    return TeardownTree(this);
}

// The getters: a null pointer is refused with message 0x16 naming the member and "val".
#define QUOR_NULL_CHECK(member, pointer, parameter) \
    if ((pointer) == nullptr) return GetErrorReporter()->ReportNullPointer(member, parameter, {})

// One shape per value kind; every getter below is a row over one of them.
#define QUOR_TEXT_GETTER(member, text)                  \
    HRESULT CDriver::member(BSTR* val) {                \
        QUOR_NULL_CHECK(#member, val, kValueParameter); \
        return StoreText(val, text);                    \
    }
// The second macro argument is expanded inside the member, so it is evaluated at each call, after
// the null check, and may name private state of the driver.
#define QUOR_FLAG_GETTER(member, flag)                  \
    HRESULT CDriver::member(VARIANT_BOOL* val) {        \
        QUOR_NULL_CHECK(#member, val, kValueParameter); \
        *val = ToVariantBool(flag);                     \
        return S_OK;                                    \
    }
#define QUOR_LONG_GETTER(member, number)                \
    HRESULT CDriver::member(LONG* val) {                \
        QUOR_NULL_CHECK(#member, val, kValueParameter); \
        *val = number;                                  \
        return S_OK;                                    \
    }

// None of these rows tests initialized_; before Initialize they give whatever the members hold.
// While simulating, firmware revision and manufacturer come from the identity block, so a revision
// of 1.2 reads back as Sim1.2, but the model has no such switch.
QUOR_FLAG_GETTER(get_Initialized, initialized_)
QUOR_TEXT_GETTER(get_Description, identity_.description + kSixtyFourBitNote)
QUOR_TEXT_GETTER(get_Revision, identity_.revision)
QUOR_TEXT_GETTER(get_Vendor, identity_.vendor)
QUOR_TEXT_GETTER(get_GroupCapabilities, identity_.groupCapabilities)
QUOR_TEXT_GETTER(get_Identifier, identity_.identifier)
QUOR_TEXT_GETTER(get_InstrumentFirmwareRevision,
                 simulate_ ? kSimulatedRevisionPrefix + identity_.revision : instrumentFirmwareRevision_)
QUOR_TEXT_GETTER(get_InstrumentManufacturer, simulate_ ? identity_.vendor : instrumentManufacturer_)
QUOR_TEXT_GETTER(get_InstrumentModel, instrumentModel_)
QUOR_LONG_GETTER(get_SpecificationMajorVersion, identity_.specificationMajorVersion)
QUOR_LONG_GETTER(get_SpecificationMinorVersion, identity_.specificationMinorVersion)
QUOR_TEXT_GETTER(get_SupportedInstrumentModels, identity_.supportedInstrumentModels)
QUOR_TEXT_GETTER(get_LogicalName, logicalName_)
QUOR_TEXT_GETTER(get_IoResourceDescriptor, ioResourceDescriptor_)
QUOR_FLAG_GETTER(get_Cache, cache_)
QUOR_FLAG_GETTER(get_InterchangeCheck, interchangeCheck_)
QUOR_FLAG_GETTER(get_QueryInstrumentStatus, queryInstrumentStatus_)
QUOR_FLAG_GETTER(get_RangeCheck, rangeCheck_)
QUOR_FLAG_GETTER(get_RecordCoercions, recordCoercions_)
QUOR_FLAG_GETTER(get_Simulate, simulate_)
QUOR_TEXT_GETTER(get_DriverSetup, driverSetup_)
#undef QUOR_TEXT_GETTER
#undef QUOR_FLAG_GETTER
#undef QUOR_LONG_GETTER

HRESULT CDriver::put_Cache(VARIANT_BOOL val) {
    cache_ = IsTrue(val);
    // Without this, switching caching off and on again could bring back values read before the
    // gap.
    if (!cache_) InvalidateAllAttributes();
    return S_OK;
}

HRESULT CDriver::put_InterchangeCheck(VARIANT_BOOL val) {
    // False is accepted whatever the identity block says, and a refusal leaves the flag as it was.
    if (IsTrue(val) && !identity_.interchangeCheckSupported) {
        return GetErrorReporter()->ReportEnumValueNotSupported("VARIANT_TRUE", kValueParameter, "put_InterchangeCheck",
                                                               {});
    }
    interchangeCheck_ = IsTrue(val);
    return S_OK;
}

HRESULT CDriver::put_QueryInstrumentStatus(VARIANT_BOOL val) {
    queryInstrumentStatus_ = IsTrue(val);
    // Clearing drops event bits left from earlier, which PollInstrumentStatus would otherwise
    // report against the next call. The flag stays on even if the clear fails.
    return queryInstrumentStatus_ && !simulate_ ? ClearStatus() : S_OK;
}

HRESULT CDriver::put_RangeCheck(VARIANT_BOOL val) {
    rangeCheck_ = IsTrue(val);
    return S_OK;
}

HRESULT CDriver::put_RecordCoercions(VARIANT_BOOL val) {
    recordCoercions_ = IsTrue(val);
    return S_OK;
}

HRESULT CDriver::put_Simulate(VARIANT_BOOL val) {
    // A session that began without simulation may switch it on and off freely; only one that began
    // simulating is held to it.
    if (initialSimulate_ && !IsTrue(val)) return GetErrorReporter()->ReportSimulationStateCannotChange({});
    simulate_ = IsTrue(val);
    return S_OK;
}

HRESULT CDriver::InvalidateAllAttributes() {
    // The walk starts at the driver's parent, not at the driver itself. Having no parent is a
    // success, not an error.
    if (Parent() != nullptr) InvalidateCacheTree(Parent());
    return S_OK;
}

// The operations this driver does not support: message 0x09 (0x0A for a property) naming the member.
HRESULT CDriver::LockObject() {
    return GetErrorReporter()->ReportMethodNotSupported("LockObject", {});
}

HRESULT CDriver::UnlockObject() {
    return GetErrorReporter()->ReportMethodNotSupported("UnlockObject", {});
}

HRESULT CDriver::ClearInterchangeWarnings() {
    return GetErrorReporter()->ReportMethodNotSupported("ClearInterchangeWarnings", {});
}

HRESULT CDriver::GetNextInterchangeWarning(BSTR* pbstrWarning) {
    QUOR_NULL_CHECK("GetNextInterchangeWarning", pbstrWarning, "pbstrWarning");
    *pbstrWarning = nullptr;
    // The output is nulled before the refusal, so a caller that frees it regardless does not touch
    // a stray pointer.
    return GetErrorReporter()->ReportMethodNotSupported("GetNextInterchangeWarning", {});
}

HRESULT CDriver::ResetInterchangeCheck() {
    return GetErrorReporter()->ReportMethodNotSupported("ResetInterchangeCheck", {});
}

HRESULT CDriver::AttachToExistingCSession() {
    return GetErrorReporter()->ReportMethodNotSupported("AttachToExistingCSession", {});
}

HRESULT CDriver::get_NativeCHandle(LONG* val) {
    QUOR_NULL_CHECK("get_NativeCHandle", val, kValueParameter);
    *val = 0;
    return GetErrorReporter()->ReportPropertyNotSupported("get_NativeCHandle", {});
}

HRESULT CDriver::GetNextCoercionRecord(BSTR* val) {
    QUOR_NULL_CHECK("GetNextCoercionRecord", val, kValueParameter);
    // TakeFirst removes what it returns, so it is called only with the flag on; with the flag off
    // the queue is left as it is.
    return StoreText(val, recordCoercions_ ? coercionQueue_->TakeFirst() : std::string());
}
#undef QUOR_NULL_CHECK

HRESULT CDriver::ReapplyInitialSettings() {
    IIviDriverOperation* operation = nullptr;
    // QueryInterface adds a reference, which the Release after the loop gives back.
    HRESULT hr = QueryInterface(&operation);
    if (FAILED(hr)) return hr;
    using Put = HRESULT (IIviDriverOperation::*)(VARIANT_BOOL);
    const std::pair<Put, bool> puts[] = {
        {&IIviDriverOperation::put_Cache, initialCache_},
        {&IIviDriverOperation::put_InterchangeCheck, initialInterchangeCheck_},
        {&IIviDriverOperation::put_QueryInstrumentStatus, initialQueryInstrumentStatus_},
        {&IIviDriverOperation::put_RangeCheck, initialRangeCheck_},
        {&IIviDriverOperation::put_RecordCoercions, initialRecordCoercions_},
        {&IIviDriverOperation::put_Simulate, initialSimulate_},
    };
    // The put of Simulate cannot be refused by CDriver's own check, since the value passed is the
    // very initialSimulate_ that the check compares with.
    for (const auto& [put, value] : puts) {
        hr = (operation->*put)(ToVariantBool(value));
        // Leaves the loop instead of returning, so the interface is still released; flags already
        // put keep their new values.
        if (FAILED(hr)) break;
    }
    operation->Release();
    return hr;
}
