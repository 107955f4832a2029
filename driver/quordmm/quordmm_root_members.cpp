// QUORDmm members of IIviComponentIdentity, IQUORDmm and IIviDriverUtility (the members not inherent to
// the driver operation).
#include <array>

#include "driver/interfaces/interfaces.h"
#include "driver/quordmm/member_runner.h"
#include "driver/quordmm/quordmm.h"

namespace {

// Passed over when the driver does not support one of the first five inherent settings.
constexpr HRESULT kPropertyNotSupported = static_cast<HRESULT>(0x80047012);

// One inherent setting: the framework's value and the put member of the object's own face that writes it.
struct InherentSetting {
    HRESULT (CDriver::*get)(VARIANT_BOOL*);
    HRESULT (IIviDriverOperation::*put)(VARIANT_BOOL);
};

// In the order they are written; Simulate last, its result is the caller's.
constexpr std::array<InherentSetting, 6> kInherentSettings{{
    {&CDriver::get_Cache, &IIviDriverOperation::put_Cache},
    {&CDriver::get_InterchangeCheck, &IIviDriverOperation::put_InterchangeCheck},
    {&CDriver::get_QueryInstrumentStatus, &IIviDriverOperation::put_QueryInstrumentStatus},
    {&CDriver::get_RangeCheck, &IIviDriverOperation::put_RangeCheck},
    {&CDriver::get_RecordCoercions, &IIviDriverOperation::put_RecordCoercions},
    {&CDriver::get_Simulate, &IIviDriverOperation::put_Simulate},
}};

// A face of the object, released on every way out.
template <class Interface>
class OwnFace {
public:
    explicit OwnFace(IUnknown& object) { hr_ = object.QueryInterface(&face_); }
    ~OwnFace() {
        if (face_ != nullptr) face_->Release();
    }
    OwnFace(const OwnFace&) = delete;
    OwnFace& operator=(const OwnFace&) = delete;

    HRESULT hr() const { return hr_; }
    Interface* operator->() const { return face_; }

private:
    Interface* face_ = nullptr;
    HRESULT hr_ = E_NOINTERFACE;
};

}  // namespace

HRESULT QUORDmm::IIviComponentIdentity_get_Description(BSTR* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityIdentity::get_Description>(
        *this, *library_->Identity, val);
}
// The framework's text; a text that cannot be allocated is message 0x14, as for the library's texts.
HRESULT QUORDmm::IIviComponentIdentity_get_Revision(BSTR* val) {
    return detail::Guarded(*this, [&](QUORException&) { return CDriver::get_Revision(val); });
}
HRESULT QUORDmm::IIviComponentIdentity_get_Vendor(BSTR* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibInherentCapabilityIdentity::get_Vendor>(*this, *library_->Identity,
                                                                                             val);
}

HRESULT QUORDmm::IQUORDmm_Configure(LONG Function, double Range, double Resolution) {
    return RunMember<Habit::kStatus, Via::kCall, &LibDmm::Configure>(*this, *library_, Function, Range, Resolution);
}
HRESULT QUORDmm::IQUORDmm_get_Function(LONG* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibDmm::get_Function>(*this, *library_, val);
}
HRESULT QUORDmm::IQUORDmm_put_Function(LONG val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibDmm::put_Function>(*this, *library_, val);
}
HRESULT QUORDmm::IQUORDmm_get_Range(double* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibDmm::get_Range>(*this, *library_, val);
}
HRESULT QUORDmm::IQUORDmm_put_Range(double val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibDmm::put_Range>(*this, *library_, val);
}
HRESULT QUORDmm::IQUORDmm_get_Resolution(double* val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibDmm::get_Resolution>(*this, *library_, val);
}
HRESULT QUORDmm::IQUORDmm_put_Resolution(double val) {
    return RunMember<Habit::kStatus, Via::kCall, &LibDmm::put_Resolution>(*this, *library_, val);
}
HRESULT QUORDmm::IQUORDmm_get_FunctionOption(LONG* val) {
    return RunMember<Habit::kThrown, Via::kEntry, &LibDmm::get_FunctionOption>(*this, *library_, val);
}
HRESULT QUORDmm::IQUORDmm_put_FunctionOption(LONG val) {
    return RunMember<Habit::kThrown, Via::kEntry, &LibDmm::put_FunctionOption>(*this, *library_, val);
}
HRESULT QUORDmm::IQUORDmm_get_RangeChangeDelay(double* val) {
    return RunMember<Habit::kThrown, Via::kEntry, &LibDmm::get_RangeChangeDelay>(*this, *library_, val);
}
HRESULT QUORDmm::IQUORDmm_put_RangeChangeDelay(double val) {
    return RunMember<Habit::kThrown, Via::kEntry, &LibDmm::put_RangeChangeDelay>(*this, *library_, val);
}

HRESULT QUORDmm::IIviDriverUtility_UnlockObject() {
    return CDriver::UnlockObject();
}
HRESULT QUORDmm::IIviDriverUtility_LockObject() {
    return CDriver::LockObject();
}

// Works with HRESULTs alone: the reset and the puts go through the object's own faces, so each is a call of
// its own; the first failure ends it, except the "not supported" of the first five settings.
HRESULT QUORDmm::IIviDriverUtility_ResetWithDefaults() {
    try {
        const OwnFace<IIviDriverUtility> utility(static_cast<CNode&>(*this));
        if (FAILED(utility.hr())) return utility.hr();
        HRESULT hr = utility->Reset();
        if (FAILED(hr)) return hr;
        static_cast<void>(ReapplyInitialSettings());
        const OwnFace<IIviDriverOperation> operation(static_cast<CNode&>(*this));
        if (FAILED(operation.hr())) return operation.hr();
        for (const InherentSetting& setting : kInherentSettings) {
            VARIANT_BOOL value = VARIANT_FALSE;
            hr = (this->*setting.get)(&value);
            if (FAILED(hr)) return hr;
            hr = (operation.operator->()->*setting.put)(detail::ToVariantBool(detail::FromVariantBool(value)));
            if (&setting == &kInherentSettings.back()) break;
            if (FAILED(hr) && hr != kPropertyNotSupported) return hr;
        }
        return hr;
    } catch (...) {
        return detail::ReportCurrentException(*this);
    }
}

// The tree's reset hooks run and its cached values become invalid even when the library's reset failed.
HRESULT QUORDmm::IIviDriverUtility_Reset() {
    return detail::Guarded(*this, [&](QUORException& record) {
        try {
            record.code = library_->Utility->Reset();
        } catch (const QUORException& error) {
            record = error;
        }
        CNode::ResetTree(this);
        if (Parent() != nullptr) CNode::InvalidateCacheTree(Parent());
        return S_OK;
    });
}

HRESULT QUORDmm::IIviDriverUtility_Disable() {
    return static_cast<IIviDriverUtility&>(*this).Reset();
}
