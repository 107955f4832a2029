// The type library's descriptions of the driver's sixteen own interfaces, made from the rows of their members
// (driver/interfaces/interface_rows.h) and the documentation below. All of it is constant data: the module
// assembles its library while it loads.
#include <array>
#include <string_view>

#include "driver/interfaces/guids.h"
#include "driver/interfaces/interface_rows.h"
#include "driver/interfaces/member_table.h"
#include "driver/interfaces/row_macros.h"
#include "driver/module/type_library.h"

namespace {

// The documentation of each member name of an interface, shared by a property's get and put: help context
// and help string (null: none).
struct MemberDocumentation {
    // Together with name this is the lookup key: several interfaces have a member called Configure
    // or Resistance, so the name alone would not tell them apart.
    std::string_view interfaceName;
    // The name as LibraryName gives it, without get_ or put_. An entry written as get_Range would
    // match nothing, and the build would stop in Documentation.
    std::string_view name;
    // Passed on unchanged to each function that the entry describes, so the get and put of a
    // property lead to the same help topic.
    DWORD helpContext;
    // At most 255 characters, which HelpStringsFit checks while compiling. Null stands for a
    // member with no text, such as Calibration of IQUORDmm.
    const char* helpString;
};

// Documentation searches this table from the top and takes the first match, so a second entry for
// the same interface and name would be ignored without a message. The order of entries has no
// other effect: the order of functions in the library comes from the member rows. An entry whose
// member no longer exists is likewise passed over silently, while a member without an entry stops
// the build.
constexpr MemberDocumentation kMemberDocumentation[] = {
    {"IQUORDmm", "Configure", 1002,
     "Configures the Function, Range, and Resolution properties.  If the value of the Range parameter is Auto Range "
     "On, then the DMM basis this on the actual range of the HW"},
    {"IQUORDmm", "Function", 1003,
     "The measurement function.  This property determines the units for Range and Resolution and the values returned "
     "by the Read, Read Multiple Point, Fetch, and Fetch Multiple Point methods."},
    {"IQUORDmm", "Range", 1004,
     "The measurement range, coerced by the driver to the appropriate range for the instrument.  Positive values set "
     "the absolute value of the maximum measurement expected.  Negative values set Auto Range mode.  Units are "
     "determined by Function."},
    {"IQUORDmm", "Resolution", 1005,
     "The measurement resolution in absolute units.  Units are determined by Function."},
    {"IQUORDmm", "AC", 1006, "Pointer to the class-compliant IIviDmmAc interface"},
    {"IQUORDmm", "Advanced", 1007, "Pointer to the class-compliant IIviDmmAdvanced interface"},
    {"IQUORDmm", "Frequency", 1008, "Pointer to the class-compliant IIviDmmFrequency interface"},
    {"IQUORDmm", "Measurement", 1009, "Pointer to the class-compliant IIviDmmMeasurement interface"},
    {"IQUORDmm", "Temperature", 1010, "Pointer to the class-compliant IIviDmmTemperature interface"},
    {"IQUORDmm", "Trigger", 1011, "Pointer to the class-compliant IIviDmmTrigger interface"},
    {"IQUORDmm", "Configuration", 1138, "A pointer to the configuration management interface."},
    {"IQUORDmm", "Math", 1150, "A pointer to the mathematical calculations interface"},
    {"IQUORDmm", "Platform", 1151, "A pointer to the general utilities interface"},
    {"IQUORDmm", "Limit", 1152, "A pointer to the measurement limits interface"},
    {"IQUORDmm", "FunctionOption", 1167,
     "The function option for a given function. Refer to the user's manual for a list of various options given a "
     "function"},
    {"IQUORDmm", "RangeChangeDelay", 1168,
     "The amount of time the DMM takes between measurements on the same function but different ranges. Positive values "
     "set the delay in seconds. Negative values set auto delay mode."},
    {"IQUORDmm", "Calibration", 1189, nullptr},

    {"IQUORDmmAC", "ConfigureBandwidth", 1013,
     "Configures the FrequencyMax and FrequencyMin properties for DMMs that take AC voltage or AC current "
     "measurements."},
    {"IQUORDmmAC", "FrequencyMax", 1014,
     "The maximum frequency component of the input signal for AC measurements.  The maximum frequency for the kz7700 "
     "DMM is a fixed 300KHz"},
    {"IQUORDmmAC", "FrequencyMin", 1015,
     "The minimum frequency component of the input signal for AC measurements.  The value of this property affects "
     "instrument behavior only when the Function property is set to an AC voltage or AC current measurement. "
     "FrequencyMin&gt;=200Hz  is quantized to 200"},

    {"IQUORDmmAdvanced", "ActualRange", 1017,
     "The actual range that the DMM is currently using, even if it is auto-ranging."},
    {"IQUORDmmAdvanced", "ApertureTime", 1018,
     "The measurement aperture time (also known as integration time) based on the present configuration.  Units are "
     "specified by the property ApertureTimeUnits."},
    {"IQUORDmmAdvanced", "ApertureTimeUnits", 1019,
     "The units for the ApertureTime property. For the kz7700 DMM this is fixed to seconds"},
    {"IQUORDmmAdvanced", "AutoZero", 1020,
     "The auto-zero mode.  When the auto-zero mode is enabled, the DMM internally disconnects the input signal and "
     "takes a Zero Reading and a Reference reading. The DMM then uses these readings to compute the final "
     "measurement."},
    {"IQUORDmmAdvanced", "PowerlineFrequency", 1021, "The power line frequency in Hertz."},

    {"IQUORDmmFrequency", "VoltageRange", 1023,
     "The expected maximum voltage level of the input signal for frequency and period measurements. Positive values "
     "set the manual range. Negative values set Auto Range mode.  The units are specified in Volts RMS."},

    {"IQUORDmmMeasurement", "IsOverRange", 1025,
     "Takes a measurement value obtained from one of the Read or Fetch methods and determines if the value is a valid "
     "measurement value or a value indicating that an overrange condition occurred."},
    {"IQUORDmmMeasurement", "SendSoftwareTrigger", 1026,
     "Sends a software trigger, which causes the DMM to take a measurement."},
    {"IQUORDmmMeasurement", "ReadMultiPoint", 1027,
     "Initiates a measurement, waits for the DMM to return to the idle state, and returns an array of values.  If an "
     "overrange condition occurs, the corresponding element of the array contains IEEE NaN and the method returns an "
     "overrange error."},
    {"IQUORDmmMeasurement", "Read", 1028,
     "Initiates a measurement, waits for the DMM to return to the idle state, and returns the measured value.  If an "
     "overrange condition occurrs, the value contains IEEE NaN and the method returns an overrange error."},
    {"IQUORDmmMeasurement", "FetchMultiPoint", 1029,
     "Returns an array of values from a measurement that the Initiate method initiates.  If an overrange condition "
     "occurs, the corresponding element of the array contains IEEE NaN and the method returns an overrange error."},
    {"IQUORDmmMeasurement", "Fetch", 1030,
     "Returns the measured value from a measurement that the Initiate method initiates.  If an overrange condition "
     "occurs, the value contains IEEE NaN and the method returns an overrange error."},
    {"IQUORDmmMeasurement", "Abort", 1031,
     "Aborts a previously initiated measurement and returns the DMM to the idle state."},
    {"IQUORDmmMeasurement", "Initiate", 1032,
     "Initiates a measurement. When this method executes, the DMM leaves the idle state and waits for a trigger."},
    {"IQUORDmmMeasurement", "FetchTimeStamped", 1078,
     "Returns the measured value, and its correspnding time stamp from a measurement that the Initiate method "
     "initiates.  If an overrange condition occurs, the value contains IEEE NaN and the method returns an overrange "
     "error."},
    {"IQUORDmmMeasurement", "ReadTimeStamped", 1079,
     "Initiates a measurement, waits for the DMM to return to the idle state, and returns the measured value.  If an "
     "overrange condition occurrs, the value contains IEEE NaN and the method returns an overrange error."},
    {"IQUORDmmMeasurement", "FetchMultiPointTimeStamped", 1080,
     "Returns an array of values and their respective time stamps, from a measurement that the Initiate method "
     "initiates.  If an overrange condition occurs, the corresponding element of the array contains IEEE NaN and the "
     "method returns an overrange error."},
    {"IQUORDmmMeasurement", "ClearFIFO", 1082,
     "Instruct the DMM to clear all samples [and time stamps if any] from its internal FIFO."},
    {"IQUORDmmMeasurement", "ReadMultiPointTimeStamped", 1171,
     "Initiates a measurement, waits for the DMM to return to the idle state, and returns an array of values.  If an "
     "overrange condition occurs, the corresponding element of the array contains IEEE NaN and the method returns an "
     "overrange error."},
    {"IQUORDmmMeasurement", "FIFOCount", 1084, "Returns the number of samples currently available in the DMM's FIFO."},
    {"IQUORDmmMeasurement", "Input", 1141,
     "Selects the input for the Measurement between the backplane and the front panel banana jacks"},

    {"IQUORDmmTemperature", "TransducerType", 1045,
     "The type of device used to measure the temperature. This property affects instrument behavior only when Function "
     "is set to a temperature measurement."},
    {"IQUORDmmTemperature", "RTD", 1046, "Pointer to the class-compliant IIviDmmRtd interface"},
    {"IQUORDmmTemperature", "Thermocouple", 1047, "Pointer to the class-compliant IIviDmmThermocouple interface"},
    {"IQUORDmmTemperature", "Thermistor", 1048, "Pointer to the class-compliant IIviDmmThermistor interface"},

    {"IQUORDmmRTD", "Configure", 1034,
     "Configures the Alpha and Resistance parameters for a resistance temperature device. Since this interface is "
     "inherited from IVI and has no notion of beta and delat, these paramters are set to 0."},
    {"IQUORDmmRTD", "Alpha", 1035,
     "The alpha parameter for a resistance temperature device (RTD).  Applies only when the Temperature Transducer "
     "Type is set to 2 Wire RTD, 3 Wire RTD or 4 Wire RTD. When this value is set it is assumed that a non-standard "
     "RTD type is desired and the value fo"},
    {"IQUORDmmRTD", "Resistance", 1036,
     "The R0 parameter (resistance) for a resistance temperature device (RTD). Also known as the RTD reference value.  "
     "Applies only when the Temperature Transducer Type is set to 2 Wire RTD, 3 Wire RTD or 4 Wire RTD. When this "
     "value is set it is assumed that a "},
    {"IQUORDmmRTD", "Beta", 1172,
     "The beta parameter for a resistance temperature device (RTD). Applies only when the Temperature Transducer Type "
     "is set to 2 Wire RTD, 3 Wire RTD or 4 Wire RTD. When this value is set it is assumed that a non-standard RTD "
     "type is desired and the value for "},
    {"IQUORDmmRTD", "Delta", 1173,
     "The delta parameter for a resistance temperature device (RTD). Applies only when the Temperature Transducer Type "
     "is set to 2 Wire RTD, 3 Wire RTD or 4 Wire RTD. When this value is set it is assumed that a non-standard RTD "
     "type is desired and the value for"},
    {"IQUORDmmRTD", "Type", 1174,
     "Property for standard RTD and user types. Refer to the user's manual for the standard types supported. When a "
     "user type is chosen - alpha, beta, delta and resistance values must be entered individually to describe the RTD"},

    {"IQUORDmmThermocouple", "Configure", 1038,
     "Configures the thermocouple Type and RefJunctionType properties of a thermocouple.  Applies only when the "
     "Temperature Transducer Type is Thermocouple."},
    {"IQUORDmmThermocouple", "FixedRefJunction", 1039,
     "The external reference junction temperature when a fixed reference junction thermocouple is used to measure "
     "temperature, or the thermocouple junction temperature of an instrument without an internal temperature sensor, "
     "in degrees Celcius."},
    {"IQUORDmmThermocouple", "RefJunctionType", 1040,
     "The type of reference junction to be used in the reference junction compensation of a thermocouple measurement. "
     "Applies only when the Temperature Transducer Type is Thermocouple."},
    {"IQUORDmmThermocouple", "Type", 1041,
     "The type of thermocouple used to measure the temperature. Applies only when the Temperature Transducer Type is "
     "Thermocouple."},

    {"IQUORDmmThermistor", "Resistance", 1043,
     "The resistance of the thermistor in Ohms.  Applies only when the Temperature Transducer Type property is "
     "Thermistor. The DMM supports 3 standard thermistors as indicated in the manual. Use the resistance property to "
     "choose any one of these 3. Values betwe"},
    {"IQUORDmmThermistor", "A", 1176,
     "Curve fitting constant A. When this value is set it is assumed that a non-standard thermistor is desired. The "
     "value of the resistance paramter is set to -1 (user type)."},
    {"IQUORDmmThermistor", "B", 1177,
     "Curve fitting constant B. When this value is set it is assumed that a non-standard thermistor is desired. The "
     "value of the resistance paramter is set to -1 (user type)."},
    {"IQUORDmmThermistor", "C", 1178,
     "Curve fitting constant C. When this value is set it is assumed that a non-standard thermistor is desired. The "
     "value of the resistance paramter is set to -1 (user type)."},

    {"IQUORDmmTrigger", "Configure", 1057, "Configures the trigger Source and Delay properties."},
    {"IQUORDmmTrigger", "Slope", 1058,
     "The polarity of the external trigger slope, which determines whether the DMM triggers on either the rising or "
     "the falling edge of the external trigger source."},
    {"IQUORDmmTrigger", "Delay", 1059,
     "The interval between the time when the DMM receives the trigger and the time when it takes a measurement. "
     "Positive values set the trigger delay in seconds. Negative values set auto delay mode."},
    {"IQUORDmmTrigger", "Source", 1060, "The trigger source."},
    {"IQUORDmmTrigger", "MultiPoint", 1061, "Pointer to the class-compliant IIviDmmMultipoint interface"},
    {"IQUORDmmTrigger", "Buffered", 1085, "This attribute instructs the DMM to buffer incoming triggers."},

    {"IQUORDmmMultiPoint", "Configure", 1050,
     "Configures multipoint trigger Count, SampleCount, SampleTrigger and SampleInterval properties."},
    {"IQUORDmmMultiPoint", "MeasurementComplete", 1051,
     "The destination of the measurement-complete signal generated after each measurement."},
    {"IQUORDmmMultiPoint", "Count", 1052,
     "The number of triggers the DMM accepts before it returns to the idle state."},
    {"IQUORDmmMultiPoint", "SampleCount", 1053,
     "The number of measurements the DMM takes each time it receives a trigger."},
    {"IQUORDmmMultiPoint", "SampleInterval", 1054,
     "The interval between samples in seconds. Applies only when Sample Count is greater than 1 and Sample Trigger is "
     "Interval."},
    {"IQUORDmmMultiPoint", "SampleTrigger", 1055,
     "The sample trigger source.  If the value of the Sample Count is greater than 1, the DMM enters the "
     "Wait-For-Sample-Trigger state after taking a single measurement.  When a sample trigger occurs, the DMM takes "
     "the next measurement."},
    {"IQUORDmmMultiPoint", "SampleDelay", 1112,
     "Delay in sec from when the sample trigger happens to when the first sample is taken"},
    {"IQUORDmmMultiPoint", "SampleTriggerSlope", 1169,
     "The polarity of the external sample trigger slope, which determines whether the DMM triggers on either the "
     "rising or the falling edge of the external sample trigger source."},

    {"IQUORDmmConfiguration", "Load", 1120, "Loads the named DMM Configuration"},
    {"IQUORDmmConfiguration", "Save", 1121, "Saves the current settings of the DMM as a named Configuration."},
    {"IQUORDmmConfiguration", "Delete", 1122, "Deletes a named DMM Configuration from the Instrument."},
    {"IQUORDmmConfiguration", "DeleteAll", 1123, "Deletes all named DMM Configurations from the Instrument."},
    {"IQUORDmmConfiguration", "GetFunction", 1124,
     "Gets the DMM Function corresponding to the named DMM Configuration."},
    {"IQUORDmmConfiguration", "Exists", 1125, "Checks whether the specified  DMM configurations exists or not."},
    {"IQUORDmmConfiguration", "Count", 1126, "Count of DMM Configurations available in the instrument."},
    {"IQUORDmmConfiguration", "List", 1127, "Comma separated list of available DMM Configurations."},

    {"IQUORDmmMath", "FetchCalculation", 1144, "Returns the result of a math calculation from the DMM."},
    {"IQUORDmmMath", "RatioReference", 1145, nullptr},
    {"IQUORDmmMath", "Offset", 1146, "The offset applied to the measured signal."},
    {"IQUORDmmMath", "Factor", 1147, "The scaling factor applied to the measured signal."},
    {"IQUORDmmMath", "DBReference", 1148, nullptr},
    {"IQUORDmmMath", "DBmReference", 1149, nullptr},

    {"IQUORDmmPlatform", "CloseLogFile", 1154,
     "Stops logging method calls, property values, etc. and closes the log file."},
    {"IQUORDmmPlatform", "OpenLogFile", 1156,
     "Opens the indicated file on the host and starts logging method calls, property values, etc."},
    {"IQUORDmmPlatform", "InternalTemperature", 1158, "The DMM's internal temperature."},
    {"IQUORDmmPlatform", "SerialNumber", 1161, "Returns the DMM's serial number."},
    {"IQUORDmmPlatform", "State", 1162, "Indicates the DMM's internal state."},

    {"IQUORDmmLimit", "Dest", 1164, "The destination of the sample limit output trigger."},
    {"IQUORDmmLimit", "High", 1165,
     "The high sample limit. Measurements above this limit will produce an output trigger."},
    {"IQUORDmmLimit", "Low", 1166,
     "The low sample limit. Measurements below this limit will produce an output trigger."},

    {"IQUORDmmCalibration", "ReadDueDate", 1180, "Returns due date of calibration from the working set in hardware"},
    {"IQUORDmmCalibration", "ReadDate", 1181, "Returns last date of calibration from the wroking set in hardware"},
    {"IQUORDmmCalibration", "WriteDate", 1182, "Put calibration date in calibration coefficient working set"},
    {"IQUORDmmCalibration", "WriteDueDate", 1183, "Put calibration due date in calibration coefficient working set"},
    {"IQUORDmmCalibration", "LoadData", 1184,
     "This API instructs the DMM to restore all active calibration data from its on-board non volatile storage to the "
     "current working set"},
    {"IQUORDmmCalibration", "ReadData", 1185, "Reads working set calibration coefficients from hardware."},
    {"IQUORDmmCalibration", "SaveData", 1186,
     "This API instructs the DMM to save all calibration data from its working set to its on-board non volatile "
     "storage."},
    {"IQUORDmmCalibration", "WriteData", 1187, "Writes new calibration coefficients to the working set in hardware."},
    {"IQUORDmmCalibration", "LowFreqACCalBypassK2", 1188, "Boolean used to enable/disable bypassing of K2."},
};

// The sixteen interfaces in the library's order, each with its help context and help string (null: none).
// clang-format off
#define QUORDMM_OWN_INTERFACES(X)                                                                          \
    X(IQUORDmm, 1001, "QUORDmm root interface.")                                                           \
    X(IQUORDmmAC, 1012, "IVI DMM class-compliant AC interface")                                            \
    X(IQUORDmmAdvanced, 1016, "IVI DMM class-compliant advanced features interface")                       \
    X(IQUORDmmFrequency, 1022, "IVI DMM class-compliant frequency interface")                              \
    X(IQUORDmmMeasurement, 1024, "IVI DMM class-compliant measurement interface")                          \
    X(IQUORDmmTemperature, 1044, "IVI DMM class-compliant temperature interface")                          \
    X(IQUORDmmRTD, 1033, "IVI DMM class-compliant RTD interface")                                          \
    X(IQUORDmmThermocouple, 1037, "IVI DMM class-compliant thermocouple interface")                        \
    X(IQUORDmmThermistor, 1042, "IVI DMM class-compliant thermistor interface")                            \
    X(IQUORDmmTrigger, 1056, "IVI DMM class-compliant trigger interface")                                  \
    X(IQUORDmmMultiPoint, 1049, "IVI DMM class-compliant multipoint interface")                            \
    X(IQUORDmmConfiguration, 1119, "Reference pointer to the IQUORDmmInstrumentSpecificConfig interface.") \
    X(IQUORDmmMath, 1143, nullptr)                                                                         \
    X(IQUORDmmPlatform, 1153, nullptr)                                                                     \
    X(IQUORDmmLimit, 1163, nullptr)                                                                        \
    X(IQUORDmmCalibration, 1179, nullptr)
// clang-format on

// Help strings are kept to 255 characters; the longer texts were stored cut, several within a word.
constexpr std::size_t kHelpStringMax = 255;
// Looks at the member help strings while compiling, through the static_assert below, so a text
// that is too long stops the build rather than reaching the type library. The length is counted in
// chars without the terminating null: 255 passes and 256 fails. It covers the member texts only,
// not those of the interface list.
constexpr bool HelpStringsFit() {
    for (const MemberDocumentation& documentation : kMemberDocumentation) {
        // The null test comes first because a string_view cannot be made from a null pointer;
        // entries without a text pass.
        if (documentation.helpString != nullptr && std::string_view(documentation.helpString).size() > kHelpStringMax) {
            return false;
        }
    }
    return true;
}
static_assert(HelpStringsFit());

// Both prefixes are matched with their underscore and in lower case, so a method called
// GetFunction is not taken for a property getter and keeps its full name.
constexpr std::string_view kGetPrefix = "get_";
// Has to stay as long as get_: LibraryName cuts the length of kGetPrefix from names with either
// prefix.
constexpr std::string_view kPutPrefix = "put_";
// Goes into the high word of the ids that MemberId makes. With a small base count added it stays
// below 0x8000, so the shifted id remains positive in the signed 32-bit MEMBERID.
constexpr MEMBERID kMemberIdBase = 0x6000;
// Leaves the low 16 bits for the position, so positions from 0 to 65535 fit without touching the
// high word.
constexpr int kMemberIdShift = 16;

// A member's name in the library: a property accessor without its get_ or put_.
constexpr std::string_view LibraryName(std::string_view member) {
    // get_Range and put_Range both become Range; Configure is left alone. Characters are cut only
    // from the front, so the view still ends where the member's text ends. LibraryFunction depends
    // on that when it passes data() without a length.
    if (member.starts_with(kGetPrefix) || member.starts_with(kPutPrefix)) return member.substr(kGetPrefix.size());
    return member;
}

// Reads the kind of call from the name's prefix alone. The prefix must therefore be spelt exactly
// get_ or put_; with any other spelling a property would be described to clients as a plain method
// under its full name.
constexpr INVOKEKIND InvokeKind(std::string_view member) {
    if (member.starts_with(kGetPrefix)) return INVOKE_PROPERTYGET;
    if (member.starts_with(kPutPrefix)) return INVOKE_PROPERTYPUT;
    // Names without a prefix, such as Configure or Read, are methods.
    return INVOKE_FUNC;
}

// Finds the row of an interface by name with a linear search, which costs nothing at run time
// because the results feed constexpr data. It serves the driver's own interfaces as well as the
// bases they derive from, so both need rows in kInterfaceTable.
constexpr const InterfaceRow& Interface(std::string_view name) {
    for (const InterfaceRow& row : kInterfaceTable) {
        if (row.name == name) return row;
    }
    throw "an interface without a row";  // not a constant expression: the build stops here
}

// The interfaces an interface derives from, IUnknown counted.
constexpr MEMBERID BaseCount(const InterfaceRow& row) {
    // Walks up the bases until IUnknown, which counts as 1. An interface directly on IUnknown
    // gives 1; one on IIviDmm gives 3, for IIviDmm, IIviDriver and IUnknown. The string_view makes
    // == compare the text rather than the pointers. Another base that has no row stops the build
    // in Interface.
    return std::string_view(row.baseName) == "IUnknown" ? 1 : 1 + BaseCount(Interface(row.baseName));
}

// Gives the id of the direct base only, unlike BaseCount, which follows the whole chain. IUnknown
// is answered before the search, so it needs no row in kInterfaceTable.
constexpr IID BaseIid(const InterfaceRow& row) {
    return std::string_view(row.baseName) == "IUnknown" ? IID_IUnknown : *Interface(row.baseName).iid;
}

// 0x6000 plus the interfaces it derives from in the high word; in the low word the position of the first own
// member of the same library name, so that a property's get and put share one id.
constexpr MEMBERID MemberId(const InterfaceRow& interface, const MemberRow& member) {
    // The loop has no bound of its own. It ends because member is one of the interface's own
    // members, so at the latest it meets itself. With a member of another interface it could run
    // past the table, which constant evaluation rejects.
    MEMBERID position = 0;
    while (LibraryName(interface.members[position]->memberName) != LibraryName(member.memberName)) ++position;
    // An interface directly on IUnknown has a base count of 1, so its ids start at 0x60010000.
    // With Configure, get_Function, put_Function and get_Range in positions 0 to 3, the ids are
    // 0x60010000, 0x60010001, 0x60010001 again and 0x60010003: the put takes the getter's position
    // and its own is left unused. The shift binds tighter than the |. Inserting or moving a member
    // changes the ids of those after it.
    return (kMemberIdBase + BaseCount(interface)) << kMemberIdShift | position;
}

// Finds the help context and text for a member row. The row's interface name must match too, and
// the member name is compared in library form, so one entry serves both accessors of a property.
constexpr const MemberDocumentation& Documentation(const MemberRow& member) {
    for (const MemberDocumentation& documentation : kMemberDocumentation) {
        if (documentation.interfaceName == member.interfaceName &&
            documentation.name == LibraryName(member.memberName)) {
            return documentation;
        }
    }
    // Even a member without a help text needs an entry, if only for its help context.
    throw "a member name without documentation";  // not a constant expression: the build stops here
}

// A parameter as the library describes it: a getter's value is "Val", a setter's has no name; an Out value is
// the method's [out, retval]; Out and InOut values are passed by pointer.
constexpr TypeLibraryParameter LibraryParameter(std::string_view member, ParameterDirection direction,
                                                TypeLibraryParameterType type, const char* name) {
    // The kind comes from the member's name and decides what the parameter is called, while the
    // direction decides the flags and the pointer level; the two are independent of each other.
    const INVOKEKIND kind = InvokeKind(member);
    // The name from the row is replaced, so it does not matter what the rows call an accessor's
    // value. The test looks at the accessor and not at the parameter: each parameter of a getter
    // would be called Val.
    if (kind == INVOKE_PROPERTYGET) name = "Val";
    if (kind == INVOKE_PROPERTYPUT) name = nullptr;
    // In is the starting value, so the tests below have to change the flags only for the other two
    // directions.
    USHORT flags = PARAMFLAG_FIN;
    // type is a by-value copy, so adding a pointer leaves the caller's type alone. A Double getter
    // goes from 0 pointers to 1, a double*, while an Interface type starts with 1 and ends with 2,
    // the pointer to an interface pointer that a COM getter fills.
    if (direction != ParameterDirection::kIn) ++type.pointers;
    if (direction == ParameterDirection::kInOut) flags = PARAMFLAG_FIN | PARAMFLAG_FOUT;
    // A type library allows one [retval], in the last place, so further outputs of a method have
    // to be InOut in its row.
    if (direction == ParameterDirection::kOut) flags = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
    // For get_Range with an Out Double this gives the name Val, VT_R8 with one pointer, and the
    // flags out and retval; for put_Range with an In Double it gives a null name, VT_R8 with no
    // pointer, and the flag in.
    return {name, type, flags};
}

// Joins a member's row, its computed id and its documentation into the entry the library stores.
// parameters has to refer to data that lives as long as the library; the arrays that
// QUOR_LIBRARY_PARAMETERS defines do, being constexpr at namespace scope.
constexpr TypeLibraryFunction LibraryFunction(const InterfaceRow& interface, const MemberRow& member,
                                              std::span<const TypeLibraryParameter> parameters) {
    const MemberDocumentation& documentation = Documentation(member);
    // data() gives the text from after the prefix to its end, so get_Range is stored as Range
    // without a copy being made.
    return {LibraryName(member.memberName).data(),
            MemberId(interface, member),
            InvokeKind(member.memberName),
            parameters,
            documentation.helpContext,
            documentation.helpString};
}

// The rows' parameter types as the library writes them; an Out or InOut value adds a pointer.
// clang-format off
#define QUOR_LIBRARY_TYPE_Long TypeLibraryParameterType{VT_I4}
// The part after QUOR_LIBRARY_TYPE_ is the type word used in the member rows, which
// QUOR_LIBRARY_PARAMETER pastes on. A new word in the rows needs a macro here, or the build fails.
#define QUOR_LIBRARY_TYPE_Double TypeLibraryParameterType{VT_R8}
// A COM Boolean, 16 bits wide with -1 for true, not the 32-bit BOOL.
#define QUOR_LIBRARY_TYPE_Bool TypeLibraryParameterType{VT_BOOL}
#define QUOR_LIBRARY_TYPE_Bstr TypeLibraryParameterType{VT_BSTR}
// The second value is the pointer level, 0 before the direction is applied, and the third is the
// type of the array's elements, double.
#define QUOR_LIBRARY_TYPE_DoubleArray TypeLibraryParameterType{VT_SAFEARRAY, 0, VT_R8}
// An enumeration is identified by its GUID, the same GUID_ constant that its entry in
// type_library.cpp carries. VT_EMPTY fills the place of the element type, which only the array
// type uses.
#define QUOR_LIBRARY_TYPE_Enum(enumeration) TypeLibraryParameterType{VT_USERDEFINED, 0, VT_EMPTY, GUID_##enumeration}
// Starts with one pointer because interfaces are handled only through pointers; LibraryParameter
// adds the second for an Out value.
#define QUOR_LIBRARY_TYPE_Interface(interface) TypeLibraryParameterType{VT_USERDEFINED, 1, VT_EMPTY, IID_##interface}

// Each member's parameters, <interface>_<member>_parameters, for the member `kMember`.
#define QUOR_LIBRARY_PARAMETER(direction, type, name) \
    LibraryParameter(kMember, ParameterDirection::k##direction, QUOR_LIBRARY_TYPE_##type, #name)
// Runs once per member row and defines a constexpr array such as
// IQUORDmmAC_get_FrequencyMax_parameters. The lambda gives each expansion its own kMember, which
// QUOR_LIBRARY_PARAMETER uses without being passed it. QUOR_COUNT sets the array's length; a
// member without parameters gets an empty array, which leaves kMember unused, hence maybe_unused,
// and __VA_OPT__ drops the comma that would otherwise be left over. The check and implementation
// columns are not used here.
#define QUOR_LIBRARY_PARAMETERS(interface, member, check, implementation, ...)                         \
    constexpr auto interface##_##member##_parameters = [] {                                            \
        [[maybe_unused]] constexpr std::string_view kMember = #member;                                 \
        return std::array<TypeLibraryParameter, QUOR_COUNT(__VA_ARGS__)>{                              \
            {QUOR_EACH(QUOR_LIBRARY_PARAMETER, QUOR_COMMA __VA_OPT__(, ) __VA_ARGS__)}};               \
    }();

// Each interface's functions, <interface>_functions, in vtable order.
#define QUOR_LIBRARY_FUNCTION(interface, member, ...) \
    LibraryFunction(Interface(#interface), member_rows::interface##_##member, interface##_##member##_parameters),
// Expands the member rows of an interface twice: first into the parameter arrays, then into the
// function array that refers to them, so the order matters. The function array keeps the order of
// the rows. helpContext and helpString are taken only because the interface list passes three
// arguments; QUOR_LIBRARY_INTERFACE is the macro that uses them.
#define QUOR_LIBRARY_FUNCTIONS(interface, helpContext, helpString) \
    QUOR_MEMBERS_##interface(QUOR_LIBRARY_PARAMETERS)              \
    constexpr TypeLibraryFunction interface##_functions[] = {QUOR_MEMBERS_##interface(QUOR_LIBRARY_FUNCTION)};

// An Automation-compatible custom interface, version 0.0.
#define QUOR_LIBRARY_INTERFACE(interface, helpContext, helpString)                                     \
    TypeLibraryType{#interface, IID_##interface, TYPEFLAG_FOLEAUTOMATION, helpContext, helpString,     \
                    TypeLibraryInterface{BaseIid(Interface(#interface)), 0, 0, interface##_functions}},
// clang-format on

QUORDMM_OWN_INTERFACES(QUOR_LIBRARY_FUNCTIONS)
constexpr TypeLibraryType kOwnInterfaces[] = {QUORDMM_OWN_INTERFACES(QUOR_LIBRARY_INTERFACE)};

}  // namespace

// QUORDmmTypeLibrary calls this while the module's constructor may still be running in static
// initialisation. kOwnInterfaces is constexpr and so already in place, whichever source file is
// initialised first. The span covers static data, so callers may keep it for as long as the
// library is loaded.
std::span<const TypeLibraryType> QUORDmmInterfaceTypes() {
    return kOwnInterfaces;
}
