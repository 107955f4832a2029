// Every GUID of the driver: its own (fixed once, never to change between builds) and the published IIDs of
// the IVI interfaces it implements.
#pragma once

#include "platform/com/guid.h"

// The driver's own.
inline constexpr CLSID CLSID_QUORDmm = MakeGuid("3AA8B6D9-7ACC-4401-8775-35456A688D56");
inline constexpr GUID LIBID_QUORDmmLib = MakeGuid("7048FDFE-0A72-409C-B8C6-6617B6213FFB");
inline constexpr GUID APPID_QUORDmm = MakeGuid("49C3DC1F-BEE2-4FB6-96D0-A8E037043B47");
// The component category of the trace listeners.
inline constexpr GUID CATID_QUORDmmTraceListener = MakeGuid("CDF938DD-E91C-4DD2-A34C-38357702362E");

inline constexpr IID IID_IQUORDmm = MakeGuid("88B3B8B2-B1AB-4E3F-9E7B-21C693AAF77A");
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

// The IVI Foundation's, as published.
inline constexpr IID IID_IIviDriver = MakeGuid("47ED5184-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviComponentIdentity = MakeGuid("47ED5185-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDriverIdentity = MakeGuid("47ED5186-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDriverOperation = MakeGuid("47ED5188-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDriverUtility = MakeGuid("47ED5189-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmm = MakeGuid("47ED51E8-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmmMeasurement = MakeGuid("47ED51E9-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmmTrigger = MakeGuid("47ED51EA-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmmMultiPoint = MakeGuid("47ED51EB-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmmAC = MakeGuid("47ED51EC-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmmAdvanced = MakeGuid("47ED51ED-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmmFrequency = MakeGuid("47ED51EE-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmmTemperature = MakeGuid("47ED51EF-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmmRTD = MakeGuid("47ED51F0-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmmThermocouple = MakeGuid("47ED51F1-A398-11D4-BA58-000064657374");
inline constexpr IID IID_IIviDmmThermistor = MakeGuid("47ED51F2-A398-11D4-BA58-000064657374");
