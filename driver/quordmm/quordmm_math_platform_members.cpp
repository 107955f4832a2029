// QUORDmm members of the Math, Platform and Limit interfaces.
#include "driver/quordmm/member_runner.h"
#include "driver/quordmm/quordmm.h"

using enum Habit;
using enum Via;

// RunMember gets the driver, the library's Math object and the value pointer, while the member to
// call is fixed as a template argument. The Math properties all use kThrown with kEntry, so a
// status returned by the library is ignored. Math must be set before the call, because it is
// dereferenced to form the argument.
HRESULT QUORDmm::IQUORDmmMath_get_RatioReference(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmMath::get_RatioReference>(*this, *library_->Math, val);
}
HRESULT QUORDmm::IQUORDmmMath_put_RatioReference(double val) {
    return RunMember<kThrown, kEntry, &LibDmmMath::put_RatioReference>(*this, *library_->Math, val);
}
HRESULT QUORDmm::IQUORDmmMath_get_Offset(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmMath::get_Offset>(*this, *library_->Math, val);
}
// The puts for Offset, Factor and the references each take one double, so a mistaken member
// pointer compiles and changes another property. Each put sends its own value alone.
HRESULT QUORDmm::IQUORDmmMath_put_Offset(double val) {
    return RunMember<kThrown, kEntry, &LibDmmMath::put_Offset>(*this, *library_->Math, val);
}
HRESULT QUORDmm::IQUORDmmMath_get_Factor(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmMath::get_Factor>(*this, *library_->Math, val);
}
HRESULT QUORDmm::IQUORDmmMath_put_Factor(double val) {
    return RunMember<kThrown, kEntry, &LibDmmMath::put_Factor>(*this, *library_->Math, val);
}
HRESULT QUORDmm::IQUORDmmMath_get_DBReference(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmMath::get_DBReference>(*this, *library_->Math, val);
}
HRESULT QUORDmm::IQUORDmmMath_put_DBReference(double val) {
    return RunMember<kThrown, kEntry, &LibDmmMath::put_DBReference>(*this, *library_->Math, val);
}
// DBmReference and DBReference are separate properties with nearly equal names and the same type.
// Only the member pointer tells the two wrappers apart.
HRESULT QUORDmm::IQUORDmmMath_get_DBmReference(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmMath::get_DBmReference>(*this, *library_->Math, val);
}
HRESULT QUORDmm::IQUORDmmMath_put_DBmReference(double val) {
    return RunMember<kThrown, kEntry, &LibDmmMath::put_DBmReference>(*this, *library_->Math, val);
}
// This is the one Math member with kResult and kCall, since it takes a Request and fills several
// outputs. The three double pointers are matched by position: seconds, fraction, then val.
HRESULT QUORDmm::IQUORDmmMath_FetchCalculation(LONG Request, double* TimeSeconds, double* TimeFraction, double* val) {
    return RunMember<kResult, kCall, &LibDmmMath::FetchCalculation>(*this, *library_->Math, Request, TimeSeconds,
                                                                    TimeFraction, val);
}

HRESULT QUORDmm::IQUORDmmPlatform_CloseLogFile() {
    return RunMember<kThrown, kCall, &LibDmmPlatform::CloseLogFile>(*this, *library_->Platform);
}
// Both arguments are BSTRs, so exchanging the file name and the access mode would still compile.
// The caller keeps ownership of both strings, as COM has it for inputs.
HRESULT QUORDmm::IQUORDmmPlatform_OpenLogFile(BSTR FileName, BSTR AccessMode) {
    return RunMember<kThrown, kCall, &LibDmmPlatform::OpenLogFile>(*this, *library_->Platform, FileName, AccessMode);
}
HRESULT QUORDmm::IQUORDmmPlatform_get_InternalTemperature(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmPlatform::get_InternalTemperature>(*this, *library_->Platform, val);
}
// The caller receives a BSTR and has to free it, unlike the plain numbers returned by the
// neighbouring getters.
HRESULT QUORDmm::IQUORDmmPlatform_get_SerialNumber(BSTR* val) {
    return RunMember<kThrown, kEntry, &LibDmmPlatform::get_SerialNumber>(*this, *library_->Platform, val);
}
HRESULT QUORDmm::IQUORDmmPlatform_get_State(LONG* val) {
    return RunMember<kThrown, kEntry, &LibDmmPlatform::get_State>(*this, *library_->Platform, val);
}

HRESULT QUORDmm::IQUORDmmLimit_get_Dest(LONG* val) {
    return RunMember<kThrown, kEntry, &LibDmmLimit::get_Dest>(*this, *library_->Limit, val);
}
HRESULT QUORDmm::IQUORDmmLimit_put_Dest(LONG val) {
    return RunMember<kThrown, kEntry, &LibDmmLimit::put_Dest>(*this, *library_->Limit, val);
}
HRESULT QUORDmm::IQUORDmmLimit_get_High(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmLimit::get_High>(*this, *library_->Limit, val);
}
// Each put moves one bound, so changing limits 0 and 1 to 5 and 10 passes through an in-between
// pair. Setting High first gives 0 and 10; setting Low first gives 5 and 1, with the low limit
// above the high one.
HRESULT QUORDmm::IQUORDmmLimit_put_High(double val) {
    return RunMember<kThrown, kEntry, &LibDmmLimit::put_High>(*this, *library_->Limit, val);
}
HRESULT QUORDmm::IQUORDmmLimit_get_Low(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmLimit::get_Low>(*this, *library_->Limit, val);
}
HRESULT QUORDmm::IQUORDmmLimit_put_Low(double val) {
    return RunMember<kThrown, kEntry, &LibDmmLimit::put_Low>(*this, *library_->Limit, val);
}
