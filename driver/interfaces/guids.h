// Every GUID of the driver: its own (fixed once, never to change between builds) and the published IIDs of
// the IVI interfaces it implements.
#pragma once

#include "platform/com/guid.h"

// The driver's own.
inline constexpr CLSID CLSID_QUORDmm = MakeGuid("3AA8B6D9-7ACC-4401-8775-35456A688D56");
// Type-library clients find the library by this GUID together with its version and locale, not by
// file name. Those that imported the library carry the value in their own binaries, so a new value
// here would leave them looking for a library that is no longer registered.
inline constexpr GUID LIBID_QUORDmmLib = MakeGuid("7048FDFE-0A72-409C-B8C6-6617B6213FFB");
// An AppID is a key of its own in the COM registry: classes point to it to share hosting and
// security settings. It can't stand in for the CLSID when an object is created.
inline constexpr GUID APPID_QUORDmm = MakeGuid("49C3DC1F-BEE2-4FB6-96D0-A8E037043B47");
// The component category of the trace listeners.
inline constexpr GUID CATID_QUORDmmTraceListener = MakeGuid("CDF938DD-E91C-4DD2-A34C-38357702362E");

// An IID stands for one exact interface: its methods, their order and their signatures. Compiled
// clients call through vtable slots, so moving or retyping a method under the same IID makes them
// call the wrong slot or pass the wrong arguments. A changed interface needs a fresh IID.
inline constexpr IID IID_IQUORDmm = MakeGuid("88B3B8B2-B1AB-4E3F-9E7B-21C693AAF77A");
// Shares its suffix with IID_IIviDmmAC below, but the two values differ, so COM treats them as
// unrelated interfaces and a QueryInterface for one doesn't ask for the other. The same holds for
// the other suffixes found in both groups, such as Trigger and MultiPoint.
inline constexpr IID IID_IQUORDmmAC = MakeGuid("BA6D38DE-6C4C-44A9-A11B-39821157EDB8");
inline constexpr IID IID_IQUORDmmAdvanced = MakeGuid("598A7DAB-2AFC-4BF5-93DD-6B528FBEC61D");
inline constexpr IID IID_IQUORDmmFrequency = MakeGuid("E17E5306-1E4C-4314-A4A3-BA6F403F5C72");
inline constexpr IID IID_IQUORDmmMeasurement = MakeGuid("B15C507A-F43B-4CD6-98C0-B85699765C47");
inline constexpr IID IID_IQUORDmmRTD = MakeGuid("70298878-2F12-43FD-858F-3466454FDA3D");
inline constexpr IID IID_IQUORDmmThermocouple = MakeGuid("5782B90D-4675-45E1-9895-0B5B7F329E5D");
inline constexpr IID IID_IQUORDmmThermistor = MakeGuid("4D4926D8-90AA-422C-A001-1CBA2AF2FB60");
inline constexpr IID IID_IQUORDmmTemperature = MakeGuid("70D61412-3578-4270-9889-B19436705707");
inline constexpr IID IID_IQUORDmmMultiPoint = MakeGuid("411EEAE4-1696-4BAD-B7D7-9D933B5C28FA");
inline constexpr IID IID_IQUORDmmTrigger = MakeGuid("674194EB-489B-464D-997E-F6020127AFD7");
inline constexpr IID IID_IQUORDmmConfiguration = MakeGuid("F2725FBA-68F7-4FC1-810D-3FA3C16291A8");
inline constexpr IID IID_IQUORDmmMath = MakeGuid("2028CD58-B4E1-4169-BF60-4AE14DBE3AAD");
inline constexpr IID IID_IQUORDmmPlatform = MakeGuid("EE90C63D-CC2A-4EBB-9DB9-FCF03FC1C87E");
inline constexpr IID IID_IQUORDmmLimit = MakeGuid("5DDF0BB8-9C21-4D27-A678-83BA980C1C52");
inline constexpr IID IID_IQUORDmmCalibration = MakeGuid("1FDAB3D9-4E52-4DEE-920D-928B9EA47456");

// The type library's enumerations.
inline constexpr GUID GUID_QUORDmmFunctionEnum = MakeGuid("EE0BF836-1A59-4090-B6A8-A18476932F7E");
// These GUIDs name the enumeration types in type information. An enumeration value passed through
// COM travels as a plain integer without its GUID, so a receiver can't tell from the GUID which
// enumeration a number belongs to.
inline constexpr GUID GUID_QUORDmmApertureTimeUnitsEnum = MakeGuid("F5D96226-77C4-4EB6-8159-ED392AC90F90");
inline constexpr GUID GUID_QUORDmmAutoZeroEnum = MakeGuid("8A9DDFF2-15C9-41C2-8478-285787462198");
inline constexpr GUID GUID_QUORDmmTransducerTypeEnum = MakeGuid("3649690E-9154-45B9-9ADD-6B1C2FB5A3C1");
inline constexpr GUID GUID_QUORDmmThermocoupleTypeEnum = MakeGuid("CD171166-FE05-4498-AC1C-A978D46C2C96");
inline constexpr GUID GUID_QUORDmmRefJunctionTypeEnum = MakeGuid("92AE78B6-A6AA-43FC-9332-1B1936EF376C");
inline constexpr GUID GUID_QUORDmmTriggerSourceEnum = MakeGuid("590DBC1C-8F72-42A7-AA4D-BAE443831B96");
inline constexpr GUID GUID_QUORDmmTriggerSlopeEnum = MakeGuid("FB26C555-B764-49C2-95F5-774D45364ADF");
inline constexpr GUID GUID_QUORDmmSampleTriggerEnum = MakeGuid("1BCB8671-DC48-4639-8645-9A5BF087B6C4");
inline constexpr GUID GUID_QUORDmmMeasCompleteDestEnum = MakeGuid("14B9948F-EAC4-45CB-B841-48DAA0FD6DFF");
inline constexpr GUID GUID_QUORDmmAutoRangeEnum = MakeGuid("71E3E1AC-20E6-4823-85D7-FFC50C715C72");
inline constexpr GUID GUID_QUORDmmFrequencyVoltageRangeEnum = MakeGuid("37708CFA-13BF-4176-99D0-810FA6F0D230");
inline constexpr GUID GUID_QUORDmmMaxTimeEnum = MakeGuid("F90E8BAB-E44A-4BBC-B3FE-40ED4F779898");
inline constexpr GUID GUID_QUORDmmTriggerDelayEnum = MakeGuid("AA87C275-5752-40C6-8828-17D150CCA5A2");
inline constexpr GUID GUID_QUORDmmSampleLimitDestEnum = MakeGuid("39A86254-E48E-4368-A476-82F6C6DDEDD1");
inline constexpr GUID GUID_QUORDmmMathRequestEnum = MakeGuid("06F01717-7FC1-4A7B-A873-59C7EDFC8AE6");
inline constexpr GUID GUID_QUORDmmStateEnum = MakeGuid("FC28F12E-F509-44BD-8FE1-5A3A2889E7F8");
inline constexpr GUID GUID_QUORDmmFunctionOptionEnum = MakeGuid("C136CC24-8E60-4B9C-8B40-14CD8174545F");
inline constexpr GUID GUID_QUORDmmInputSelectEnum = MakeGuid("F6DC103D-2EF0-43D2-BFDC-3A7B13A0D24A");
inline constexpr GUID GUID_QUORDmmSampleTriggerSlopeEnum = MakeGuid("672E9688-4C30-4B4E-9000-8A68681AF931");
inline constexpr GUID GUID_QUORDmmRtdTypeEnum = MakeGuid("16FAC8D1-E26B-41D8-84AB-C451D5FB13FB");
// A separate type from GUID_QUORDmmFunctionEnum; the option enumerations are likewise two types
// with two GUIDs. Copying a value between such similar names would give two types one identity.
inline constexpr GUID GUID_QUORDmmCalibrationFunctionEnum = MakeGuid("A6FC1B98-538D-4279-A8B9-F2134DA49050");
inline constexpr GUID GUID_QUORDmmCalibrationFunctionOptionEnum = MakeGuid("27B74C62-1FEC-4346-8F33-B081ED62976F");
inline constexpr GUID GUID_QUORDmmCalibrationItemEnum = MakeGuid("A2788C90-B8F3-44F8-AAD7-5AC77A91FB6F");
inline constexpr GUID GUID_QUORDmmErrorCodesEnum = MakeGuid("6526EAC3-BDB5-4078-BF81-1AE8399752CB");

// The IVI Foundation's, as published.
inline constexpr GUID LIBID_IviDriverTypeLib = MakeGuid("47ED5120-A398-11D4-BA58-000064657374");
// Differs from the driver library's GUID only in the last digit of the first group, 47ED5122
// against 47ED5120, so a slip of one digit names another library.
inline constexpr GUID LIBID_IviDmmTypeLib = MakeGuid("47ED5122-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDriver = MakeGuid("47ED5184-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviComponentIdentity = MakeGuid("47ED5185-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDriverIdentity = MakeGuid("47ED5186-A398-11D4-BA58-000064657374");
// The first group jumps from 47ED5186 to 47ED5188 here, so these values can't be filled in by
// counting on from the line above.
inline constexpr IID IID_IIviDriverOperation = MakeGuid("47ED5188-A398-11D4-BA58-000064657374");
// Initialize queries for this interface when a reset is requested; a failed query ends in
// ReportResetFailed, just as a failed Reset does.
inline constexpr IID IID_IIviDriverUtility = MakeGuid("47ED5189-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmm = MakeGuid("47ED51E8-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmmMeasurement = MakeGuid("47ED51E9-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmmTrigger = MakeGuid("47ED51EA-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmmMultiPoint = MakeGuid("47ED51EB-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmmAC = MakeGuid("47ED51EC-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmmAdvanced = MakeGuid("47ED51ED-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmmFrequency = MakeGuid("47ED51EE-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmmTemperature = MakeGuid("47ED51EF-A398-11D4-BA58-000064657374");
// The first group counts in hexadecimal: 47ED51EF is followed by 47ED51F0.
inline constexpr IID IID_IIviDmmRTD = MakeGuid("47ED51F0-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmmThermocouple = MakeGuid("47ED51F1-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmmThermistor = MakeGuid("47ED51F2-A398-11D4-BA58-000064657374");
