// QUORDmm members of the Configuration and Calibration interfaces.
#include "driver/quordmm/member_runner.h"
#include "driver/quordmm/quordmm.h"

using enum Habit;
using enum Via;

// The library member is bound at compile time as a template argument, so the wrapper only picks
// the target object, the Habit and the Via, and RunMember makes the call. library_ and its
// Configuration must be set beforehand: the target is resolved while the arguments are evaluated,
// before RunMember starts.
HRESULT QUORDmm::IQUORDmmConfiguration_get_Count(LONG* val) {
    return RunMember<kThrown, kEntry, &LibDmmConfiguration::get_Count>(*this, *library_->Configuration, val);
}
// By the COM convention for returned strings the caller owns the BSTR and frees it with
// SysFreeString. The list and the count come from separate library calls, so a Save or Delete in
// between can leave them out of step.
HRESULT QUORDmm::IQUORDmmConfiguration_get_List(BSTR* val) {
    return RunMember<kThrown, kEntry, &LibDmmConfiguration::get_List>(*this, *library_->Configuration, val);
}
HRESULT QUORDmm::IQUORDmmConfiguration_Load(BSTR ConfigurationName) {
    return RunMember<kThrown, kCall, &LibDmmConfiguration::Load>(*this, *library_->Configuration, ConfigurationName);
}
// Load, Save and Delete take the same single BSTR, so naming the wrong member in the template
// argument still compiles. Check the pointer against the wrapper's name when copying one of them.
HRESULT QUORDmm::IQUORDmmConfiguration_Save(BSTR ConfigurationName) {
    return RunMember<kThrown, kCall, &LibDmmConfiguration::Save>(*this, *library_->Configuration, ConfigurationName);
}
HRESULT QUORDmm::IQUORDmmConfiguration_Delete(BSTR ConfigurationName) {
    return RunMember<kThrown, kCall, &LibDmmConfiguration::Delete>(*this, *library_->Configuration, ConfigurationName);
}
HRESULT QUORDmm::IQUORDmmConfiguration_DeleteAll() {
    return RunMember<kThrown, kCall, &LibDmmConfiguration::DeleteAll>(*this, *library_->Configuration);
}
// kResult is used here and in Exists, where an input name is followed by a trailing val. Keep val
// last, in the order of the wrapper's own parameters.
HRESULT QUORDmm::IQUORDmmConfiguration_GetFunction(BSTR ConfigurationName, LONG* val) {
    return RunMember<kResult, kCall, &LibDmmConfiguration::GetFunction>(*this, *library_->Configuration,
                                                                        ConfigurationName, val);
}
HRESULT QUORDmm::IQUORDmmConfiguration_Exists(BSTR ConfigurationNames, VARIANT_BOOL* val) {
    return RunMember<kResult, kCall, &LibDmmConfiguration::Exists>(*this, *library_->Configuration, ConfigurationNames,
                                                                   val);
}

HRESULT QUORDmm::IQUORDmmCalibration_get_LowFreqACCalBypassK2(VARIANT_BOOL* val) {
    return RunMember<kThrown, kEntry, &LibDmmCalibration::get_LowFreqACCalBypassK2>(*this, *library_->Calibration, val);
}
HRESULT QUORDmm::IQUORDmmCalibration_put_LowFreqACCalBypassK2(VARIANT_BOOL val) {
    return RunMember<kThrown, kEntry, &LibDmmCalibration::put_LowFreqACCalBypassK2>(*this, *library_->Calibration, val);
}
// The two date reads are the calibration members that go through kLocals, each with three output
// pointers. All three are LONG*, so a swapped day and month would compile unnoticed.
HRESULT QUORDmm::IQUORDmmCalibration_ReadDueDate(LONG* Day, LONG* Month, LONG* Year) {
    return RunMember<kThrown, kLocals, &LibDmmCalibration::ReadDueDate>(*this, *library_->Calibration, Day, Month,
                                                                        Year);
}
HRESULT QUORDmm::IQUORDmmCalibration_ReadDate(LONG* Day, LONG* Month, LONG* Year) {
    return RunMember<kThrown, kLocals, &LibDmmCalibration::ReadDate>(*this, *library_->Calibration, Day, Month, Year);
}
HRESULT QUORDmm::IQUORDmmCalibration_WriteDate(LONG Day, LONG Month, LONG Year) {
    return RunMember<kThrown, kCall, &LibDmmCalibration::WriteDate>(*this, *library_->Calibration, Day, Month, Year);
}
HRESULT QUORDmm::IQUORDmmCalibration_WriteDueDate(LONG Day, LONG Month, LONG Year) {
    return RunMember<kThrown, kCall, &LibDmmCalibration::WriteDueDate>(*this, *library_->Calibration, Day, Month, Year);
}
HRESULT QUORDmm::IQUORDmmCalibration_LoadData(LONG CalibrationSet) {
    return RunMember<kThrown, kCall, &LibDmmCalibration::LoadData>(*this, *library_->Calibration, CalibrationSet);
}
// Function, Option and Item are all LONG and are matched by position alone. Data is a pointer here
// because it is the output; WriteData takes it by value.
HRESULT QUORDmm::IQUORDmmCalibration_ReadData(LONG Function, LONG Option, LONG Item, double Range, double* Data) {
    return RunMember<kThrown, kCall, &LibDmmCalibration::ReadData>(*this, *library_->Calibration, Function, Option,
                                                                   Item, Range, Data);
}
HRESULT QUORDmm::IQUORDmmCalibration_SaveData(LONG CalibrationSet) {
    return RunMember<kThrown, kCall, &LibDmmCalibration::SaveData>(*this, *library_->Calibration, CalibrationSet);
}
HRESULT QUORDmm::IQUORDmmCalibration_WriteData(LONG Function, LONG Option, LONG Item, double Range, double Data) {
    return RunMember<kThrown, kCall, &LibDmmCalibration::WriteData>(*this, *library_->Calibration, Function, Option,
                                                                    Item, Range, Data);
}
