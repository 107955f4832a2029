// The enumeration adapters on a driver simulated with the trace on, whose library keeps any value: a class
// value the driver shares passes unchanged, any other is refused before anything changes, and a driver value
// without a class value is refused on the way out, naming method and value.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "driver/errors/error_object_reader.h"
#include "traced_driver_test.h"

namespace {

using detail::Hr;

// Expected only from the members that set the function, Configure and put_Function; a refusal by
// any other class setter in the tables is kNotSupportedHr.
constexpr HRESULT kInvalidValueHr = Hr(0x80047010);
constexpr HRESULT kNotSupportedHr = Hr(0x80047013);
// The way out has its own code: a getter that finds a held value without a class counterpart
// returns this one, whichever setting it reads.
constexpr HRESULT kNoRepresentationHr = Hr(0x80044001);

// A setting of the driver behind one of its own get and put pairs.
struct Setting {
    // Appended to the failure message when a read-back differs, which tells the two settings of
    // one setter apart.
    const char* name;
    // A plain function pointer, so the lambdas that fill it must capture nothing; the driver comes
    // in as an argument instead.
    HRESULT (*put)(QUORDmm& driver, LONG value);
    HRESULT (*get)(QUORDmm& driver, LONG* value);
};

// The property token is used twice: stringized for the name and pasted onto put_ and get_. For
// example, (IQUORDmmTrigger, Slope) gives "Slope", put_Slope and get_Slope, both called on the
// face of that interface.
#define QUOR_SETTING(interface, property)                                                               \
    Setting {                                                                                           \
#property, [](QUORDmm& driver, LONG value) { return Face<interface>(driver).put_##property(value); }, \
            [](QUORDmm& driver, LONG* value) { return Face<interface>(driver).get_##property(value); } \
    }

// These objects stay at namespace scope because the setter and getter tables below keep their
// addresses for the whole run.
const Setting kFunction = QUOR_SETTING(IQUORDmm, Function);
const Setting kAutoZero = QUOR_SETTING(IQUORDmmAdvanced, AutoZero);
const Setting kThermocoupleType = QUOR_SETTING(IQUORDmmThermocouple, Type);
const Setting kRefJunctionType = QUOR_SETTING(IQUORDmmThermocouple, RefJunctionType);
const Setting kTransducerType = QUOR_SETTING(IQUORDmmTemperature, TransducerType);
const Setting kSampleTrigger = QUOR_SETTING(IQUORDmmMultiPoint, SampleTrigger);
const Setting kMeasurementComplete = QUOR_SETTING(IQUORDmmMultiPoint, MeasurementComplete);
const Setting kTriggerSource = QUOR_SETTING(IQUORDmmTrigger, Source);
const Setting kTriggerSlope = QUOR_SETTING(IQUORDmmTrigger, Slope);
const Setting kSampleTriggerSlope = QUOR_SETTING(IQUORDmmMultiPoint, SampleTriggerSlope);

#undef QUOR_SETTING

// A class member that sets: called with one enumeration value (two for the thermocouple's Configure) and
// fixed other arguments. What it writes when it passes, and the driver's members it reaches then.
struct Written {
    // A setting reached through the driver's own interface, so the check does not depend on the
    // class member under test.
    const Setting* setting;
    // True where the setting should receive the call's second value; false where it should receive
    // the first.
    bool secondValue;
};

// One row ties a class member to its proof: how to call it, which settings must hold the value
// afterwards, and which driver members the trace must show inside its record.
struct ClassSetter {
    // Supplies the interface and member names that find the trace record, and the interface id
    // expected in the error object.
    const MemberRow* row;
    HRESULT (*call)(QUORDmm& driver, LONG first, LONG second);
    std::vector<Written> writes;
    // Compared as a whole list with the trace, so the order of the entries counts as well as their
    // content.
    std::vector<std::string> reaches;
};

// A class property put with one value, which reaches the driver's own put of the same name.
#define QUOR_CLASS_PUT(interface, own, property, setting)                                                    \
    ClassSetter {                                                                                            \
        &member_rows::interface##_put_##property,                                                            \
            [](QUORDmm& driver, LONG value, LONG) { return Face<interface>(driver).put_##property(value); }, \
            {{&setting, false}}, {                                                                           \
#own ".put_" #property                                                                           \
        }                                                                                                    \
    }

// Only the function varies; -1.0 and 0.001 are fixed and not read back. The one expected inner
// record is the driver's Configure, so an adapter that went through put_Function instead would
// fail.
const ClassSetter kConfigure{
    &member_rows::IIviDmm_Configure,
    [](QUORDmm& driver, LONG function, LONG) { return Face<IIviDmm>(driver).Configure(function, -1.0, 0.001); },
    {{&kFunction, false}},
    {"IQUORDmm.Configure"}};
// The only setter that uses both values: the type is checked against the first and the junction
// against the second, hence the true in its second entry.
const ClassSetter kThermocoupleConfigure{&member_rows::IIviDmmThermocouple_Configure,
                                         [](QUORDmm& driver, LONG type, LONG junction) {
                                             return Face<IIviDmmThermocouple>(driver).Configure(type, junction);
                                         },
                                         {{&kThermocoupleType, false}, {&kRefJunctionType, true}},
                                         {"IQUORDmmThermocouple.Configure"}};
// The enumeration value is the third argument here; 2, 3 and 0.5 are fillers that no check looks
// at.
const ClassSetter kMultiPointConfigure{
    &member_rows::IIviDmmMultiPoint_Configure,
    [](QUORDmm& driver, LONG trigger, LONG) { return Face<IIviDmmMultiPoint>(driver).Configure(2, 3, trigger, 0.5); },
    {{&kSampleTrigger, false}},
    {"IQUORDmmMultiPoint.Configure"}};
const ClassSetter kTriggerConfigure{
    &member_rows::IIviDmmTrigger_Configure,
    [](QUORDmm& driver, LONG source, LONG) { return Face<IIviDmmTrigger>(driver).Configure(source, 0.25); },
    {{&kTriggerSource, false}},
    {"IQUORDmmTrigger.Configure"}};
// Both slopes take the one class value.
const ClassSetter kPutSlope{
    &member_rows::IIviDmmTrigger_put_Slope,
    [](QUORDmm& driver, LONG value, LONG) { return Face<IIviDmmTrigger>(driver).put_Slope(value); },
    {{&kTriggerSlope, false}, {&kSampleTriggerSlope, false}},
    {"IQUORDmmTrigger.put_Slope", "IQUORDmmMultiPoint.put_SampleTriggerSlope"}};
// The macro derives the expected trace entry from its second and third arguments, here
// "IQUORDmm.put_Function", and reads the value back through the setting given last.
const ClassSetter kPutFunction = QUOR_CLASS_PUT(IIviDmm, IQUORDmm, Function, kFunction);
const ClassSetter kPutAutoZero = QUOR_CLASS_PUT(IIviDmmAdvanced, IQUORDmmAdvanced, AutoZero, kAutoZero);
const ClassSetter kPutRefJunctionType =
    QUOR_CLASS_PUT(IIviDmmThermocouple, IQUORDmmThermocouple, RefJunctionType, kRefJunctionType);
const ClassSetter kPutThermocoupleType =
    QUOR_CLASS_PUT(IIviDmmThermocouple, IQUORDmmThermocouple, Type, kThermocoupleType);
const ClassSetter kPutTransducerType =
    QUOR_CLASS_PUT(IIviDmmTemperature, IQUORDmmTemperature, TransducerType, kTransducerType);
const ClassSetter kPutMeasurementComplete =
    QUOR_CLASS_PUT(IIviDmmMultiPoint, IQUORDmmMultiPoint, MeasurementComplete, kMeasurementComplete);
const ClassSetter kPutSampleTrigger =
    QUOR_CLASS_PUT(IIviDmmMultiPoint, IQUORDmmMultiPoint, SampleTrigger, kSampleTrigger);
const ClassSetter kPutSource = QUOR_CLASS_PUT(IIviDmmTrigger, IQUORDmmTrigger, Source, kTriggerSource);

#undef QUOR_CLASS_PUT

// One call and its whole expected outcome. On success the written settings must hold the passed
// values; on failure they must still hold kBefore.
struct SettingCase {
    // Must point at the named setter itself, not at a copy, because CaseName recognises the
    // thermocouple's Configure by its address.
    const ClassSetter* member;
    LONG first;
    // Passed in every case, but ignored by every setter except kThermocoupleConfigure.
    LONG second;
    HRESULT expected;
    // The error object's description; none on success.
    std::string description;
};

// The text is compared in full, punctuation included: (0, "Configure", "function") gives "QUORDmm:
// Invalid value '0' for method 'Configure', parameter 'function'."
std::string InvalidValue(LONG value, const char* method, const char* parameter) {
    return "QUORDmm: Invalid value '" + std::to_string(value) + "' for method '" + method + "', parameter '" +
           parameter + "'.";
}

// Takes the parameter before the method, the reverse of InvalidValue. Both are plain strings, so a
// swapped pair would compile and only show up as a mismatched description.
std::string NotSupported(LONG value, const char* parameter, const char* method) {
    return "QUORDmm: Does not support this class-compliant feature: Enumeration value '" + std::to_string(value) +
           "' passed as the value for parameter '" + parameter + "' in method '" + method + "'.";
}

// The default of 1 only fills the slot for setters that ignore the second value; the
// thermocouple's Configure cases give theirs explicitly.
SettingCase Accepted(const ClassSetter& member, LONG first, LONG second = 1) {
    return {&member, first, second, S_OK, ""};
}

SettingCase RefusedInvalid(const ClassSetter& member, LONG value, const char* method, const char* parameter) {
    return {&member, value, 1, kInvalidValueHr, InvalidValue(value, method, parameter)};
}

// Fits the members whose message calls the parameter "#1". Those that name it in words, such as
// "sample trigger", or report "#2", are spelled out in the table.
SettingCase RefusedNotSupported(const ClassSetter& member, LONG value, const char* method) {
    return {&member, value, 1, kNotSupportedHr, NotSupported(value, "#1", method)};
}

// The values sit mostly at the edges of the accepted sets and just beyond them. A member and its
// value may appear only once, because the test name is built from them and googletest rejects
// duplicate names.
std::vector<SettingCase> SettingCases() {
    std::vector<SettingCase> cases{
        Accepted(kConfigure, 1),
        Accepted(kConfigure, 108),
        RefusedInvalid(kConfigure, 0, "Configure", "function"),
        RefusedInvalid(kConfigure, 102, "Configure", "function"),
        Accepted(kPutAutoZero, 0),
        Accepted(kPutAutoZero, 2),
        RefusedNotSupported(kPutAutoZero, -1, "put_AutoZero"),
        RefusedNotSupported(kPutAutoZero, 3, "put_AutoZero"),
        Accepted(kThermocoupleConfigure, 1, 1),
        Accepted(kThermocoupleConfigure, 13, 2),
        // Type is examined first, and only one value is reported.
        {&kThermocoupleConfigure, 14, 3, kNotSupportedHr, NotSupported(14, "#1", "Configure thermocouple")},
        {&kThermocoupleConfigure, 0, 2, kNotSupportedHr, NotSupported(0, "#1", "Configure thermocouple")},
        {&kThermocoupleConfigure, 1, 3, kNotSupportedHr, NotSupported(3, "#2", "Configure thermocouple")},
        {&kThermocoupleConfigure, 13, 0, kNotSupportedHr, NotSupported(0, "#2", "Configure thermocouple")},
        Accepted(kPutRefJunctionType, 1),
        Accepted(kPutRefJunctionType, 2),
        RefusedNotSupported(kPutRefJunctionType, 0, "Put reference junction type"),
        RefusedNotSupported(kPutRefJunctionType, 3, "Put reference junction type"),
        Accepted(kPutThermocoupleType, 1),
        Accepted(kPutThermocoupleType, 13),
        RefusedNotSupported(kPutThermocoupleType, 0, "Put thermocouple type"),
        RefusedNotSupported(kPutThermocoupleType, 14, "Put thermocouple type"),
        Accepted(kPutTransducerType, 1),
        Accepted(kPutTransducerType, 4),
        RefusedNotSupported(kPutTransducerType, 5, "Put transducer type"),
        RefusedNotSupported(kPutTransducerType, 1001, "Put transducer type"),
        Accepted(kMultiPointConfigure, 1),
        Accepted(kMultiPointConfigure, 10),
        {&kMultiPointConfigure, 4, 1, kNotSupportedHr, NotSupported(4, "sample trigger", "MultiPoint Configure")},
        {&kMultiPointConfigure, 1000, 1, kNotSupportedHr, NotSupported(1000, "sample trigger", "MultiPoint Configure")},
        Accepted(kPutMeasurementComplete, -1),
        Accepted(kPutMeasurementComplete, 2),
        RefusedNotSupported(kPutMeasurementComplete, 0, "Put MeasurementComplete"),
        RefusedNotSupported(kPutMeasurementComplete, 1, "Put MeasurementComplete"),
        RefusedNotSupported(kPutMeasurementComplete, 1000, "Put MeasurementComplete"),
        Accepted(kPutSampleTrigger, 1),
        Accepted(kPutSampleTrigger, 3),
        Accepted(kPutSampleTrigger, 10),
        RefusedNotSupported(kPutSampleTrigger, 0, "Put SampleTrigger"),
        RefusedNotSupported(kPutSampleTrigger, 11, "Put SampleTrigger"),
        RefusedNotSupported(kPutSampleTrigger, 1007, "Put SampleTrigger"),
        Accepted(kTriggerConfigure, 1),
        Accepted(kTriggerConfigure, 3),
        {&kTriggerConfigure, 4, 1, kNotSupportedHr, NotSupported(4, "trigger source", "Configure trigger")},
        {&kTriggerConfigure, 1000, 1, kNotSupportedHr, NotSupported(1000, "trigger source", "Configure trigger")},
        Accepted(kPutSlope, 0),
        Accepted(kPutSlope, 1),
        RefusedNotSupported(kPutSlope, -1, "Put trigger slope"),
        RefusedNotSupported(kPutSlope, 2, "Put trigger slope"),
        Accepted(kPutSource, 1),
        Accepted(kPutSource, 3),
        RefusedNotSupported(kPutSource, 0, "Put trigger source"),
        RefusedNotSupported(kPutSource, 1007, "Put trigger source"),
    };
    // The accepted functions are not one range: 101 and 104 pass while 102 and 103 between them
    // are refused. A plain lower and upper bound in the adapter would therefore fail here.
    for (const LONG function : {1, 5, 101, 104, 108}) cases.push_back(Accepted(kPutFunction, function));
    for (const LONG function : {0, 6, 100, 102, 103, 109}) {
        cases.push_back(RefusedInvalid(kPutFunction, function, "Put function", "value"));
    }
    // Fills the gap between the accepted triggers 3 and 10 with six refusals, 4 to 9, none of
    // which the list above already holds for this member.
    for (LONG trigger = 4; trigger <= 9; ++trigger) {
        cases.push_back(RefusedNotSupported(kPutSampleTrigger, trigger, "Put SampleTrigger"));
    }
    return cases;
}

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SettingCase. The second value is printed even for members that ignore it.
void PrintTo(const SettingCase& tested, std::ostream* out) {
    *out << tested.member->row->interfaceName << "::" << tested.member->row->memberName << "(" << tested.first << ", "
         << tested.second << ")";
}

std::string CaseName(const SettingCase& c) {
    // Test names may hold only letters, digits and underscores, so a sign is spelled out: -1
    // becomes "minus1" and 13 stays "13".
    const auto number = [](LONG value) {
        return (value < 0 ? "minus" : "") + std::to_string(value < 0 ? -value : value);
    };
    std::string name =
        std::string(c.member->row->interfaceName) + "_" + c.member->row->memberName + "_" + number(c.first);
    // Without the second value the pairs (1, 1) and (1, 3) would both end in "_1" and collide. The
    // other members need no suffix, since their second value never varies.
    if (c.member == &kThermocoupleConfigure) name += "_" + number(c.second);
    return name;
}

// The names ("interface.member") of the records inside the one record of `row` at the trace's top level.
std::vector<std::string> RecordsInside(const pugi::xml_document& document, const MemberRow& row) {
    // Filled in document order and only from direct children, so a call made deeper inside one of
    // the driver's own members is not listed.
    std::vector<std::string> names;
    std::size_t records = 0;
    for (const pugi::xml_node outer : document.child("TraceRecords").children("Method")) {
        // The strings are compared by content, not by pointer. An attribute that is absent reads
        // as an empty string in pugixml and simply does not match.
        if (std::string(outer.attribute("Interface").value()) != row.interfaceName ||
            std::string(outer.attribute("Name").value()) != row.memberName) {
            // Passes over top-level records of other members, such as the driver's own puts and
            // gets that the test uses to prepare and read back the settings.
            continue;
        }
        ++records;
        for (const pugi::xml_node inner : outer.children("Method")) {
            names.push_back(std::string(inner.attribute("Interface").value()) + "." + inner.attribute("Name").value());
        }
    }
    // An empty result alone would not tell a refused call from one that was never traced. Exactly
    // one outer record shows that the list belongs to the single call under test.
    EXPECT_EQ(records, 1U);
    return names;
}

// Outside every accepted set; the simulated library keeps it all the same.
constexpr LONG kBefore = 999;

// Each case runs on a fixture of its own, so a value left by one case cannot satisfy the read-back
// of another.
class SettingAdapterTest : public TracedDriverTest<QUORDmm>, public testing::WithParamInterface<SettingCase> {};

// A value passes to the driver's member unchanged and is what the setting holds afterwards; a refused value
// is reported by the class member, naming its interface, reaches nothing and changes nothing.
TEST_P(SettingAdapterTest, PassesASharedValueAndRefusesAnyOtherBeforeAnythingChanges) {
    const SettingCase& tested = GetParam();
    const ClassSetter& member = *tested.member;
    // Goes through the driver's own interface because the class member would refuse 999. Every
    // setting the member writes is prepared, so the slope cases start with both slopes at 999.
    for (const Written& written : member.writes) ASSERT_EQ(written.setting->put(*driver_, kBefore), S_OK);

    EXPECT_EQ(member.call(*driver_, tested.first, tested.second), tested.expected);
    // Taken before the reads below, since further driver calls could replace the thread's error
    // object.
    const PublishedError error = TakePublishedError();
    // An empty description stands for no error at all, so a successful call that still published
    // one fails here.
    EXPECT_EQ(error.present, !tested.description.empty());
    if (error.present) {
        EXPECT_EQ(error.description, tested.description);
        // The id must be that of the class interface the client called, not that of the driver
        // interface behind it.
        EXPECT_EQ(error.guid, *member.row->iid);
    }
    for (const Written& written : member.writes) {
        LONG value = 0;
        ASSERT_EQ(written.setting->get(*driver_, &value), S_OK);
        const LONG passed = written.secondValue ? tested.second : tested.first;
        // A refusal must leave every setting at 999. With thermocouple values (13, 0) the type
        // alone is acceptable, yet it must not be written, which shows that both values are
        // examined before either is passed on.
        EXPECT_EQ(value, SUCCEEDED(tested.expected) ? passed : kBefore) << written.setting->name;
    }

    // Done last, once every call has been made. An accepted slope must show its two driver members
    // in the listed order; a refused value must show none, so the refusal came before the driver's
    // own member was entered.
    EXPECT_EQ(RecordsInside(CloseAndParseTrace(), *member.row),
              SUCCEEDED(tested.expected) ? member.reaches : std::vector<std::string>{});
}

// The cases carry pointers to the namespace-scope setters, which outlive every test, so copying
// the cases into the generator is harmless.
INSTANTIATE_TEST_SUITE_P(Values, SettingAdapterTest, testing::ValuesIn(SettingCases()),
                         [](const auto& info) { return CaseName(info.param); });

// A class member that reads, and the setting it reads.
struct ClassGetter {
    // Gives the names for the test's title and the interface id that a refusal must carry.
    const MemberRow* row;
    HRESULT (*call)(QUORDmm& driver, LONG* value);
    // Used in both directions: its put plants the value before the class member reads it, and its
    // get confirms the value afterwards.
    const Setting* setting;
};

// Unlike the put macro it needs no driver interface name, because the getters are checked by value
// and error only, not against the trace.
#define QUOR_CLASS_GET(interface, property, setting)                                                             \
    ClassGetter {                                                                                                \
        &member_rows::interface##_get_##property,                                                                \
            [](QUORDmm& driver, LONG* value) { return Face<interface>(driver).get_##property(value); }, &setting \
    }

const ClassGetter kGetFunction = QUOR_CLASS_GET(IIviDmm, Function, kFunction);
const ClassGetter kGetAutoZero = QUOR_CLASS_GET(IIviDmmAdvanced, AutoZero, kAutoZero);
const ClassGetter kGetRefJunctionType = QUOR_CLASS_GET(IIviDmmThermocouple, RefJunctionType, kRefJunctionType);
const ClassGetter kGetThermocoupleType = QUOR_CLASS_GET(IIviDmmThermocouple, Type, kThermocoupleType);
const ClassGetter kGetTransducerType = QUOR_CLASS_GET(IIviDmmTemperature, TransducerType, kTransducerType);
const ClassGetter kGetMeasurementComplete =
    QUOR_CLASS_GET(IIviDmmMultiPoint, MeasurementComplete, kMeasurementComplete);
const ClassGetter kGetSampleTrigger = QUOR_CLASS_GET(IIviDmmMultiPoint, SampleTrigger, kSampleTrigger);
// Reads back the trigger's slope alone, although the class put writes the sample trigger's slope
// too.
const ClassGetter kGetSlope = QUOR_CLASS_GET(IIviDmmTrigger, Slope, kTriggerSlope);
const ClassGetter kGetSource = QUOR_CLASS_GET(IIviDmmTrigger, Source, kTriggerSource);

#undef QUOR_CLASS_GET

// One planted value and the answer expected for it; there is no second value, since each getter
// reads a single setting.
struct ReadingCase {
    const ClassGetter* member;
    // What the driver's own setting holds.
    LONG held;
    // S_OK also means that the caller receives the held value; on a failure the caller must
    // receive 0.
    HRESULT expected;
    std::string description;
};

// Has to stay beside ReadingCase for googletest to find it; the held value is what tells the cases
// of one getter apart in the output.
void PrintTo(const ReadingCase& tested, std::ostream* out) {
    *out << tested.member->row->interfaceName << "::" << tested.member->row->memberName << " holding " << tested.held;
}

ReadingCase Shared(const ClassGetter& member, LONG held) {
    return {&member, held, S_OK, ""};
}

// The method text goes into the message as it stands and need not name a method: for the sample
// trigger holding 4 it reads "The DMM's configuration for sample trigger has the value 4".
ReadingCase Unrepresented(const ClassGetter& member, LONG held, const char* method) {
    return {&member, held, kNoRepresentationHr,
            std::string("QUORDmm: The DMM's configuration for ") + method + " has the value " + std::to_string(held) +
                " - there is no class compliant representation for it."};
}

// Pairs values at the edges of the class's sets with values the driver can hold but the class
// cannot express. As in SettingCases, a getter and its held value must be unique.
std::vector<ReadingCase> ReadingCases() {
    std::vector<ReadingCase> cases{
        Shared(kGetFunction, 1),
        Shared(kGetFunction, 108),
        Unrepresented(kGetFunction, 102, "Get function"),
        Unrepresented(kGetFunction, 0, "Get function"),
        Shared(kGetAutoZero, 0),
        Shared(kGetAutoZero, 2),
        Unrepresented(kGetAutoZero, 3, "Get autozero"),
        Shared(kGetRefJunctionType, 1),
        Shared(kGetRefJunctionType, 2),
        Unrepresented(kGetRefJunctionType, 3, "Get reference junction type"),
        Shared(kGetThermocoupleType, 1),
        Shared(kGetThermocoupleType, 13),
        Unrepresented(kGetThermocoupleType, 14, "Get thermocouple type"),
        Shared(kGetTransducerType, 1),
        Shared(kGetTransducerType, 4),
        Unrepresented(kGetTransducerType, 1001, "Get transducer type"),
        Shared(kGetMeasurementComplete, -1),
        Shared(kGetMeasurementComplete, 2),
        Unrepresented(kGetMeasurementComplete, 0, "measurement complete destination"),
        Unrepresented(kGetMeasurementComplete, 1000, "measurement complete destination"),
        Shared(kGetSampleTrigger, 3),
        Shared(kGetSampleTrigger, 10),
        Unrepresented(kGetSampleTrigger, 4, "sample trigger"),
        Unrepresented(kGetSampleTrigger, 1007, "sample trigger"),
        Shared(kGetSlope, 0),
        Shared(kGetSlope, 1),
        Unrepresented(kGetSlope, 2, "Get trigger slope"),
        Shared(kGetSource, 1),
        Shared(kGetSource, 3),
    };
    // Eight further sources, 1000 to 1007, each of which must be refused with its own number in
    // the message.
    for (LONG line = 1000; line <= 1007; ++line) cases.push_back(Unrepresented(kGetSource, line, "Get trigger source"));
    return cases;
}

// Separate from SettingAdapterTest because googletest ties a fixture to one parameter type.
class ReadingAdapterTest : public TracedDriverTest<QUORDmm>, public testing::WithParamInterface<ReadingCase> {};

// The driver's own member answers whatever the setting holds; the class member hands on only a value the
// class knows, and otherwise leaves the caller 0 and an error naming its interface.
TEST_P(ReadingAdapterTest, HandsOnASharedValueAndRefusesAnyOther) {
    const ReadingCase& tested = GetParam();
    const ClassGetter& member = *tested.member;
    // Planted through the driver's own put, as the class put would refuse the very values that the
    // failing cases need.
    ASSERT_EQ(member.setting->put(*driver_, tested.held), S_OK);

    // A start value that no case holds, so a getter that returned without writing its result is
    // caught in the success and the failure cases alike.
    LONG value = 4711;
    EXPECT_EQ(member.call(*driver_, &value), tested.expected);
    // For the function holding 0 this line expects 0 either way; there the failure shows in the
    // returned code and the error object.
    EXPECT_EQ(value, SUCCEEDED(tested.expected) ? tested.held : 0);
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.present, !tested.description.empty());
    if (error.present) {
        EXPECT_EQ(error.description, tested.description);
        EXPECT_EQ(error.guid, *member.row->iid);
    }
    LONG own = 0;
    // The same setting must still read successfully through the driver's own interface, so a
    // refusal concerns only the class view and neither clears nor corrects what is held.
    EXPECT_EQ(member.setting->get(*driver_, &own), S_OK);
    EXPECT_EQ(own, tested.held);
}

// The sign is spelled out as in CaseName, so measurement complete holding -1 ends in "_minus1", a
// valid name distinct from one ending in "_1".
INSTANTIATE_TEST_SUITE_P(Values, ReadingAdapterTest, testing::ValuesIn(ReadingCases()), [](const auto& info) {
    const LONG held = info.param.held;
    return std::string(info.param.member->row->interfaceName) + "_" + info.param.member->row->memberName + "_" +
           (held < 0 ? "minus" : "") + std::to_string(held < 0 ? -held : held);
});

}  // namespace
