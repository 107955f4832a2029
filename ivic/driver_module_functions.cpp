// The exported driver-specific functions over what the module keeps: named configurations, calibration data
// and dates, and the operation log.
#include "driver/module/exports.h"
#include "ivic/QUORDmm.h"
#include "ivic/call_template.h"

extern "C" {

// The member pointer fixes both the interface and the method at compile time, so
// IQUORDmmConfiguration is not named again as a type. __func__ has to be written in the exported
// function itself: inside the template it would give the template's name instead of
// QUORDmm_ConfigurationLoad.
QUOR_EXPORT ViStatus QUORDmm_ConfigurationLoad(ViSession Vi, ViConstString ConfigurationName) {
    return CallMember<&IQUORDmmConfiguration::Load>(Vi, __func__, ConfigurationName);
}

QUOR_EXPORT ViStatus QUORDmm_ConfigurationSave(ViSession Vi, ViConstString ConfigurationName) {
    return CallMember<&IQUORDmmConfiguration::Save>(Vi, __func__, ConfigurationName);
}

QUOR_EXPORT ViStatus QUORDmm_ConfigurationDelete(ViSession Vi, ViConstString ConfigurationName) {
    return CallMember<&IQUORDmmConfiguration::Delete>(Vi, __func__, ConfigurationName);
}

QUOR_EXPORT ViStatus QUORDmm_ConfigurationDeleteAll(ViSession Vi) {
    return CallMember<&IQUORDmmConfiguration::DeleteAll>(Vi, __func__);
}

QUOR_EXPORT ViStatus QUORDmm_ConfigurationGetFunction(ViSession Vi, ViConstString ConfigurationName, ViInt32* RetVal) {
    // Inputs come first and the wrapped output last, in the order of the member's own parameters.
    return CallMember<&IQUORDmmConfiguration::GetFunction>(Vi, __func__, ConfigurationName, QUOR_OUT(RetVal));
}

QUOR_EXPORT ViStatus QUORDmm_ConfigurationExists(ViSession Vi, ViConstString ConfigurationName, ViBoolean* RetVal) {
    return CallMember<&IQUORDmmConfiguration::Exists>(Vi, __func__, ConfigurationName, QUOR_OUT(RetVal));
}

QUOR_EXPORT ViStatus QUORDmm_LoadCalibrationData(ViSession Vi, ViInt32 CalibrationSet) {
    // CalibrationSet goes on as given, with no range check at this level; checking arguments is
    // left to the driver object behind the interface.
    return CallMember<&IQUORDmmCalibration::LoadData>(Vi, __func__, CalibrationSet);
}

QUOR_EXPORT ViStatus QUORDmm_SaveCalibrationData(ViSession Vi, ViInt32 CalibrationSet) {
    return CallMember<&IQUORDmmCalibration::SaveData>(Vi, __func__, CalibrationSet);
}

QUOR_EXPORT ViStatus QUORDmm_ReadCalibrationData(ViSession Vi, ViInt32 Function, ViInt32 Option, ViInt32 Item,
                                                 ViReal64 Range, ViReal64* Data) {
    // Function, Option and Item are all ViInt32, so two of them swapped would still compile and
    // address another calibration value.
    return CallMember<&IQUORDmmCalibration::ReadData>(Vi, __func__, Function, Option, Item, Range, QUOR_OUT(Data));
}

QUOR_EXPORT ViStatus QUORDmm_WriteCalibrationData(ViSession Vi, ViInt32 Function, ViInt32 Option, ViInt32 Item,
                                                  ViReal64 Range, ViReal64 Data) {
    // Data is an input here and goes by value, without QUOR_OUT. It stands next to Range with the
    // same type, so the compiler would not notice the two exchanged.
    return CallMember<&IQUORDmmCalibration::WriteData>(Vi, __func__, Function, Option, Item, Range, Data);
}

QUOR_EXPORT ViStatus QUORDmm_ReadDate(ViSession Vi, ViInt32* Day, ViInt32* Month, ViInt32* Year) {
    // Three outputs of one type, matched by position alone: Day, Month, Year.
    return CallMember<&IQUORDmmCalibration::ReadDate>(Vi, __func__, QUOR_OUT(Day), QUOR_OUT(Month), QUOR_OUT(Year));
}

QUOR_EXPORT ViStatus QUORDmm_ReadDueDate(ViSession Vi, ViInt32* Day, ViInt32* Month, ViInt32* Year) {
    return CallMember<&IQUORDmmCalibration::ReadDueDate>(Vi, __func__, QUOR_OUT(Day), QUOR_OUT(Month), QUOR_OUT(Year));
}

QUOR_EXPORT ViStatus QUORDmm_WriteDate(ViSession Vi, ViInt32 Day, ViInt32 Month, ViInt32 Year) {
    // The order must stay that of ReadDate. With Day 3 and Month 4, a swap would compile and store
    // day 4 of month 3.
    return CallMember<&IQUORDmmCalibration::WriteDate>(Vi, __func__, Day, Month, Year);
}

QUOR_EXPORT ViStatus QUORDmm_WriteDueDate(ViSession Vi, ViInt32 Day, ViInt32 Month, ViInt32 Year) {
    return CallMember<&IQUORDmmCalibration::WriteDueDate>(Vi, __func__, Day, Month, Year);
}

QUOR_EXPORT ViStatus QUORDmm_PlatformOpenLogFile(ViSession Vi, ViConstString FileName, ViConstString AccessMode) {
    // Both texts are ViConstString, so only their position tells the file name from the access
    // mode.
    return CallMember<&IQUORDmmPlatform::OpenLogFile>(Vi, __func__, FileName, AccessMode);
}

QUOR_EXPORT ViStatus QUORDmm_PlatformCloseLogFile(ViSession Vi) {
    // No file name or handle comes in: the session alone leads to the driver object whose log is
    // closed.
    return CallMember<&IQUORDmmPlatform::CloseLogFile>(Vi, __func__);
}

}  // extern "C"
