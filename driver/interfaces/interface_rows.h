// The driver's 32 COM interfaces and their 266 members, one row each. Everything about a member that is not
// the one method wrapper every member shares comes from its row: the interface declarations
// (interfaces.h), the wrappers of the object face (com/), their call contexts and trace names, and the
// type library's descriptions of the driver's own interfaces.
//
// QUOR_INTERFACES(X, ...) calls X(interface, base, ...) for each interface, a base before the interfaces
// that derive from it: the five IVI inherent interfaces, the driver's own sixteen in the type library's
// order, then the IviDmm class interfaces.
//
// QUOR_MEMBERS_<interface>(M) calls M(interface, member, check, implementation, parameters...) for each
// member in vtable order (the published order for the IVI interfaces, where a property's put comes first).
//   member:         as the interface spells it, get_ or put_ included
//   check:          Checked (refused before Initialize) or AnyTime
//   implementation: Core          the driver core's operation <interface>_<member>
//                   Cached        the same behind the attribute cache, under "<interface>.<property>"
//                   SubInterface  another interface of the same object
//                   Disable       the Reset member of IIviDriverUtility
//                   Forward       the driver's own member of the same name
//                   Adapter       the driver's own member of the same name, the value translated between the
//                                 class enumeration and the driver's
//   parameters:     (direction, type, name) in declaration order; direction In, Out or InOut; type Long,
//                   Double, Bool (VARIANT_BOOL), Bstr, DoubleArray (SAFEARRAY of double), Enum(<enumeration>)
//                   or Interface(<interface>)
#pragma once

// clang-format off
#define QUOR_INTERFACES(X, ...)                              \
    X(IIviDriver, IUnknown, __VA_ARGS__)                     \
    X(IIviDriverOperation, IUnknown, __VA_ARGS__)            \
    X(IIviComponentIdentity, IUnknown, __VA_ARGS__)          \
    X(IIviDriverIdentity, IIviComponentIdentity, __VA_ARGS__)\
    X(IIviDriverUtility, IUnknown, __VA_ARGS__)              \
    X(IQUORDmm, IIviDriver, __VA_ARGS__)                     \
    X(IQUORDmmAC, IUnknown, __VA_ARGS__)                     \
    X(IQUORDmmAdvanced, IUnknown, __VA_ARGS__)               \
    X(IQUORDmmFrequency, IUnknown, __VA_ARGS__)              \
    X(IQUORDmmMeasurement, IUnknown, __VA_ARGS__)            \
    X(IQUORDmmTemperature, IUnknown, __VA_ARGS__)            \
    X(IQUORDmmRTD, IUnknown, __VA_ARGS__)                    \
    X(IQUORDmmThermocouple, IUnknown, __VA_ARGS__)           \
    X(IQUORDmmThermistor, IUnknown, __VA_ARGS__)             \
    X(IQUORDmmTrigger, IUnknown, __VA_ARGS__)                \
    X(IQUORDmmMultiPoint, IUnknown, __VA_ARGS__)             \
    X(IQUORDmmConfiguration, IUnknown, __VA_ARGS__)          \
    X(IQUORDmmMath, IUnknown, __VA_ARGS__)                   \
    X(IQUORDmmPlatform, IUnknown, __VA_ARGS__)               \
    X(IQUORDmmLimit, IUnknown, __VA_ARGS__)                  \
    X(IQUORDmmCalibration, IUnknown, __VA_ARGS__)            \
    X(IIviDmm, IIviDriver, __VA_ARGS__)                      \
    X(IIviDmmMeasurement, IUnknown, __VA_ARGS__)             \
    X(IIviDmmMultiPoint, IUnknown, __VA_ARGS__)              \
    X(IIviDmmTrigger, IUnknown, __VA_ARGS__)                 \
    X(IIviDmmAC, IUnknown, __VA_ARGS__)                      \
    X(IIviDmmAdvanced, IUnknown, __VA_ARGS__)                \
    X(IIviDmmFrequency, IUnknown, __VA_ARGS__)               \
    X(IIviDmmRTD, IUnknown, __VA_ARGS__)                     \
    X(IIviDmmThermocouple, IUnknown, __VA_ARGS__)            \
    X(IIviDmmThermistor, IUnknown, __VA_ARGS__)              \
    X(IIviDmmTemperature, IUnknown, __VA_ARGS__)

// The IVI inherent interfaces.

#define QUOR_MEMBERS_IIviDriver(M)                                                                           \
    M(IIviDriver, get_DriverOperation, AnyTime, SubInterface, (Out, Interface(IIviDriverOperation), val))    \
    M(IIviDriver, get_Identity, AnyTime, SubInterface, (Out, Interface(IIviDriverIdentity), val))            \
    M(IIviDriver, get_Utility, AnyTime, SubInterface, (Out, Interface(IIviDriverUtility), val))              \
    M(IIviDriver, Initialize, AnyTime, Core,                                                                 \
      (In, Bstr, ResourceName), (In, Bool, IdQuery), (In, Bool, Reset), (In, Bstr, OptionString))            \
    M(IIviDriver, get_Initialized, AnyTime, Core, (Out, Bool, val))                                          \
    M(IIviDriver, Close, Checked, Core)

// All twenty rows are Checked, the plain getters included, so none of these settings can be read
// or changed before Initialize. The two name columns choose the code that runs: get_Cache on this
// interface with Core means the core operation IIviDriverOperation_get_Cache, so a new row needs
// an operation of exactly that spelling. Bool is a VARIANT_BOOL, whose true value is -1 and not 1,
// so code behind the put rows has to test for nonzero or compare with VARIANT_TRUE.
#define QUOR_MEMBERS_IIviDriverOperation(M)                                                                  \
    M(IIviDriverOperation, get_LogicalName, Checked, Core, (Out, Bstr, val))                                 \
    M(IIviDriverOperation, get_IoResourceDescriptor, Checked, Core, (Out, Bstr, val))                        \
    M(IIviDriverOperation, get_Cache, Checked, Core, (Out, Bool, val))                                       \
    M(IIviDriverOperation, put_Cache, Checked, Core, (In, Bool, val))                                        \
    M(IIviDriverOperation, get_InterchangeCheck, Checked, Core, (Out, Bool, val))                            \
    M(IIviDriverOperation, put_InterchangeCheck, Checked, Core, (In, Bool, val))                             \
    M(IIviDriverOperation, get_QueryInstrumentStatus, Checked, Core, (Out, Bool, val))                       \
    M(IIviDriverOperation, put_QueryInstrumentStatus, Checked, Core, (In, Bool, val))                        \
    M(IIviDriverOperation, get_RangeCheck, Checked, Core, (Out, Bool, val))                                  \
    M(IIviDriverOperation, put_RangeCheck, Checked, Core, (In, Bool, val))                                   \
    M(IIviDriverOperation, get_RecordCoercions, Checked, Core, (Out, Bool, val))                             \
    M(IIviDriverOperation, put_RecordCoercions, Checked, Core, (In, Bool, val))                              \
    M(IIviDriverOperation, get_Simulate, Checked, Core, (Out, Bool, val))                                    \
    M(IIviDriverOperation, put_Simulate, Checked, Core, (In, Bool, val))                                     \
    M(IIviDriverOperation, get_DriverSetup, Checked, Core, (Out, Bstr, val))                                 \
    M(IIviDriverOperation, InvalidateAllAttributes, Checked, Core)                                           \
    M(IIviDriverOperation, ClearInterchangeWarnings, Checked, Core)                                          \
    M(IIviDriverOperation, GetNextInterchangeWarning, Checked, Core, (Out, Bstr, val))                       \
    M(IIviDriverOperation, ResetInterchangeCheck, Checked, Core)                                             \
    M(IIviDriverOperation, GetNextCoercionRecord, Checked, Core, (Out, Bstr, val))

// These three rows take slots 3 to 5 of the vtable, after the three of IUnknown, and
// IIviDriverIdentity continues from there. A fourth row here would push that interface's
// get_InstrumentManufacturer from slot 6 to slot 7 and make compiled clients call the wrong
// member. Nothing here needs a session: all three are AnyTime. A call made through the derived
// interface still runs the operation named after this one, such as
// IIviComponentIdentity_get_Vendor.
#define QUOR_MEMBERS_IIviComponentIdentity(M)                                                                \
    M(IIviComponentIdentity, get_Description, AnyTime, Core, (Out, Bstr, val))                               \
    M(IIviComponentIdentity, get_Revision, AnyTime, Core, (Out, Bstr, val))                                  \
    M(IIviComponentIdentity, get_Vendor, AnyTime, Core, (Out, Bstr, val))

// Only the eight members this interface adds are listed; the three inherited ones come from its
// base's table, so the rows here fill slots 6 to 13. The check column splits them in half. The
// identifier, the supported models and the two specification versions can be read before
// Initialize, which lets a client choose a driver without opening an instrument, while the
// manufacturer, model, firmware revision and group capabilities are refused until then.
#define QUOR_MEMBERS_IIviDriverIdentity(M)                                                                   \
    M(IIviDriverIdentity, get_InstrumentManufacturer, Checked, Core, (Out, Bstr, val))                       \
    M(IIviDriverIdentity, get_InstrumentModel, Checked, Core, (Out, Bstr, val))                              \
    M(IIviDriverIdentity, get_InstrumentFirmwareRevision, Checked, Core, (Out, Bstr, val))                   \
    M(IIviDriverIdentity, get_Identifier, AnyTime, Core, (Out, Bstr, val))                                   \
    M(IIviDriverIdentity, get_SupportedInstrumentModels, AnyTime, Core, (Out, Bstr, val))                    \
    M(IIviDriverIdentity, get_SpecificationMajorVersion, AnyTime, Core, (Out, Long, val))                    \
    M(IIviDriverIdentity, get_SpecificationMinorVersion, AnyTime, Core, (Out, Long, val))                    \
    M(IIviDriverIdentity, get_GroupCapabilities, Checked, Core, (Out, Bstr, val))

// A parenthesised parameter counts as one macro argument, so its inner commas do not split it:
// SelfTest passes M six arguments, and Reset passes four with no trailing comma. Any M therefore
// has to be variadic and must cope with an empty parameter list. In the Disable row the fourth
// column is an implementation kind that happens to share the member's name; it runs this
// interface's Reset, so a change to Reset changes Disable as well, and no core operation
// IIviDriverUtility_Disable is called for.
#define QUOR_MEMBERS_IIviDriverUtility(M)                                                                    \
    M(IIviDriverUtility, Reset, Checked, Core)                                                               \
    M(IIviDriverUtility, ResetWithDefaults, Checked, Core)                                                   \
    M(IIviDriverUtility, Disable, Checked, Disable)                                                          \
    M(IIviDriverUtility, SelfTest, Checked, Core,    (Out, Long, TestResult), (Out, Bstr, TestMessage))      \
    M(IIviDriverUtility, ErrorQuery, Checked, Core,    (Out, Long, ErrorCode), (Out, Bstr, ErrorMessage))    \
    M(IIviDriverUtility, LockObject, Checked, Core)                                                          \
    M(IIviDriverUtility, UnlockObject, Checked, Core)

// The driver's own interfaces.

#define QUOR_MEMBERS_IQUORDmm(M)                                                                             \
    M(IQUORDmm, Configure, Checked, Core,                                                                    \
      (In, Enum(QUORDmmFunctionEnum), Function), (In, Double, Range), (In, Double, Resolution))              \
    M(IQUORDmm, get_Function, Checked, Core, (Out, Enum(QUORDmmFunctionEnum), val))                         \
    M(IQUORDmm, put_Function, Checked, Core, (In, Enum(QUORDmmFunctionEnum), val))                           \
    M(IQUORDmm, get_Range, Checked, Core, (Out, Double, val))                                                \
    M(IQUORDmm, put_Range, Checked, Core, (In, Double, val))                                                 \
    M(IQUORDmm, get_Resolution, Checked, Core, (Out, Double, val))                                           \
    M(IQUORDmm, put_Resolution, Checked, Core, (In, Double, val))                                            \
    M(IQUORDmm, get_AC, AnyTime, SubInterface, (Out, Interface(IQUORDmmAC), val))                            \
    M(IQUORDmm, get_Advanced, AnyTime, SubInterface, (Out, Interface(IQUORDmmAdvanced), val))                \
    M(IQUORDmm, get_Frequency, AnyTime, SubInterface, (Out, Interface(IQUORDmmFrequency), val))              \
    M(IQUORDmm, get_Measurement, AnyTime, SubInterface, (Out, Interface(IQUORDmmMeasurement), val))          \
    M(IQUORDmm, get_Temperature, AnyTime, SubInterface, (Out, Interface(IQUORDmmTemperature), val))          \
    M(IQUORDmm, get_Trigger, AnyTime, SubInterface, (Out, Interface(IQUORDmmTrigger), val))                  \
    M(IQUORDmm, get_Configuration, AnyTime, SubInterface, (Out, Interface(IQUORDmmConfiguration), val))      \
    M(IQUORDmm, get_Math, AnyTime, SubInterface, (Out, Interface(IQUORDmmMath), val))                        \
    M(IQUORDmm, get_Platform, AnyTime, SubInterface, (Out, Interface(IQUORDmmPlatform), val))                \
    M(IQUORDmm, get_Limit, AnyTime, SubInterface, (Out, Interface(IQUORDmmLimit), val))                      \
    M(IQUORDmm, get_FunctionOption, Checked, Core, (Out, Enum(QUORDmmFunctionOptionEnum), val))             \
    M(IQUORDmm, put_FunctionOption, Checked, Core, (In, Enum(QUORDmmFunctionOptionEnum), val))               \
    M(IQUORDmm, get_RangeChangeDelay, Checked, Core, (Out, Double, val))                                     \
    M(IQUORDmm, put_RangeChangeDelay, Checked, Core, (In, Double, val))                                      \
    M(IQUORDmm, get_Calibration, AnyTime, SubInterface, (Out, Interface(IQUORDmmCalibration), val))

// ConfigureBandwidth takes the minimum first, while the property rows list the maximum first, so
// the order of one cannot be inferred from the other; both parameters are Double and a swap would
// compile. IIviDmmAC forwards to all five of these members by name, so renaming or removing one
// here breaks that interface too. The slots differ between the two: slot 4 is get_FrequencyMax
// here and put_FrequencyMax there, so a pointer to one must not be cast to the other.
#define QUOR_MEMBERS_IQUORDmmAC(M)                                                                           \
    M(IQUORDmmAC, ConfigureBandwidth, Checked, Core, (In, Double, MinFreq), (In, Double, MaxFreq))           \
    M(IQUORDmmAC, get_FrequencyMax, Checked, Core, (Out, Double, val))                                       \
    M(IQUORDmmAC, put_FrequencyMax, Checked, Core, (In, Double, val))                                        \
    M(IQUORDmmAC, get_FrequencyMin, Checked, Core, (Out, Double, val))                                       \
    M(IQUORDmmAC, put_FrequencyMin, Checked, Core, (In, Double, val))

// ActualRange and ApertureTimeUnits have no put row and are read-only to clients. ApertureTime can
// be written here, but the class interface offers only its getter, so a client limited to
// IIviDmmAdvanced can see the value and not set it. The enumeration in put_AutoZero arrives from
// outside the driver, and C++ does not check that such a number matches one of the enumerators, so
// the code behind the row cannot assume that it does.
#define QUOR_MEMBERS_IQUORDmmAdvanced(M)                                                                     \
    M(IQUORDmmAdvanced, get_ActualRange, Checked, Core, (Out, Double, val))                                  \
    M(IQUORDmmAdvanced, get_ApertureTime, Checked, Core, (Out, Double, val))                                 \
    M(IQUORDmmAdvanced, put_ApertureTime, Checked, Core, (In, Double, val))                                  \
    M(IQUORDmmAdvanced, get_ApertureTimeUnits, Checked, Core, (Out, Enum(QUORDmmApertureTimeUnitsEnum), val))\
    M(IQUORDmmAdvanced, get_AutoZero, Checked, Core, (Out, Enum(QUORDmmAutoZeroEnum), val))                  \
    M(IQUORDmmAdvanced, put_AutoZero, Checked, Core, (In, Enum(QUORDmmAutoZeroEnum), val))                   \
    M(IQUORDmmAdvanced, get_PowerlineFrequency, Checked, Core, (Out, Double, val))                           \
    M(IQUORDmmAdvanced, put_PowerlineFrequency, Checked, Core, (In, Double, val))

// The getter is in slot 3 and the setter in slot 4, the reverse of IIviDmmFrequency. Reordering
// these two rows to match the class interface would change the binary layout seen by clients
// already built against the driver's own interface: their get calls, which pass a pointer, would
// land in a setter that expects a double.
#define QUOR_MEMBERS_IQUORDmmFrequency(M)                                                                    \
    M(IQUORDmmFrequency, get_VoltageRange, Checked, Core, (Out, Double, val))                                \
    M(IQUORDmmFrequency, put_VoltageRange, Checked, Core, (In, Double, val))

// Readings come back through InOut parameters here, whereas the class interface returns them as
// Out. For a DoubleArray that difference matters: by COM's rules an InOut array pointer is
// meaningful on entry and may already hold the caller's array, which the callee has to reuse or
// free before it replaces it. The time stamp members give seconds and fraction as two doubles. One
// double near 2^30 seconds moves in steps of 2^-22 s, about 0.24 microseconds, so a single
// combined value would lose anything finer.
#define QUOR_MEMBERS_IQUORDmmMeasurement(M)                                                                  \
    M(IQUORDmmMeasurement, IsOverRange, Checked, Core, (In, Double, MeasurementValue), (Out, Bool, val))     \
    M(IQUORDmmMeasurement, SendSoftwareTrigger, Checked, Core)                                               \
    M(IQUORDmmMeasurement, ReadMultiPoint, Checked, Core,                                                    \
      (In, Long, MaxTimeMilliseconds), (InOut, DoubleArray, ReadingArray))                                   \
    M(IQUORDmmMeasurement, Read, Checked, Core, (In, Long, MaxTimeMilliseconds), (InOut, Double, Reading))   \
    M(IQUORDmmMeasurement, FetchMultiPoint, Checked, Core,                                                   \
      (In, Long, MaxTimeMilliseconds), (InOut, DoubleArray, ReadingArray))                                   \
    M(IQUORDmmMeasurement, Fetch, Checked, Core, (In, Long, MaxTimeMilliseconds), (InOut, Double, Reading))  \
    M(IQUORDmmMeasurement, Abort, Checked, Core)                                                             \
    M(IQUORDmmMeasurement, Initiate, Checked, Core)                                                          \
    M(IQUORDmmMeasurement, FetchTimeStamped, Checked, Core, (In, Long, MaxTimeMilliseconds),                 \
      (InOut, Double, Reading), (InOut, Double, TimeSeconds), (InOut, Double, TimeFraction))                 \
    M(IQUORDmmMeasurement, ReadTimeStamped, Checked, Core, (In, Long, MaxTimeMilliseconds),                  \
      (InOut, Double, Reading), (InOut, Double, TimeSeconds), (InOut, Double, TimeFraction))                 \
    M(IQUORDmmMeasurement, FetchMultiPointTimeStamped, Checked, Core, (In, Long, MaxTimeMilliseconds),       \
      (InOut, DoubleArray, ReadingArray), (InOut, DoubleArray, TimeSeconds), (InOut, DoubleArray, TimeFraction))\
    M(IQUORDmmMeasurement, ClearFIFO, Checked, Core)                                                         \
    M(IQUORDmmMeasurement, ReadMultiPointTimeStamped, Checked, Core, (In, Long, MaxTimeMilliseconds),        \
      (InOut, DoubleArray, ReadingArray), (InOut, DoubleArray, TimeSeconds), (InOut, DoubleArray, TimeFraction))\
    M(IQUORDmmMeasurement, get_FIFOCount, Checked, Core, (Out, Long, val))                                   \
    M(IQUORDmmMeasurement, get_Input, Checked, Core, (Out, Enum(QUORDmmInputSelectEnum), val))               \
    M(IQUORDmmMeasurement, put_Input, Checked, Core, (In, Enum(QUORDmmInputSelectEnum), val))

// The three SubInterface rows are AnyTime, so a client can collect these pointers before
// Initialize, but the members behind them are Checked and still refuse until then. Each pointer is
// another interface of the same object; under COM's rules the caller owns a reference to it, and
// holding only the RTD interface keeps the whole driver object alive. RTD, Thermocouple and
// Thermistor come after this interface in QUOR_INTERFACES, so code that declares interfaces in
// that order needs forward declarations for them.
#define QUOR_MEMBERS_IQUORDmmTemperature(M)                                                                  \
    M(IQUORDmmTemperature, get_TransducerType, Checked, Core, (Out, Enum(QUORDmmTransducerTypeEnum), val))   \
    M(IQUORDmmTemperature, put_TransducerType, Checked, Core, (In, Enum(QUORDmmTransducerTypeEnum), val))    \
    M(IQUORDmmTemperature, get_RTD, AnyTime, SubInterface, (Out, Interface(IQUORDmmRTD), val))               \
    M(IQUORDmmTemperature, get_Thermocouple, AnyTime, SubInterface, (Out, Interface(IQUORDmmThermocouple), val))\
    M(IQUORDmmTemperature, get_Thermistor, AnyTime, SubInterface, (Out, Interface(IQUORDmmThermistor), val))

// Configure sets only Alpha and Resistance. Beta, Delta and Type each have to be set through their
// own property, and the class interface, which reaches just Configure, Alpha and Resistance, gives
// no access to them. Five of the driver's own interfaces have a member called Configure; the
// interface name in front keeps their operations apart, so this one runs IQUORDmmRTD_Configure and
// not IQUORDmm_Configure.
#define QUOR_MEMBERS_IQUORDmmRTD(M)                                                                          \
    M(IQUORDmmRTD, Configure, Checked, Core, (In, Double, Alpha), (In, Double, Resistance))                  \
    M(IQUORDmmRTD, get_Alpha, Checked, Core, (Out, Double, val))                                             \
    M(IQUORDmmRTD, put_Alpha, Checked, Core, (In, Double, val))                                              \
    M(IQUORDmmRTD, get_Resistance, Checked, Core, (Out, Double, val))                                        \
    M(IQUORDmmRTD, put_Resistance, Checked, Core, (In, Double, val))                                         \
    M(IQUORDmmRTD, get_Beta, Checked, Core, (Out, Double, val))                                              \
    M(IQUORDmmRTD, put_Beta, Checked, Core, (In, Double, val))                                               \
    M(IQUORDmmRTD, get_Delta, Checked, Core, (Out, Double, val))                                             \
    M(IQUORDmmRTD, put_Delta, Checked, Core, (In, Double, val))                                              \
    M(IQUORDmmRTD, get_Type, Checked, Core, (Out, Enum(QUORDmmRtdTypeEnum), val))                            \
    M(IQUORDmmRTD, put_Type, Checked, Core, (In, Enum(QUORDmmRtdTypeEnum), val))

// FixedRefJunction is not a parameter of Configure, so a client that needs it makes a separate
// put_FixedRefJunction call. The Type and RefJunctionType enumerations are the driver's own,
// distinct from the IviDmm ones. Adding a value to either therefore also touches the Adapter
// members of IIviDmmThermocouple, since their getters translate whatever the members here report
// into the class enumeration.
#define QUOR_MEMBERS_IQUORDmmThermocouple(M)                                                                 \
    M(IQUORDmmThermocouple, Configure, Checked, Core,                                                        \
      (In, Enum(QUORDmmThermocoupleTypeEnum), Type), (In, Enum(QUORDmmRefJunctionTypeEnum), RefJunctionType))\
    M(IQUORDmmThermocouple, get_FixedRefJunction, Checked, Core, (Out, Double, val))                         \
    M(IQUORDmmThermocouple, put_FixedRefJunction, Checked, Core, (In, Double, val))                          \
    M(IQUORDmmThermocouple, get_RefJunctionType, Checked, Core, (Out, Enum(QUORDmmRefJunctionTypeEnum), val))\
    M(IQUORDmmThermocouple, put_RefJunctionType, Checked, Core, (In, Enum(QUORDmmRefJunctionTypeEnum), val)) \
    M(IQUORDmmThermocouple, get_Type, Checked, Core, (Out, Enum(QUORDmmThermocoupleTypeEnum), val))          \
    M(IQUORDmmThermocouple, put_Type, Checked, Core, (In, Enum(QUORDmmThermocoupleTypeEnum), val))

// This interface has no Configure, so a client that changes all four properties makes four calls,
// and a failure part way leaves the earlier ones already made. Only the Resistance pair has a
// counterpart in IIviDmmThermistor; the other six rows can be reached through this interface
// alone. The accessor prefix belongs to the member name, which gives operations such as
// IQUORDmmThermistor_get_A.
#define QUOR_MEMBERS_IQUORDmmThermistor(M)                                                                   \
    M(IQUORDmmThermistor, get_Resistance, Checked, Core, (Out, Double, val))                                 \
    M(IQUORDmmThermistor, put_Resistance, Checked, Core, (In, Double, val))                                  \
    M(IQUORDmmThermistor, get_A, Checked, Core, (Out, Double, val))                                          \
    M(IQUORDmmThermistor, put_A, Checked, Core, (In, Double, val))                                           \
    M(IQUORDmmThermistor, get_B, Checked, Core, (Out, Double, val))                                          \
    M(IQUORDmmThermistor, put_B, Checked, Core, (In, Double, val))                                           \
    M(IQUORDmmThermistor, get_C, Checked, Core, (Out, Double, val))                                          \
    M(IQUORDmmThermistor, put_C, Checked, Core, (In, Double, val))

// Configure covers the source and the delay only; Slope and Buffered keep their own put rows, and
// Buffered has no counterpart in the class interface. The multi-point settings sit one level
// further down: a client calls get_Trigger on IQUORDmm, then get_MultiPoint here. Both steps are
// AnyTime, and the first Checked member called on the result is where a missing Initialize shows
// up.
#define QUOR_MEMBERS_IQUORDmmTrigger(M)                                                                      \
    M(IQUORDmmTrigger, Configure, Checked, Core,                                                             \
      (In, Enum(QUORDmmTriggerSourceEnum), TriggerSource), (In, Double, TriggerDelay))                       \
    M(IQUORDmmTrigger, get_Slope, Checked, Core, (Out, Enum(QUORDmmTriggerSlopeEnum), val))                  \
    M(IQUORDmmTrigger, put_Slope, Checked, Core, (In, Enum(QUORDmmTriggerSlopeEnum), val))                   \
    M(IQUORDmmTrigger, get_Delay, Checked, Core, (Out, Double, val))                                         \
    M(IQUORDmmTrigger, put_Delay, Checked, Core, (In, Double, val))                                          \
    M(IQUORDmmTrigger, get_Source, Checked, Core, (Out, Enum(QUORDmmTriggerSourceEnum), val))                \
    M(IQUORDmmTrigger, put_Source, Checked, Core, (In, Enum(QUORDmmTriggerSourceEnum), val))                 \
    M(IQUORDmmTrigger, get_MultiPoint, AnyTime, SubInterface, (Out, Interface(IQUORDmmMultiPoint), val))     \
    M(IQUORDmmTrigger, get_Buffered, Checked, Core, (Out, Bool, val))                                        \
    M(IQUORDmmTrigger, put_Buffered, Checked, Core, (In, Bool, val))

// TriggerCount and SampleCount are neighbouring Longs, so swapping them at a call compiles without
// complaint. Each row takes one slot even when it is wrapped over two lines: Configure has slot 3,
// the ten accessors from MeasurementComplete to SampleTrigger have 4 to 13, and SampleDelay and
// SampleTriggerSlope end the table at 14 to 17. Those last four have no class counterpart. New
// members belong after them, because an insertion higher up would move every later slot.
#define QUOR_MEMBERS_IQUORDmmMultiPoint(M)                                                                   \
    M(IQUORDmmMultiPoint, Configure, Checked, Core, (In, Long, TriggerCount), (In, Long, SampleCount),       \
      (In, Enum(QUORDmmSampleTriggerEnum), SampleTrigger), (In, Double, SampleInterval))                     \
    M(IQUORDmmMultiPoint, get_MeasurementComplete, Checked, Core, (Out, Enum(QUORDmmMeasCompleteDestEnum), val))\
    M(IQUORDmmMultiPoint, put_MeasurementComplete, Checked, Core, (In, Enum(QUORDmmMeasCompleteDestEnum), val))\
    M(IQUORDmmMultiPoint, get_Count, Checked, Core, (Out, Long, val))                                        \
    M(IQUORDmmMultiPoint, put_Count, Checked, Core, (In, Long, val))                                         \
    M(IQUORDmmMultiPoint, get_SampleCount, Checked, Core, (Out, Long, val))                                  \
    M(IQUORDmmMultiPoint, put_SampleCount, Checked, Core, (In, Long, val))                                   \
    M(IQUORDmmMultiPoint, get_SampleInterval, Checked, Core, (Out, Double, val))                             \
    M(IQUORDmmMultiPoint, put_SampleInterval, Checked, Core, (In, Double, val))                              \
    M(IQUORDmmMultiPoint, get_SampleTrigger, Checked, Core, (Out, Enum(QUORDmmSampleTriggerEnum), val))      \
    M(IQUORDmmMultiPoint, put_SampleTrigger, Checked, Core, (In, Enum(QUORDmmSampleTriggerEnum), val))       \
    M(IQUORDmmMultiPoint, get_SampleDelay, Checked, Core, (Out, Double, val))                                \
    M(IQUORDmmMultiPoint, put_SampleDelay, Checked, Core, (In, Double, val))                                 \
    M(IQUORDmmMultiPoint, get_SampleTriggerSlope, Checked, Core,                                             \
      (Out, Enum(QUORDmmSampleTriggerSlopeEnum), val))                                                       \
    M(IQUORDmmMultiPoint, put_SampleTriggerSlope, Checked, Core, (In, Enum(QUORDmmSampleTriggerSlopeEnum), val))

// The configuration name travels as a Bstr, for which COM treats a null pointer as an empty
// string, so these operations can meet either form. GetFunction is an ordinary method and not a
// property getter: it lacks the get_ prefix with its underscore and takes an input beside its
// output. The parameter spellings also feed the type library, so renaming ConfigurationName would
// break clients that pass arguments by name. The string returned by get_List belongs to the
// caller, who frees it with SysFreeString.
#define QUOR_MEMBERS_IQUORDmmConfiguration(M)                                                                \
    M(IQUORDmmConfiguration, Load, Checked, Core, (In, Bstr, ConfigurationName))                             \
    M(IQUORDmmConfiguration, Save, Checked, Core, (In, Bstr, ConfigurationName))                             \
    M(IQUORDmmConfiguration, Delete, Checked, Core, (In, Bstr, ConfigurationName))                           \
    M(IQUORDmmConfiguration, DeleteAll, Checked, Core)                                                       \
    M(IQUORDmmConfiguration, GetFunction, Checked, Core,                                                     \
      (In, Bstr, ConfigurationName), (Out, Enum(QUORDmmFunctionEnum), val))                                  \
    M(IQUORDmmConfiguration, Exists, Checked, Core, (In, Bstr, ConfigurationNames), (Out, Bool, val))        \
    M(IQUORDmmConfiguration, get_Count, Checked, Core, (Out, Long, val))                                     \
    M(IQUORDmmConfiguration, get_List, Checked, Core, (Out, Bstr, val))

// FetchCalculation mixes all three directions: Request goes in, the two time values are passed by
// reference both ways, and the result is the final Out parameter, which is where automation
// requires a return value to be. DBReference and DBmReference differ by a single letter and name
// two separate pairs of operations, so a slip between them still compiles. No class interface
// reaches this one, so its members can be extended at the end without touching any Forward or
// Adapter row.
#define QUOR_MEMBERS_IQUORDmmMath(M)                                                                         \
    M(IQUORDmmMath, FetchCalculation, Checked, Core, (In, Enum(QUORDmmMathRequestEnum), Request),            \
      (InOut, Double, TimeSeconds), (InOut, Double, TimeFraction), (Out, Double, val))                       \
    M(IQUORDmmMath, get_RatioReference, Checked, Core, (Out, Double, val))                                   \
    M(IQUORDmmMath, put_RatioReference, Checked, Core, (In, Double, val))                                    \
    M(IQUORDmmMath, get_Offset, Checked, Core, (Out, Double, val))                                           \
    M(IQUORDmmMath, put_Offset, Checked, Core, (In, Double, val))                                            \
    M(IQUORDmmMath, get_Factor, Checked, Core, (Out, Double, val))                                           \
    M(IQUORDmmMath, put_Factor, Checked, Core, (In, Double, val))                                            \
    M(IQUORDmmMath, get_DBReference, Checked, Core, (Out, Double, val))                                      \
    M(IQUORDmmMath, put_DBReference, Checked, Core, (In, Double, val))                                       \
    M(IQUORDmmMath, get_DBmReference, Checked, Core, (Out, Double, val))                                     \
    M(IQUORDmmMath, put_DBmReference, Checked, Core, (In, Double, val))

// get_SerialNumber is the only Cached row in all the tables. It uses the key
// "IQUORDmmPlatform.SerialNumber", without the get_ prefix, and the cache stands in front of the
// core operation IQUORDmmPlatform_get_SerialNumber. That suits a value that stays the same;
// InternalTemperature and State can change between two calls and are Core, so each read reaches
// the operation. The two log file members are AnyTime, which lets a client open the log before
// Initialize.
#define QUOR_MEMBERS_IQUORDmmPlatform(M)                                                                     \
    M(IQUORDmmPlatform, CloseLogFile, AnyTime, Core)                                                         \
    M(IQUORDmmPlatform, OpenLogFile, AnyTime, Core, (In, Bstr, FileName), (In, Bstr, AccessMode))            \
    M(IQUORDmmPlatform, get_InternalTemperature, Checked, Core, (Out, Double, val))                          \
    M(IQUORDmmPlatform, get_SerialNumber, Checked, Cached, (Out, Bstr, val))                                 \
    M(IQUORDmmPlatform, get_State, Checked, Core, (Out, Enum(QUORDmmStateEnum), val))

// High and Low are set by separate calls, so the pair passes through an intermediate state. Moving
// from 0 and 1 to 5 and 6 by writing Low first gives Low 5 with High 1 until the second call;
// writing High first gives 0 and 6, which stays in order. A check that compares the two limits
// inside either setter would have to allow for this. Dest takes its own enumeration,
// QUORDmmSampleLimitDestEnum.
#define QUOR_MEMBERS_IQUORDmmLimit(M)                                                                        \
    M(IQUORDmmLimit, get_Dest, Checked, Core, (Out, Enum(QUORDmmSampleLimitDestEnum), val))                  \
    M(IQUORDmmLimit, put_Dest, Checked, Core, (In, Enum(QUORDmmSampleLimitDestEnum), val))                   \
    M(IQUORDmmLimit, get_High, Checked, Core, (Out, Double, val))                                            \
    M(IQUORDmmLimit, put_High, Checked, Core, (In, Double, val))                                             \
    M(IQUORDmmLimit, get_Low, Checked, Core, (Out, Double, val))                                             \
    M(IQUORDmmLimit, put_Low, Checked, Core, (In, Double, val))

// The date members take day, month and year as three Longs in that order, so the third day of the
// fourth month is 3, 4 and a call with 4, 3 compiles just as well. The due date comes first among
// the two reads but second among the two writes; those positions are vtable slots 3 to 6 and must
// not be tidied. ReadData and WriteData share their first four parameters and differ in the last,
// InOut against In. Their function argument is QUORDmmCalibrationFunctionEnum, which is not
// interchangeable with QUORDmmFunctionEnum.
#define QUOR_MEMBERS_IQUORDmmCalibration(M)                                                                  \
    M(IQUORDmmCalibration, ReadDueDate, Checked, Core,                                                       \
      (InOut, Long, Day), (InOut, Long, Month), (InOut, Long, Year))                                         \
    M(IQUORDmmCalibration, ReadDate, Checked, Core, (InOut, Long, Day), (InOut, Long, Month), (InOut, Long, Year))\
    M(IQUORDmmCalibration, WriteDate, Checked, Core, (In, Long, Day), (In, Long, Month), (In, Long, Year))   \
    M(IQUORDmmCalibration, WriteDueDate, Checked, Core, (In, Long, Day), (In, Long, Month), (In, Long, Year))\
    M(IQUORDmmCalibration, LoadData, Checked, Core, (In, Long, CalibrationSet))                              \
    M(IQUORDmmCalibration, ReadData, Checked, Core, (In, Enum(QUORDmmCalibrationFunctionEnum), Function),    \
      (In, Enum(QUORDmmCalibrationFunctionOptionEnum), Option), (In, Enum(QUORDmmCalibrationItemEnum), Item),\
      (In, Double, Range), (InOut, Double, Data))                                                            \
    M(IQUORDmmCalibration, SaveData, Checked, Core, (In, Long, CalibrationSet))                              \
    M(IQUORDmmCalibration, WriteData, Checked, Core, (In, Enum(QUORDmmCalibrationFunctionEnum), Function),   \
      (In, Enum(QUORDmmCalibrationFunctionOptionEnum), Option), (In, Enum(QUORDmmCalibrationItemEnum), Item),\
      (In, Double, Range), (In, Double, Data))                                                               \
    M(IQUORDmmCalibration, get_LowFreqACCalBypassK2, Checked, Core, (Out, Bool, val))                        \
    M(IQUORDmmCalibration, put_LowFreqACCalBypassK2, Checked, Core, (In, Bool, val))

// The IviDmm class interfaces.

#define QUOR_MEMBERS_IIviDmm(M)                                                                              \
    M(IIviDmm, Configure, Checked, Adapter,                                                                  \
      (In, Enum(IviDmmFunctionEnum), Function), (In, Double, Range), (In, Double, Resolution))               \
    M(IIviDmm, put_Function, Checked, Adapter, (In, Enum(IviDmmFunctionEnum), val))                          \
    M(IIviDmm, get_Function, Checked, Adapter, (Out, Enum(IviDmmFunctionEnum), val))                         \
    M(IIviDmm, put_Range, Checked, Forward, (In, Double, val))                                               \
    M(IIviDmm, get_Range, Checked, Forward, (Out, Double, val))                                              \
    M(IIviDmm, put_Resolution, Checked, Forward, (In, Double, val))                                          \
    M(IIviDmm, get_Resolution, Checked, Forward, (Out, Double, val))                                         \
    M(IIviDmm, get_AC, AnyTime, SubInterface, (Out, Interface(IIviDmmAC), val))                              \
    M(IIviDmm, get_Advanced, AnyTime, SubInterface, (Out, Interface(IIviDmmAdvanced), val))                  \
    M(IIviDmm, get_Frequency, AnyTime, SubInterface, (Out, Interface(IIviDmmFrequency), val))                \
    M(IIviDmm, get_Measurement, AnyTime, SubInterface, (Out, Interface(IIviDmmMeasurement), val))            \
    M(IIviDmm, get_Temperature, AnyTime, SubInterface, (Out, Interface(IIviDmmTemperature), val))            \
    M(IIviDmm, get_Trigger, AnyTime, SubInterface, (Out, Interface(IIviDmmTrigger), val))

// Every row is Forward because no parameter is an enumeration, so there is nothing to translate.
// The target is found by name and not by position: Initiate is in slot 3 here, while slot 3 of
// IQUORDmmMeasurement is IsOverRange. Directions are not identical either. Fetch, Read and the
// multi-point pair return an Out value here but reach a member with an InOut parameter, whose
// contents count as valid on entry, so an uninitialised array pointer must not be passed through.
#define QUOR_MEMBERS_IIviDmmMeasurement(M)                                                                   \
    M(IIviDmmMeasurement, Initiate, Checked, Forward)                                                        \
    M(IIviDmmMeasurement, Abort, Checked, Forward)                                                           \
    M(IIviDmmMeasurement, Fetch, Checked, Forward, (In, Long, MaxTimeMilliseconds), (Out, Double, val))      \
    M(IIviDmmMeasurement, FetchMultiPoint, Checked, Forward,                                                 \
      (In, Long, MaxTimeMilliseconds), (Out, DoubleArray, val))                                              \
    M(IIviDmmMeasurement, Read, Checked, Forward, (In, Long, MaxTimeMilliseconds), (Out, Double, val))       \
    M(IIviDmmMeasurement, ReadMultiPoint, Checked, Forward,                                                  \
      (In, Long, MaxTimeMilliseconds), (Out, DoubleArray, val))                                              \
    M(IIviDmmMeasurement, SendSoftwareTrigger, Checked, Forward)                                             \
    M(IIviDmmMeasurement, IsOverRange, Checked, Forward, (In, Double, MeasurementValue), (Out, Bool, val))

// The rule for choosing between the two kinds in the class tables is visible here: a row with an
// Enum parameter is Adapter, and one without is Forward. Configure is Adapter because of
// SampleTrigger alone; its two counts and the interval need no translation. An In value is
// translated from the class enumeration before the driver's member is called, an Out value from
// the driver's enumeration after it returns. C++ does not convert one enumeration to another
// implicitly, so the kinds are not interchangeable.
#define QUOR_MEMBERS_IIviDmmMultiPoint(M)                                                                    \
    M(IIviDmmMultiPoint, Configure, Checked, Adapter, (In, Long, TriggerCount), (In, Long, SampleCount),     \
      (In, Enum(IviDmmSampleTriggerEnum), SampleTrigger), (In, Double, SampleInterval))                      \
    M(IIviDmmMultiPoint, put_MeasurementComplete, Checked, Adapter, (In, Enum(IviDmmMeasCompleteDestEnum), val))\
    M(IIviDmmMultiPoint, get_MeasurementComplete, Checked, Adapter, (Out, Enum(IviDmmMeasCompleteDestEnum), val))\
    M(IIviDmmMultiPoint, put_Count, Checked, Forward, (In, Long, val))                                       \
    M(IIviDmmMultiPoint, get_Count, Checked, Forward, (Out, Long, val))                                      \
    M(IIviDmmMultiPoint, put_SampleCount, Checked, Forward, (In, Long, val))                                 \
    M(IIviDmmMultiPoint, get_SampleCount, Checked, Forward, (Out, Long, val))                                \
    M(IIviDmmMultiPoint, put_SampleInterval, Checked, Forward, (In, Double, val))                            \
    M(IIviDmmMultiPoint, get_SampleInterval, Checked, Forward, (Out, Double, val))                           \
    M(IIviDmmMultiPoint, put_SampleTrigger, Checked, Adapter, (In, Enum(IviDmmSampleTriggerEnum), val))      \
    M(IIviDmmMultiPoint, get_SampleTrigger, Checked, Adapter, (Out, Enum(IviDmmSampleTriggerEnum), val))

// get_MultiPoint hands out IIviDmmMultiPoint and not the driver's own interface, so a client that
// starts at IIviDmm stays within the class interfaces all the way down. As a SubInterface row it
// calls no member of IQUORDmmTrigger, although that interface has one of the same name. The other
// seven rows do: the delay passes unchanged, while the source and slope are translated, and
// Configure translates the source and leaves the delay as it is.
#define QUOR_MEMBERS_IIviDmmTrigger(M)                                                                       \
    M(IIviDmmTrigger, Configure, Checked, Adapter,                                                           \
      (In, Enum(IviDmmTriggerSourceEnum), TriggerSource), (In, Double, TriggerDelay))                        \
    M(IIviDmmTrigger, put_Slope, Checked, Adapter, (In, Enum(IviDmmTriggerSlopeEnum), val))                  \
    M(IIviDmmTrigger, get_Slope, Checked, Adapter, (Out, Enum(IviDmmTriggerSlopeEnum), val))                 \
    M(IIviDmmTrigger, put_Delay, Checked, Forward, (In, Double, val))                                        \
    M(IIviDmmTrigger, get_Delay, Checked, Forward, (Out, Double, val))                                       \
    M(IIviDmmTrigger, put_Source, Checked, Adapter, (In, Enum(IviDmmTriggerSourceEnum), val))                \
    M(IIviDmmTrigger, get_Source, Checked, Adapter, (Out, Enum(IviDmmTriggerSourceEnum), val))               \
    M(IIviDmmTrigger, get_MultiPoint, AnyTime, SubInterface, (Out, Interface(IIviDmmMultiPoint), val))

// A call on put_FrequencyMax here goes through QUOR_REACHES_IIviDmmAC to IQUORDmmAC and its member
// of the same name, whose own row is Core and runs IQUORDmmAC_put_FrequencyMax. There is therefore
// no core operation that starts with IIviDmmAC_, and a change to the behaviour belongs in the
// driver's operation, where clients of both interfaces get it. A Forward row only works while the
// reached interface has a member of exactly that name.
#define QUOR_MEMBERS_IIviDmmAC(M)                                                                            \
    M(IIviDmmAC, ConfigureBandwidth, Checked, Forward, (In, Double, MinFreq), (In, Double, MaxFreq))         \
    M(IIviDmmAC, put_FrequencyMax, Checked, Forward, (In, Double, val))                                      \
    M(IIviDmmAC, get_FrequencyMax, Checked, Forward, (Out, Double, val))                                     \
    M(IIviDmmAC, put_FrequencyMin, Checked, Forward, (In, Double, val))                                      \
    M(IIviDmmAC, get_FrequencyMin, Checked, Forward, (Out, Double, val))

// ApertureTime has a getter only, although the reached interface can also set it. The published
// class interface fixes both the members and their order, so a put row cannot be added here: it
// would shift AutoZero and PowerlineFrequency for every client compiled against the standard
// layout. ApertureTimeUnits and AutoZero are enumerations and so Adapter; the other rows carry
// doubles and are forwarded.
#define QUOR_MEMBERS_IIviDmmAdvanced(M)                                                                      \
    M(IIviDmmAdvanced, get_ActualRange, Checked, Forward, (Out, Double, val))                                \
    M(IIviDmmAdvanced, get_ApertureTime, Checked, Forward, (Out, Double, val))                               \
    M(IIviDmmAdvanced, get_ApertureTimeUnits, Checked, Adapter, (Out, Enum(IviDmmApertureTimeUnitsEnum), val))\
    M(IIviDmmAdvanced, put_AutoZero, Checked, Adapter, (In, Enum(IviDmmAutoZeroEnum), val))                  \
    M(IIviDmmAdvanced, get_AutoZero, Checked, Adapter, (Out, Enum(IviDmmAutoZeroEnum), val))                 \
    M(IIviDmmAdvanced, put_PowerlineFrequency, Checked, Forward, (In, Double, val))                          \
    M(IIviDmmAdvanced, get_PowerlineFrequency, Checked, Forward, (Out, Double, val))

// The setter comes first, in slot 3, and the getter follows in slot 4, the opposite of the
// driver's own interface. Since forwarding goes by name, the two orders can differ without either
// call reaching the wrong accessor.
#define QUOR_MEMBERS_IIviDmmFrequency(M)                                                                     \
    M(IIviDmmFrequency, put_VoltageRange, Checked, Forward, (In, Double, val))                               \
    M(IIviDmmFrequency, get_VoltageRange, Checked, Forward, (Out, Double, val))

// These five rows cover less than half of IQUORDmmRTD, which has eleven. A client of the class
// interface therefore runs with whatever Beta, Delta and Type the driver currently holds. Alpha
// comes before Resistance in Configure on both sides; as both are Double, a reversed order in one
// of the two tables would not be caught by the types.
#define QUOR_MEMBERS_IIviDmmRTD(M)                                                                           \
    M(IIviDmmRTD, Configure, Checked, Forward, (In, Double, Alpha), (In, Double, Resistance))                \
    M(IIviDmmRTD, put_Alpha, Checked, Forward, (In, Double, val))                                            \
    M(IIviDmmRTD, get_Alpha, Checked, Forward, (Out, Double, val))                                           \
    M(IIviDmmRTD, put_Resistance, Checked, Forward, (In, Double, val))                                       \
    M(IIviDmmRTD, get_Resistance, Checked, Forward, (Out, Double, val))

// Configure carries two enumerations, and both have to be translated before the single call to the
// driver's Configure. FixedRefJunction is a plain Double and is the only property forwarded as it
// is. The getters translate in the other direction, so a driver value set through
// IQUORDmmThermocouple can later be read here, and the translation has to decide what to report
// when the class enumeration has no equal.
#define QUOR_MEMBERS_IIviDmmThermocouple(M)                                                                  \
    M(IIviDmmThermocouple, Configure, Checked, Adapter,                                                      \
      (In, Enum(IviDmmThermocoupleTypeEnum), Type), (In, Enum(IviDmmRefJunctionTypeEnum), RefJunctionType))  \
    M(IIviDmmThermocouple, put_FixedRefJunction, Checked, Forward, (In, Double, val))                        \
    M(IIviDmmThermocouple, get_FixedRefJunction, Checked, Forward, (Out, Double, val))                       \
    M(IIviDmmThermocouple, put_RefJunctionType, Checked, Adapter, (In, Enum(IviDmmRefJunctionTypeEnum), val))\
    M(IIviDmmThermocouple, get_RefJunctionType, Checked, Adapter, (Out, Enum(IviDmmRefJunctionTypeEnum), val))\
    M(IIviDmmThermocouple, put_Type, Checked, Adapter, (In, Enum(IviDmmThermocoupleTypeEnum), val))          \
    M(IIviDmmThermocouple, get_Type, Checked, Adapter, (Out, Enum(IviDmmThermocoupleTypeEnum), val))

// Only the resistance can be reached through the class interface, so code that needs the six other
// members of IQUORDmmThermistor has to ask the object for that interface. Both interfaces belong
// to the same object, and a value written through this one goes to the same core operation as a
// value written through the driver's own.
#define QUOR_MEMBERS_IIviDmmThermistor(M)                                                                    \
    M(IIviDmmThermistor, put_Resistance, Checked, Forward, (In, Double, val))                                \
    M(IIviDmmThermistor, get_Resistance, Checked, Forward, (Out, Double, val))

// This follows the shape of IQUORDmmTemperature with the class types in place of the driver's: one
// translated property and three ways down to further interfaces. Selecting a transducer and
// describing it are separate steps for the client, for example put_TransducerType here and then
// Configure on the pointer from get_RTD. The first needs Initialize, as does the Configure call,
// but fetching the pointer between them does not.
#define QUOR_MEMBERS_IIviDmmTemperature(M)                                                                   \
    M(IIviDmmTemperature, put_TransducerType, Checked, Adapter, (In, Enum(IviDmmTransducerTypeEnum), val))   \
    M(IIviDmmTemperature, get_TransducerType, Checked, Adapter, (Out, Enum(IviDmmTransducerTypeEnum), val))  \
    M(IIviDmmTemperature, get_RTD, AnyTime, SubInterface, (Out, Interface(IIviDmmRTD), val))                 \
    M(IIviDmmTemperature, get_Thermocouple, AnyTime, SubInterface, (Out, Interface(IIviDmmThermocouple), val))\
    M(IIviDmmTemperature, get_Thermistor, AnyTime, SubInterface, (Out, Interface(IIviDmmThermistor), val))
// clang-format on

// The driver's own interface that each IviDmm class interface reaches: a Forward or Adapter member of the class
// interface calls the member of the same name there (QUOR_REACHED_ROW, member_table.h).
#define QUOR_REACHES_IIviDmm IQUORDmm
// The preprocessor can join tokens but cannot cut a prefix off one, so IQUORDmmMeasurement cannot
// be derived from IIviDmmMeasurement and each pair has to be written out. A lookup pastes the
// class interface name after QUOR_REACHES_. If a pair is missing, the pasted name stays in the
// code as an unknown identifier and the build stops there. A new class interface with Forward or
// Adapter rows needs its line here.
#define QUOR_REACHES_IIviDmmMeasurement IQUORDmmMeasurement
// The target is named directly even though clients get to this interface through the trigger
// interface. Forwarding does not repeat that navigation, because both interfaces are on the same
// object and one lookup is enough.
#define QUOR_REACHES_IIviDmmMultiPoint IQUORDmmMultiPoint
#define QUOR_REACHES_IIviDmmTrigger IQUORDmmTrigger
#define QUOR_REACHES_IIviDmmAC IQUORDmmAC
#define QUOR_REACHES_IIviDmmAdvanced IQUORDmmAdvanced
#define QUOR_REACHES_IIviDmmFrequency IQUORDmmFrequency
// The interface pairs are one to one, but their members are not: a target may have more members
// than the class interface, as here with eleven against five. The reverse does not work, since
// each Forward and Adapter row must find its name in the target's table.
#define QUOR_REACHES_IIviDmmRTD IQUORDmmRTD
#define QUOR_REACHES_IIviDmmThermocouple IQUORDmmThermocouple
#define QUOR_REACHES_IIviDmmThermistor IQUORDmmThermistor
// Five of the driver's own interfaces are never a target: Configuration, Math, Platform, Limit and
// Calibration, which have no class counterpart. The inherent interfaces need no pair either. The
// members IIviDmm inherits from IIviDriver come from that interface's own table, where they are
// Core or SubInterface, and neither kind uses this mapping.
#define QUOR_REACHES_IIviDmmTemperature IQUORDmmTemperature

// Every member of every interface, interface by interface.
#define QUOR_MEMBERS_OF(interface, base, M) QUOR_MEMBERS_##interface(M)
// M travels as the one extra argument of QUOR_INTERFACES: the first entry becomes
// QUOR_MEMBERS_OF(IIviDriver, IUnknown, M), then QUOR_MEMBERS_IIviDriver(M), then six M(...) rows.
// The base is dropped, so inherited members appear once, under the interface that declares them,
// and the total is 266. A macro is not expanded again inside its own expansion, so M must not use
// QUOR_ALL_MEMBERS or QUOR_INTERFACES itself. M also has to supply any separators, since the rows
// follow one another with nothing between them.
#define QUOR_ALL_MEMBERS(M) QUOR_INTERFACES(QUOR_MEMBERS_OF, M)
