// The rows of the driver class's members that the tests walk, shared by the core's tests and the object face's:
// each row names the core's implementation operation and, beside it, the same member as a client reaches it
// through its interface (the wrapper in front of that operation) and the member's row of the interface table.
//   PropertyRow: a read-write property with a value no other property of its type shares.
//   CallRow:     one call of a member and the library operation it reaches first (the library's log names
//                every operation it runs).
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "driver/interfaces/interfaces.h"
#include "driver/interfaces/member_table.h"
#include "driver/quordmm/driver_face.h"
#include "driver/quordmm/quordmm.h"
#include "libquor/libdmm/imp_dmm.h"

// Calls `member` of the interface that declares it on a driver object, through that interface.
template <auto member>
struct FaceCall;
template <class Interface, class Value, HRESULT (Interface::*member)(Value)>
struct FaceCall<member> {
    static HRESULT Call(QUORDmm& driver, Value value) { return (Face<Interface>(driver).*member)(value); }
};

template <class T>
struct PropertyRow {
    // <interface>_<property>
    const char* name;
    HRESULT (QUORDmm::*get)(T*);
    HRESULT (QUORDmm::*put)(T);
    T value;
    // The rows of the getter and the setter in the interface table.
    const MemberRow* getter;
    const MemberRow* setter;
    // The getter and the setter through the interface.
    HRESULT (*faceGet)(QUORDmm&, T*);
    HRESULT (*facePut)(QUORDmm&, T);
};

template <class T>
void PrintTo(const PropertyRow<T>& row, std::ostream* out) {
    *out << row.name;
}

inline const auto kRowName = [](const auto& info) { return std::string(info.param.name); };

struct CallRow {
    // The library operation, as its log line names it.
    const char* operation;
    const MemberRow* member;
    // The core's implementation operation, and the member through its interface.
    std::function<HRESULT(QUORDmm&)> call;
    std::function<HRESULT(QUORDmm&)> faceCall;
};

inline void PrintTo(const CallRow& row, std::ostream* out) {
    *out << row.operation;
}

// Test names of call rows: the operation without its class, numbered, since classes share operation names.
inline const auto kCallRowName = [](const auto& info) {
    std::string name = info.param.operation;
    return name.substr(name.find("::") + 2) + "_" + std::to_string(info.index);
};

// The out arguments of the call rows; a test frees the texts and arrays after each row.
namespace walk {
inline double d;
inline LONG l;
inline VARIANT_BOOL b;
inline BSTR s;
inline SAFEARRAY* a1;
inline SAFEARRAY* a2;
inline SAFEARRAY* a3;
}  // namespace walk

// clang-format off
#define QUOR_PROPERTY_ROW(interface, property, value)                                                            \
    {#interface "_" #property, &QUORDmm::interface##_get_##property, &QUORDmm::interface##_put_##property, value, \
     &member_rows::interface##_get_##property, &member_rows::interface##_put_##property,                        \
     &FaceCall<&interface::get_##property>::Call, &FaceCall<&interface::put_##property>::Call}

#define QUOR_CALL_ROW(operation, interface, member, arguments)                                                    \
    CallRow{operation, &member_rows::interface##_##member,                                                       \
            [](QUORDmm& dmm) { using namespace walk; return dmm.interface##_##member arguments; },                \
            [](QUORDmm& dmm) { using namespace walk; return Face<interface>(dmm).member arguments; }}
// clang-format on

// The numeric properties of the driver's own interfaces that a simulated module keeps.
inline constexpr PropertyRow<double> kDoubleRows[] = {
    QUOR_PROPERTY_ROW(IQUORDmm, Range, 10.0),
    QUOR_PROPERTY_ROW(IQUORDmm, Resolution, 0.001),
    QUOR_PROPERTY_ROW(IQUORDmm, RangeChangeDelay, 0.25),
    QUOR_PROPERTY_ROW(IQUORDmmFrequency, VoltageRange, 100.0),
    QUOR_PROPERTY_ROW(IQUORDmmTrigger, Delay, 0.5),
    QUOR_PROPERTY_ROW(IQUORDmmMultiPoint, SampleInterval, 0.75),
    QUOR_PROPERTY_ROW(IQUORDmmMultiPoint, SampleDelay, 1.25),
    QUOR_PROPERTY_ROW(IQUORDmmAC, FrequencyMax, 300000.0),
    QUOR_PROPERTY_ROW(IQUORDmmAC, FrequencyMin, 20.0),
    QUOR_PROPERTY_ROW(IQUORDmmAdvanced, ApertureTime, 0.125),
    QUOR_PROPERTY_ROW(IQUORDmmAdvanced, PowerlineFrequency, 60.0),
    QUOR_PROPERTY_ROW(IQUORDmmMath, RatioReference, 2.0),
    QUOR_PROPERTY_ROW(IQUORDmmMath, Offset, 3.0),
    QUOR_PROPERTY_ROW(IQUORDmmMath, Factor, 4.0),
    QUOR_PROPERTY_ROW(IQUORDmmMath, DBReference, 5.0),
    QUOR_PROPERTY_ROW(IQUORDmmMath, DBmReference, 600.0),
    QUOR_PROPERTY_ROW(IQUORDmmLimit, High, 7.0),
    QUOR_PROPERTY_ROW(IQUORDmmLimit, Low, -7.0),
    QUOR_PROPERTY_ROW(IQUORDmmRTD, Alpha, 0.00385),
    QUOR_PROPERTY_ROW(IQUORDmmRTD, Resistance, 1000.0),
    QUOR_PROPERTY_ROW(IQUORDmmRTD, Beta, 0.11),
    QUOR_PROPERTY_ROW(IQUORDmmRTD, Delta, 1.49),
    QUOR_PROPERTY_ROW(IQUORDmmThermistor, Resistance, 5000.0),
    QUOR_PROPERTY_ROW(IQUORDmmThermistor, A, 0.0011),
    QUOR_PROPERTY_ROW(IQUORDmmThermistor, B, 0.00023),
    QUOR_PROPERTY_ROW(IQUORDmmThermistor, C, 8.7e-08),
    QUOR_PROPERTY_ROW(IQUORDmmThermocouple, FixedRefJunction, 23.0),
};

inline constexpr PropertyRow<LONG> kLongRows[] = {
    QUOR_PROPERTY_ROW(IQUORDmm, Function, 3),
    QUOR_PROPERTY_ROW(IQUORDmm, FunctionOption, 1004),
    QUOR_PROPERTY_ROW(IQUORDmmMeasurement, Input, ImpDmmMeasurement::kInputFrontPanel),
    QUOR_PROPERTY_ROW(IQUORDmmTrigger, Slope, 1),
    QUOR_PROPERTY_ROW(IQUORDmmTrigger, Source, 1002),
    QUOR_PROPERTY_ROW(IQUORDmmMultiPoint, MeasurementComplete, 1003),
    QUOR_PROPERTY_ROW(IQUORDmmMultiPoint, Count, 5),
    QUOR_PROPERTY_ROW(IQUORDmmMultiPoint, SampleCount, 6),
    QUOR_PROPERTY_ROW(IQUORDmmMultiPoint, SampleTrigger, 1005),
    QUOR_PROPERTY_ROW(IQUORDmmMultiPoint, SampleTriggerSlope, 1),
    QUOR_PROPERTY_ROW(IQUORDmmAdvanced, AutoZero, 2),
    QUOR_PROPERTY_ROW(IQUORDmmLimit, Dest, 1006),
    QUOR_PROPERTY_ROW(IQUORDmmRTD, Type, 1007),
    QUOR_PROPERTY_ROW(IQUORDmmTemperature, TransducerType, 8),
    QUOR_PROPERTY_ROW(IQUORDmmThermocouple, RefJunctionType, 9),
    QUOR_PROPERTY_ROW(IQUORDmmThermocouple, Type, 10),
};

// Flags are put as 1, not VARIANT_TRUE: any nonzero value is true, and true comes back as -1.
inline constexpr PropertyRow<VARIANT_BOOL> kFlagRows[] = {
    QUOR_PROPERTY_ROW(IQUORDmmTrigger, Buffered, 1),
};

// The library's inherent settings that a client may switch both ways; each is put as 1 (any nonzero is true).
inline constexpr PropertyRow<VARIANT_BOOL> kSettingRows[] = {
    QUOR_PROPERTY_ROW(IIviDriverOperation, Cache, 1),
    QUOR_PROPERTY_ROW(IIviDriverOperation, QueryInstrumentStatus, 1),
    QUOR_PROPERTY_ROW(IIviDriverOperation, RangeCheck, 1),
    QUOR_PROPERTY_ROW(IIviDriverOperation, RecordCoercions, 1),
};

// The members of the driver's own interfaces that the property rows do not read back: methods, read-only
// properties and the calibration flag, which a simulated module does not keep. IsOverRange and GetFunction
// write no log line of their own.
inline const CallRow kCallRows[] = {
    QUOR_CALL_ROW("ImpInherentCapabilityIdentity::get_Description", IIviComponentIdentity, get_Description, (&s)),
    QUOR_CALL_ROW("ImpInherentCapabilityIdentity::get_Vendor", IIviComponentIdentity, get_Vendor, (&s)),
    QUOR_CALL_ROW("ImpDmmRTD::Configure", IQUORDmmRTD, Configure, (0.00385, 100.0)),
    QUOR_CALL_ROW("ImpDmmMeasurement::SendSoftwareTrigger", IQUORDmmMeasurement, SendSoftwareTrigger, ()),
    QUOR_CALL_ROW("ImpDmmMeasurement::ReadMultiPoint", IQUORDmmMeasurement, ReadMultiPoint, (0, &a1)),
    QUOR_CALL_ROW("ImpDmmMeasurement::Read", IQUORDmmMeasurement, Read, (0, &d)),
    QUOR_CALL_ROW("ImpDmmMeasurement::FetchMultiPoint", IQUORDmmMeasurement, FetchMultiPoint, (0, &a1)),
    QUOR_CALL_ROW("ImpDmmMeasurement::Fetch", IQUORDmmMeasurement, Fetch, (0, &d)),
    QUOR_CALL_ROW("ImpDmmMeasurement::Abort", IQUORDmmMeasurement, Abort, ()),
    QUOR_CALL_ROW("ImpDmmMeasurement::Initiate", IQUORDmmMeasurement, Initiate, ()),
    QUOR_CALL_ROW("ImpDmmMeasurement::FetchTimeStamped", IQUORDmmMeasurement, FetchTimeStamped, (0, &d, &d, &d)),
    QUOR_CALL_ROW("ImpDmmMeasurement::ReadTimeStamped", IQUORDmmMeasurement, ReadTimeStamped, (0, &d, &d, &d)),
    QUOR_CALL_ROW("ImpDmmMeasurement::FetchMultiPointTimeStamped", IQUORDmmMeasurement, FetchMultiPointTimeStamped,
                  (0, &a1, &a2, &a3)),
    QUOR_CALL_ROW("ImpDmmMeasurement::get_FIFOCount", IQUORDmmMeasurement, get_FIFOCount, (&l)),
    QUOR_CALL_ROW("ImpDmmMeasurement::ReadMultiPointTimeStamped", IQUORDmmMeasurement, ReadMultiPointTimeStamped,
                  (0, &a1, &a2, &a3)),
    QUOR_CALL_ROW("ImpDmmMeasurement::ClearFIFO", IQUORDmmMeasurement, ClearFIFO, ()),
    QUOR_CALL_ROW("ImpDmmThermocouple::Configure", IQUORDmmThermocouple, Configure, (1, 2)),
    QUOR_CALL_ROW("ImpDmmTrigger::Configure", IQUORDmmTrigger, Configure, (1000, 0.5)),
    QUOR_CALL_ROW("ImpDmm::Configure", IQUORDmm, Configure, (1, 10.0, 0.001)),
    QUOR_CALL_ROW("ImpDmmInherentCapabilityUtility::Reset", IIviDriverUtility, Reset, ()),
    QUOR_CALL_ROW("ImpDmmMultiPoint::Configure", IQUORDmmMultiPoint, Configure, (1, 2, 1000, 0.5)),
    QUOR_CALL_ROW("ImpDmmAC::ConfigureBandwidth", IQUORDmmAC, ConfigureBandwidth, (20.0, 300000.0)),
    QUOR_CALL_ROW("ImpDmmAdvanced::get_ActualRange", IQUORDmmAdvanced, get_ActualRange, (&d)),
    QUOR_CALL_ROW("ImpDmmAdvanced::get_ApertureTimeUnits", IQUORDmmAdvanced, get_ApertureTimeUnits, (&l)),
    QUOR_CALL_ROW("ImpDmmConfiguration::get_Count", IQUORDmmConfiguration, get_Count, (&l)),
    QUOR_CALL_ROW("ImpDmmConfiguration::get_List", IQUORDmmConfiguration, get_List, (&s)),
    QUOR_CALL_ROW("ImpDmmConfiguration::Load", IQUORDmmConfiguration, Load, (nullptr)),
    QUOR_CALL_ROW("ImpDmmConfiguration::Save", IQUORDmmConfiguration, Save, (nullptr)),
    QUOR_CALL_ROW("ImpDmmConfiguration::Delete", IQUORDmmConfiguration, Delete, (nullptr)),
    QUOR_CALL_ROW("ImpDmmConfiguration::DeleteAll", IQUORDmmConfiguration, DeleteAll, ()),
    QUOR_CALL_ROW("ImpDmmConfiguration::Exists", IQUORDmmConfiguration, Exists, (nullptr, &b)),
    QUOR_CALL_ROW("ImpDmmMath::FetchCalculation", IQUORDmmMath, FetchCalculation, (1, &d, &d, &d)),
    QUOR_CALL_ROW("ImpDmmPlatform::get_InternalTemperature", IQUORDmmPlatform, get_InternalTemperature, (&d)),
    QUOR_CALL_ROW("ImpDmmPlatform::get_SerialNumber", IQUORDmmPlatform, get_SerialNumber, (&s)),
    QUOR_CALL_ROW("ImpDmmPlatform::get_State", IQUORDmmPlatform, get_State, (&l)),
    QUOR_CALL_ROW("ImpDmmCalibration::get_LowFreqACCalBypassK2", IQUORDmmCalibration, get_LowFreqACCalBypassK2, (&b)),
    QUOR_CALL_ROW("ImpDmmCalibration::put_LowFreqACCalBypassK2", IQUORDmmCalibration, put_LowFreqACCalBypassK2, (1)),
    QUOR_CALL_ROW("ImpDmmCalibration::ReadDueDate", IQUORDmmCalibration, ReadDueDate, (&l, &l, &l)),
    QUOR_CALL_ROW("ImpDmmCalibration::ReadDate", IQUORDmmCalibration, ReadDate, (&l, &l, &l)),
    QUOR_CALL_ROW("ImpDmmCalibration::WriteDate", IQUORDmmCalibration, WriteDate, (1, 2, 2027)),
    QUOR_CALL_ROW("ImpDmmCalibration::WriteDueDate", IQUORDmmCalibration, WriteDueDate, (1, 2, 2028)),
    QUOR_CALL_ROW("ImpDmmCalibration::LoadData", IQUORDmmCalibration, LoadData, (1)),
    QUOR_CALL_ROW("ImpDmmCalibration::ReadData", IQUORDmmCalibration, ReadData, (1, 2, 3, 10.0, &d)),
    QUOR_CALL_ROW("ImpDmmCalibration::SaveData", IQUORDmmCalibration, SaveData, (1)),
    QUOR_CALL_ROW("ImpDmmCalibration::WriteData", IQUORDmmCalibration, WriteData, (1, 2, 3, 10.0, 1.5)),
};

// The members of the inherent interfaces that reach the library.
inline const CallRow kInherentCallRows[] = {
    QUOR_CALL_ROW("ImpInherent::get_Initialized", IIviDriver, get_Initialized, (&b)),
    QUOR_CALL_ROW("ImpInherentCapabilityUtility::ErrorQuery", IIviDriverUtility, ErrorQuery, (&l, &s)),
    QUOR_CALL_ROW("ImpDmmInherentCapabilityUtility::SelfTest", IIviDriverUtility, SelfTest, (&l, &s)),
    QUOR_CALL_ROW("ImpInherentCapabilityDriverOperation::GetNextCoercionRecord", IIviDriverOperation,
                  GetNextCoercionRecord, (&s)),
    QUOR_CALL_ROW("ImpInherentCapabilityDriverOperation::ResetInterchangeCheck", IIviDriverOperation,
                  ResetInterchangeCheck, ()),
    QUOR_CALL_ROW("ImpInherentCapabilityDriverOperation::GetNextInterchangeWarning", IIviDriverOperation,
                  GetNextInterchangeWarning, (&s)),
    QUOR_CALL_ROW("ImpInherentCapabilityDriverOperation::ClearInterchangeWarnings", IIviDriverOperation,
                  ClearInterchangeWarnings, ()),
    QUOR_CALL_ROW("ImpInherentCapabilityDriverOperation::InvalidateAllAttributes", IIviDriverOperation,
                  InvalidateAllAttributes, ()),
    QUOR_CALL_ROW("ImpInherentCapabilityDriverOperation::get_LogicalName", IIviDriverOperation, get_LogicalName, (&s)),
    QUOR_CALL_ROW("ImpInherentCapabilityDriverOperation::get_IoResourceDescriptor", IIviDriverOperation,
                  get_IoResourceDescriptor, (&s)),
    QUOR_CALL_ROW("ImpInherentCapabilityDriverOperation::get_InterchangeCheck", IIviDriverOperation,
                  get_InterchangeCheck, (&b)),
    QUOR_CALL_ROW("ImpInherentCapabilityDriverOperation::put_InterchangeCheck", IIviDriverOperation,
                  put_InterchangeCheck, (VARIANT_FALSE)),
    QUOR_CALL_ROW("ImpInherentCapabilityDriverOperation::get_Simulate", IIviDriverOperation, get_Simulate, (&b)),
    QUOR_CALL_ROW("ImpInherentCapabilityDriverOperation::put_Simulate", IIviDriverOperation, put_Simulate, (1)),
    QUOR_CALL_ROW("ImpInherentCapabilityDriverOperation::get_DriverSetup", IIviDriverOperation, get_DriverSetup, (&s)),
    QUOR_CALL_ROW("ImpInherentCapabilityIdentity::get_InstrumentManufacturer", IIviDriverIdentity,
                  get_InstrumentManufacturer, (&s)),
    QUOR_CALL_ROW("ImpInherentCapabilityIdentity::get_InstrumentModel", IIviDriverIdentity, get_InstrumentModel, (&s)),
    QUOR_CALL_ROW("ImpInherentCapabilityIdentity::get_InstrumentFirmwareRevision", IIviDriverIdentity,
                  get_InstrumentFirmwareRevision, (&s)),
    QUOR_CALL_ROW("ImpInherentCapabilityIdentity::get_Identifier", IIviDriverIdentity, get_Identifier, (&s)),
    QUOR_CALL_ROW("ImpInherentCapabilityIdentity::get_SupportedInstrumentModels", IIviDriverIdentity,
                  get_SupportedInstrumentModels, (&s)),
    QUOR_CALL_ROW("ImpInherentCapabilityIdentity::get_SpecificationMajorVersion", IIviDriverIdentity,
                  get_SpecificationMajorVersion, (&l)),
    QUOR_CALL_ROW("ImpInherentCapabilityIdentity::get_SpecificationMinorVersion", IIviDriverIdentity,
                  get_SpecificationMinorVersion, (&l)),
    QUOR_CALL_ROW("ImpInherentCapabilityIdentity::get_GroupCapabilities", IIviDriverIdentity, get_GroupCapabilities,
                  (&s)),
};

#undef QUOR_CALL_ROW
#undef QUOR_PROPERTY_ROW
