// QUORDmm members of the inherent interfaces that the library's inherent capabilities serve: the values a
// client reads here are the library's, not the framework's.
#include "driver/quordmm/member_runner.h"
#include "driver/quordmm/quordmm.h"

namespace {

// A put the framework answers first: its refusal is the member's result and the library is not called.
template <HRESULT (CDriver::*FrameworkPut)(VARIANT_BOOL), auto LibraryPut>
HRESULT FrameworkThenLibrary(QUORDmm& driver, LibInherentCapabilityDriverOperation& operation, VARIANT_BOOL val) {
    // The framework's put runs before the library is touched, so its effects are already in place
    // when the library call starts. They also remain when that call fails, and the caller then
    // gets the library's failure.
    const HRESULT hr = (driver.*FrameworkPut)(val);
    // FAILED tests for a negative HRESULT. E_INVALIDARG, 0x80070057, has the top bit set and is
    // returned at once, whereas S_FALSE, which is 1, passes and the library is still called. A
    // success code from the framework is then replaced by the result of RunMember.
    if (FAILED(hr)) return hr;
    // Habit and Via are fixed here, so the puts that use this helper all treat the library's
    // answer alike. A put that needs another habit has to call RunMember itself.
    return RunMember<Habit::kStatus, Via::kCall, LibraryPut>(driver, operation, val);
}

}  // namespace

// The target is the library object itself, not one of its capability members, so only library_ has
// to be set for this query.
HRESULT QUORDmm::IIviDriver_get_Initialized(VARIANT_BOOL* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibDmm::get_Initialized>(*this, *library_, val);
}

// The returned status is ignored: a warning never turns a successful query into a failure.
HRESULT QUORDmm::IIviDriverUtility_ErrorQuery(LONG* ErrorCode, BSTR* ErrorMessage) {
    // Both outputs go through kLocals. As the status is ignored, a successful HRESULT says only
    // that the query ran: the caller has to look at ErrorCode to learn what the instrument
    // reported.
    return RunMember<Habit::kThrown, Via::kLocals, &LibInherentCapabilityUtility::ErrorQuery>(*this, *library_->Utility,
                                                                                              ErrorCode, ErrorMessage);
}
// This has the same habit and route as ErrorQuery, so a status returned by the library is ignored
// here too. The outcome of the test reaches the caller through TestResult and TestMessage, not
// through the HRESULT.
HRESULT QUORDmm::IIviDriverUtility_SelfTest(LONG* TestResult, BSTR* TestMessage) {
    return RunMember<Habit::kThrown, Via::kLocals, &LibInherentCapabilityUtility::SelfTest>(*this, *library_->Utility,
                                                                                            TestResult, TestMessage);
}

// kStatus is used for the DriverOperation members except get_Simulate, so they do not share the
// kThrown habit of ignoring the returned status. The string handed back is the caller's to free,
// as for the other BSTR outputs.
HRESULT QUORDmm::IIviDriverOperation_GetNextCoercionRecord(BSTR* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityDriverOperation::GetNextCoercionRecord>(
        *this, *library_->DriverOperation, val);
}
HRESULT QUORDmm::IIviDriverOperation_ResetInterchangeCheck() {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityDriverOperation::ResetInterchangeCheck>(
        *this, *library_->DriverOperation);
}
// This getter, GetNextCoercionRecord and get_LogicalName have the same signature, so a wrong
// member pointer would compile and return the wrong text.
HRESULT QUORDmm::IIviDriverOperation_GetNextInterchangeWarning(BSTR* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityDriverOperation::GetNextInterchangeWarning>(
        *this, *library_->DriverOperation, val);
}
HRESULT QUORDmm::IIviDriverOperation_ClearInterchangeWarnings() {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityDriverOperation::ClearInterchangeWarnings>(
        *this, *library_->DriverOperation);
}
// The library's attributes alone: the framework's cached values stay valid.
HRESULT QUORDmm::IIviDriverOperation_InvalidateAllAttributes() {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityDriverOperation::InvalidateAllAttributes>(
        *this, *library_->DriverOperation);
}
// The name comes from the library's DriverOperation object, and the framework is not asked. The
// resource descriptor and the driver setup string are read the same way.
HRESULT QUORDmm::IIviDriverOperation_get_LogicalName(BSTR* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityDriverOperation::get_LogicalName>(
        *this, *library_->DriverOperation, val);
}
HRESULT QUORDmm::IIviDriverOperation_get_IoResourceDescriptor(BSTR* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityDriverOperation::get_IoResourceDescriptor>(
        *this, *library_->DriverOperation, val);
}
// This reads the library's flag, while put_Cache sets the framework's flag first and then the
// library's. If the library refuses a put, this getter goes on reporting what the library holds,
// whatever the framework has taken.
HRESULT QUORDmm::IIviDriverOperation_get_Cache(VARIANT_BOOL* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityDriverOperation::get_Cache>(
        *this, *library_->DriverOperation, val);
}
// The framework's flag first: switching caching off invalidates its cached values even when the library fails.
HRESULT QUORDmm::IIviDriverOperation_put_Cache(VARIANT_BOOL val) {
    // The framework's cached values and the library's are separate, so a put has to reach both.
    // InvalidateAllAttributes differs in that it touches the library alone.
    return FrameworkThenLibrary<&CDriver::put_Cache, &LibInherentCapabilityDriverOperation::put_Cache>(
        *this, *library_->DriverOperation, val);
}
HRESULT QUORDmm::IIviDriverOperation_get_InterchangeCheck(VARIANT_BOOL* val) {
    // A refused put of true never reaches the library, so the value read here is unaffected by it.
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityDriverOperation::get_InterchangeCheck>(
        *this, *library_->DriverOperation, val);
}
// The driver does not support interchange checking: the framework refuses true before the library hears of it.
HRESULT QUORDmm::IIviDriverOperation_put_InterchangeCheck(VARIANT_BOOL val) {
    // Putting VARIANT_FALSE is the case that gets past the framework and on to the library.
    // Calling the library first would let it take a true that the framework then refuses.
    return FrameworkThenLibrary<&CDriver::put_InterchangeCheck,
                                &LibInherentCapabilityDriverOperation::put_InterchangeCheck>(
        *this, *library_->DriverOperation, val);
}
HRESULT QUORDmm::IIviDriverOperation_get_QueryInstrumentStatus(VARIANT_BOOL* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityDriverOperation::get_QueryInstrumentStatus>(
        *this, *library_->DriverOperation, val);
}
// This flag goes to the library alone, unlike Cache, InterchangeCheck and Simulate, whose puts ask
// the framework first. The framework is therefore not told of the change.
HRESULT QUORDmm::IIviDriverOperation_put_QueryInstrumentStatus(VARIANT_BOOL val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityDriverOperation::put_QueryInstrumentStatus>(
        *this, *library_->DriverOperation, val);
}
HRESULT QUORDmm::IIviDriverOperation_get_RangeCheck(VARIANT_BOOL* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityDriverOperation::get_RangeCheck>(
        *this, *library_->DriverOperation, val);
}
// Range checking is set in the library only, and the getter above reads it from the same object,
// so the two work on one value.
HRESULT QUORDmm::IIviDriverOperation_put_RangeCheck(VARIANT_BOOL val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityDriverOperation::put_RangeCheck>(
        *this, *library_->DriverOperation, val);
}
HRESULT QUORDmm::IIviDriverOperation_get_RecordCoercions(VARIANT_BOOL* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityDriverOperation::get_RecordCoercions>(
        *this, *library_->DriverOperation, val);
}
// VARIANT_BOOL represents true as -1 and false as 0. The value is handed to RunMember as received,
// with no conversion in this wrapper.
HRESULT QUORDmm::IIviDriverOperation_put_RecordCoercions(VARIANT_BOOL val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityDriverOperation::put_RecordCoercions>(
        *this, *library_->DriverOperation, val);
}
// Unlike the other getters of this interface, this one uses kThrown, so a status returned by the
// library is ignored. Keep that difference if the getters are ever generated from one pattern.
HRESULT QUORDmm::IIviDriverOperation_get_Simulate(VARIANT_BOOL* val) {
    return RunMember<Habit::kThrown, Via::kCall, &LibInherentCapabilityDriverOperation::get_Simulate>(
        *this, *library_->DriverOperation, val);
}
// A session initialized simulating stays simulating: the framework refuses false and the library is not called.
HRESULT QUORDmm::IIviDriverOperation_put_Simulate(VARIANT_BOOL val) {
    // The framework has to come first here: were the library called before it, the library could
    // leave simulation while the framework still refused the change, and the two would disagree
    // about the session.
    return FrameworkThenLibrary<&CDriver::put_Simulate, &LibInherentCapabilityDriverOperation::put_Simulate>(
        *this, *library_->DriverOperation, val);
}
HRESULT QUORDmm::IIviDriverOperation_get_DriverSetup(BSTR* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityDriverOperation::get_DriverSetup>(
        *this, *library_->DriverOperation, val);
}

// The identity members read from the library's Identity object, which must be set before the call
// just as DriverOperation must be for the members above.
HRESULT QUORDmm::IIviDriverIdentity_get_InstrumentManufacturer(BSTR* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityIdentity::get_InstrumentManufacturer>(
        *this, *library_->Identity, val);
}
HRESULT QUORDmm::IIviDriverIdentity_get_InstrumentModel(BSTR* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityIdentity::get_InstrumentModel>(
        *this, *library_->Identity, val);
}
HRESULT QUORDmm::IIviDriverIdentity_get_InstrumentFirmwareRevision(BSTR* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityIdentity::get_InstrumentFirmwareRevision>(
        *this, *library_->Identity, val);
}
// This identifier is the library's, so a client sees the library's identity here and not one kept
// by the framework.
HRESULT QUORDmm::IIviDriverIdentity_get_Identifier(BSTR* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityIdentity::get_Identifier>(
        *this, *library_->Identity, val);
}
HRESULT QUORDmm::IIviDriverIdentity_get_SupportedInstrumentModels(BSTR* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityIdentity::get_SupportedInstrumentModels>(
        *this, *library_->Identity, val);
}
// The major and minor numbers are separate LONG values fetched by separate calls. Compare them as
// integers, major first: with equal majors, minor 10 is later than minor 2.
HRESULT QUORDmm::IIviDriverIdentity_get_SpecificationMajorVersion(LONG* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityIdentity::get_SpecificationMajorVersion>(
        *this, *library_->Identity, val);
}
HRESULT QUORDmm::IIviDriverIdentity_get_SpecificationMinorVersion(LONG* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityIdentity::get_SpecificationMinorVersion>(
        *this, *library_->Identity, val);
}
// The capabilities arrive as one BSTR, which is passed on without being split or filtered here.
HRESULT QUORDmm::IIviDriverIdentity_get_GroupCapabilities(BSTR* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityIdentity::get_GroupCapabilities>(
        *this, *library_->Identity, val);
}
