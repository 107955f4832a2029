/*
 * Assembles the description of the driver's type library from constant tables. One macro list
 * names the enumerations and is expanded twice, first into arrays of their constants and then into
 * their type entries; the interface entries come from QUORDmmInterfaceTypes, and the coclass
 * closes the list. QUORDmmTypeLibrary joins these parts at its first call and hands the same
 * object to later callers, among them the module's constructor and the registration code. The
 * tables here are constexpr, so they are ready when that constructor runs during static
 * initialisation, whatever the order of the source files.
 */
#include "driver/module/type_library.h"

#include "driver/interfaces/guids.h"
#include "driver/interfaces/quordmm_enums.h"

namespace {

constexpr LCID kLanguageNeutral = 0;
constexpr WORD kNoLibraryFlags = 0;
constexpr DWORD kLibraryHelpContext = 1;
constexpr DWORD kCoclassHelpContext = 1000;

// The interfaces of the IVI libraries and of the standard OLE library that the coclass lists or the driver's
// interfaces derive from, each with the entries it adds to its base's vtable.
constexpr TypeLibraryImportedInterface kIviDriverInterfaces[] = {
    {"IIviDriver", IID_IIviDriver, IID_IUnknown, 6},
    {"IIviDriverOperation", IID_IIviDriverOperation, IID_IUnknown, 20},
    {"IIviDriverIdentity", IID_IIviDriverIdentity, IID_IIviComponentIdentity, 8},
    {"IIviComponentIdentity", IID_IIviComponentIdentity, IID_IUnknown, 3},
    {"IIviDriverUtility", IID_IIviDriverUtility, IID_IUnknown, 7},
};
// The last number leaves out inherited entries. IIviDmm adds 13 to the 6 of IIviDriver, which
// stands on the 3 of IUnknown, so its whole vtable has 22. The base may belong to another library:
// IIviDriver is listed in the table above.
constexpr TypeLibraryImportedInterface kIviDmmInterfaces[] = {
    {"IIviDmm", IID_IIviDmm, IID_IIviDriver, 13},
    {"IIviDmmAC", IID_IIviDmmAC, IID_IUnknown, 5},
    {"IIviDmmAdvanced", IID_IIviDmmAdvanced, IID_IUnknown, 7},
    {"IIviDmmFrequency", IID_IIviDmmFrequency, IID_IUnknown, 2},
    {"IIviDmmMeasurement", IID_IIviDmmMeasurement, IID_IUnknown, 8},
    {"IIviDmmRTD", IID_IIviDmmRTD, IID_IUnknown, 5},
    {"IIviDmmThermocouple", IID_IIviDmmThermocouple, IID_IUnknown, 7},
    {"IIviDmmThermistor", IID_IIviDmmThermistor, IID_IUnknown, 2},
    {"IIviDmmTemperature", IID_IIviDmmTemperature, IID_IUnknown, 5},
    {"IIviDmmMultiPoint", IID_IIviDmmMultiPoint, IID_IUnknown, 11},
    {"IIviDmmTrigger", IID_IIviDmmTrigger, IID_IUnknown, 8},
};
// IUnknown is the root, so its base is GUID_NULL; its 3 entries are QueryInterface, AddRef and
// Release.
constexpr TypeLibraryImportedInterface kStdOleInterfaces[] = {{"IUnknown", IID_IUnknown, GUID_NULL, 3}};

// Each row ties a library's id, version and file name to the interfaces taken from it, so a new
// foreign interface belongs in the table of the library that defines it.
constexpr TypeLibraryImport kImports[] = {
    {LIBID_IviDriverTypeLib, 1, 0, "IviDriverTypeLib.dll", kIviDriverInterfaces},
    {LIBID_IviDmmTypeLib, 3, 0, "IviDmmTypeLib.dll", kIviDmmInterfaces},
    {LIBID_stdole, 2, 0, "stdole2.tlb", kStdOleInterfaces},
};

// The enumerations in the library's order: name, help context, help string (null: none). Their members come
// from the enumeration header.
#define QUORDMM_ENUMERATIONS(ENUMERATION)                                                                            \
    ENUMERATION(QUORDmmFunctionEnum, 1062, "IVI DMM class-compliant values for Function")                            \
    ENUMERATION(QUORDmmApertureTimeUnitsEnum, 1063, "IVI DMM class-compliant values for ApertureTimeUnits")          \
    ENUMERATION(QUORDmmAutoZeroEnum, 1064, "IVI DMM class-compliant values for AutoZero")                            \
    ENUMERATION(QUORDmmTransducerTypeEnum, 1065, "IVI DMM class-compliant values for temperature TransducerType")    \
    ENUMERATION(QUORDmmThermocoupleTypeEnum, 1066, "IVI DMM class-compliant values for thermocouple Type")           \
    ENUMERATION(QUORDmmRefJunctionTypeEnum, 1067, "IVI DMM class-compliant values for thermocouple RefJunctionType") \
    ENUMERATION(QUORDmmTriggerSourceEnum, 1068, "IVI DMM class-compliant values for trigger Source")                 \
    ENUMERATION(QUORDmmTriggerSlopeEnum, 1069, "IVI DMM class-compliant values for trigger Slope")                   \
    ENUMERATION(QUORDmmSampleTriggerEnum, 1070, "IVI DMM class-compliant values for multipoint SampleTrigger")       \
    ENUMERATION(QUORDmmMeasCompleteDestEnum, 1071,                                                                   \
                "IVI DMM class-compliant values for multipoint MeasurementComplete")                                 \
    ENUMERATION(QUORDmmAutoRangeEnum, 1072, "IVI DMM class-compliant AutoRange values that can be used for Range")   \
    ENUMERATION(QUORDmmFrequencyVoltageRangeEnum, 1073, "IVI DMM class-compliant values for frequency VoltageRange") \
    ENUMERATION(QUORDmmMaxTimeEnum, 1074, "IVI DMM class-compliant values for MaxTime")                              \
    ENUMERATION(QUORDmmTriggerDelayEnum, 1075, "IVI DMM class-compliant values for trigger Delay")                   \
    ENUMERATION(QUORDmmSampleLimitDestEnum, 1108, "The destination of the Sample Limit output trigger.")             \
    ENUMERATION(QUORDmmMathRequestEnum, 1109, nullptr)                                                               \
    ENUMERATION(QUORDmmStateEnum, 1110, nullptr)                                                                     \
    ENUMERATION(QUORDmmFunctionOptionEnum, 1111, nullptr)                                                            \
    ENUMERATION(QUORDmmInputSelectEnum, 1142, "Inputs available for the DMM")                                        \
    ENUMERATION(QUORDmmSampleTriggerSlopeEnum, 1170, "IVI DMM class-compliant values for sample trigger Slope")      \
    ENUMERATION(QUORDmmRtdTypeEnum, 1175, nullptr)                                                                   \
    ENUMERATION(QUORDmmCalibrationFunctionEnum, 1166,                                                                \
                "The collection of internal DMM functions that need to be calibrated.")                              \
    ENUMERATION(QUORDmmCalibrationFunctionOptionEnum, 1167, "Specific option for the calibration function.")         \
    ENUMERATION(QUORDmmCalibrationItemEnum, 1165, "The list of items which can be calibrated.")                      \
    ENUMERATION(QUORDmmErrorCodesEnum, 0, nullptr)

// The value column is ignored: the enumerator itself supplies the number, so the library cannot
// differ from the C++ enumeration. The trailing comma separates the array's elements.
#define QUORDMM_CONSTANT(member, value) {#member, member},
// For QUORDmmAutoZeroEnum this pastes together QUORDmmAutoZeroEnum_MEMBERS, the list in the
// enumeration header, and defines the array kQUORDmmAutoZeroEnum. An enumeration added to the list
// above thus needs a _MEMBERS macro, and a GUID_ constant for the type entry made below.
#define QUORDMM_CONSTANTS(enumeration, helpContext, helpString) \
    constexpr TypeLibraryConstant k##enumeration[] = {enumeration##_MEMBERS(QUORDMM_CONSTANT)};
// The arrays must exist before kEnumerations, whose entries name them.
QUORDMM_ENUMERATIONS(QUORDMM_CONSTANTS)

#define QUORDMM_ENUMERATION_TYPE(enumeration, helpContext, helpString) \
    {#enumeration, GUID_##enumeration, 0, helpContext, helpString, TypeLibraryEnum{k##enumeration}},
constexpr TypeLibraryType kEnumerations[] = {QUORDMM_ENUMERATIONS(QUORDMM_ENUMERATION_TYPE)};

#undef QUORDMM_ENUMERATION_TYPE
#undef QUORDMM_CONSTANTS
#undef QUORDMM_CONSTANT
#undef QUORDMM_ENUMERATIONS

// IQUORDmm is the default; the class-compliant interface of each group precedes the instrument-specific one.
constexpr TypeLibraryImplementedInterface kCoclassInterfaces[] = {
    {IID_IQUORDmm, IMPLTYPEFLAG_FDEFAULT},
    {IID_IIviDriver, 0},
    {IID_IIviDriverOperation, 0},
    {IID_IIviDriverIdentity, 0},
    {IID_IIviComponentIdentity, 0},
    {IID_IIviDriverUtility, 0},
    {IID_IIviDmmAC, 0},
    {IID_IQUORDmmAC, 0},
    {IID_IIviDmmAdvanced, 0},
    {IID_IQUORDmmAdvanced, 0},
    {IID_IIviDmmFrequency, 0},
    {IID_IQUORDmmFrequency, 0},
    {IID_IIviDmmMeasurement, 0},
    {IID_IQUORDmmMeasurement, 0},
    {IID_IIviDmmRTD, 0},
    {IID_IQUORDmmRTD, 0},
    {IID_IIviDmmThermocouple, 0},
    {IID_IQUORDmmThermocouple, 0},
    {IID_IIviDmmThermistor, 0},
    {IID_IQUORDmmThermistor, 0},
    {IID_IIviDmmTemperature, 0},
    {IID_IQUORDmmTemperature, 0},
    {IID_IIviDmmMultiPoint, 0},
    {IID_IQUORDmmMultiPoint, 0},
    {IID_IIviDmmTrigger, 0},
    {IID_IQUORDmmTrigger, 0},
    {IID_IIviDmm, 0},
    {IID_IQUORDmmConfiguration, 0},
    {IID_IQUORDmmMath, 0},
    {IID_IQUORDmmPlatform, 0},
    {IID_IQUORDmmLimit, 0},
    {IID_IQUORDmmCalibration, 0},
};

// TYPEFLAG_FCANCREATE marks the coclass as one that clients can create; the null is its missing
// help string.
constexpr TypeLibraryType kCoclass{"QUORDmm",           CLSID_QUORDmm, TYPEFLAG_FCANCREATE,
                                   kCoclassHelpContext, nullptr,       TypeLibraryCoclass{kCoclassInterfaces}};

}  // namespace

// A type's position is its index in this list: the 25 enumerations take 0 to 24, the 16 interfaces
// of QUORDmmInterfaceTypes 25 to 40, and the coclass 41. Adding an enumeration shifts the
// interfaces and the coclass.
std::vector<TypeLibraryType> QUORDmmTypeLibraryTypes(std::span<const TypeLibraryType> interfaces) {
    std::vector<TypeLibraryType> types(std::begin(kEnumerations), std::end(kEnumerations));
    types.insert(types.end(), interfaces.begin(), interfaces.end());
    types.push_back(kCoclass);
    return types;
}

// The version appears twice: as the two constants and, spelt out as 3.13, in the help string,
// which does not follow them. The help file is a bare name, so HelpFolder finds no folder in it
// and registration passes a null help directory.
TypeLibraryDescription QUORDmmTypeLibraryDescription(std::span<const TypeLibraryType> types) {
    return {LIBID_QUORDmmLib,
            "QUORDmmLib",
            kTypeLibraryMajorVersion,
            kTypeLibraryMinorVersion,
            kLanguageNeutral,
            kNoLibraryFlags,
            "IVI QUORDmm 3.13 Type Library",
            "QUORDmm.chm",
            kLibraryHelpContext,
            kImports,
            types};
}

// Function-local statics are set up by the first caller while other threads wait, so the list is
// built once. If building it throws, nothing is kept and the next call tries again.
const TypeLibraryDescription& QUORDmmTypeLibrary() {
    // Never destroyed: the class it describes stays creatable to the process's last moments.
    static const std::vector<TypeLibraryType>& types =
        *new std::vector<TypeLibraryType>(QUORDmmTypeLibraryTypes(QUORDmmInterfaceTypes()));
    // Must follow types: the description refers to the vector's elements rather than holding its
    // own, and the vector is never changed afterwards, so they stay where they are.
    static const TypeLibraryDescription& library = *new TypeLibraryDescription(QUORDmmTypeLibraryDescription(types));
    return library;
}
