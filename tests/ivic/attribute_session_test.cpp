// Every attribute on a session of the driver's own class, simulated: each read through the accessor of its type
// gives what its COM property gives a COM client, each writable one takes a value and reads back as its property
// does, the class attributes pass the class interfaces' checks while the driver's own do not, and the identity
// attributes answer without a session.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "attribute_access.h"
#include "attribute_kinds.h"
#include "driver/errors/error_slot_test.h"
#include "driver/interfaces/guids.h"
#include "driver/interfaces/interfaces.h"
#include "driver/module/exports.h"
#include "driver/module/module.h"
#include "driver/quordmm/member_conversions.h"
#include "ivic/QUORDmm.h"
#include "ivic/attribute_rows.h"
#include "ivic/attribute_table.h"
#include "ivic/com_bstr.h"
#include "ivic/session_bridge.h"
#include "ivic/status_mapping.h"
#include "platform/com/activation.h"
#include "platform/com/com_ref.h"
#include "resource_name.h"
#include "session_error.h"
#include "support/temp_folder.h"

namespace {

// Sessions are opened on this name with Simulate=True among their options, so no instrument has to
// answer there.
constexpr const char* kResource = "TCPIP0::127.0.0.1::INSTR";

// What a COM client reads of a property: the HRESULT and, on success, the value as the C caller would see it.
struct ComReading {
    // Holds the result of the QueryInterface call if that failed, otherwise that of the property
    // getter, so a failure here may come from either step.
    HRESULT hr = S_OK;
    AttributeValue value;
};

// Interface and Value are both deduced from the getter's pointer type, so a caller passes only
// &interface::get_X. The property's own interface is asked for by QueryInterface, so a class
// attribute is read through the class interface and a driver attribute through the driver's.
template <class Interface, class Value>
ComReading ReadProperty(IUnknown* driver, HRESULT (Interface::*get)(Value*)) {
    ComRef<Interface> face;
    ComReading reading;
    reading.hr = driver->QueryInterface(face.put());
    // Without the interface there is nothing to call the getter on, so value stays
    // default-constructed and only hr means anything.
    if (FAILED(reading.hr)) return reading;
    if constexpr (std::is_same_v<Value, BSTR>) {
        ComBstr text;
        reading.hr = (face.get()->*get)(text.put());
        reading.value = detail::NarrowText(text.get());
    } else {
        Value value{};
        reading.hr = (face.get()->*get)(&value);
        // VARIANT_TRUE is -1 and VI_TRUE is 1, so a plain copy would never match what the C
        // accessor gives. Any value other than VARIANT_FALSE becomes VI_TRUE.
        if constexpr (std::is_same_v<Value, VARIANT_BOOL>) {
            reading.value = static_cast<ViBoolean>(value != VARIANT_FALSE ? VI_TRUE : VI_FALSE);
        } else if constexpr (std::is_same_v<Value, LONG>) {
            // The braces make the compiler reject this line should LONG ever not fit ViInt32,
            // where a cast would cut the value silently.
            reading.value = ViInt32{value};
        } else {
            reading.value = value;
        }
    }
    return reading;
}

// The property of each attribute, read as a COM client reads it, by id; the prefix has none.
const std::map<ViAttr, std::function<ComReading(IUnknown*)>>& ComProperties() {
    // QUOR_ATTRIBUTES expands once per attribute row, and the row's read kind is pasted onto
    // COM_PROPERTY_ to choose the helper. Every kind defined here makes the same map entry, except
    // Prefix, which expands to nothing. A new read kind in the table needs a define here too, or
    // the pasted name does not compile.
    static const std::map<ViAttr, std::function<ComReading(IUnknown*)>> properties{
#define COM_PROPERTY(id, name, type, access, read, interface, property) COM_PROPERTY_##read(id, interface, property)
#define COM_PROPERTY_READ(id, interface, property) \
    {id, [](IUnknown* driver) { return ReadProperty(driver, &interface::get_##property); }},
#define COM_PROPERTY_Session COM_PROPERTY_READ
#define COM_PROPERTY_Identity COM_PROPERTY_READ
#define COM_PROPERTY_StoreOnStatus COM_PROPERTY_READ
#define COM_PROPERTY_CopyOnStatus COM_PROPERTY_READ
#define COM_PROPERTY_LatePointerTest COM_PROPERTY_READ
#define COM_PROPERTY_Prefix(id, interface, property)
        QUOR_ATTRIBUTES(COM_PROPERTY)
#undef COM_PROPERTY_Prefix
#undef COM_PROPERTY_LatePointerTest
#undef COM_PROPERTY_CopyOnStatus
#undef COM_PROPERTY_StoreOnStatus
#undef COM_PROPERTY_Identity
#undef COM_PROPERTY_Session
#undef COM_PROPERTY_READ
#undef COM_PROPERTY
    };
    return properties;
}

// A simulated session of the driver's own class.
class SimulatedAttributeTest : public ErrorSlotTest {
protected:
    void SetUp() override {
        ErrorSlotTest::SetUp();
        // A fatal failure in SetUp skips the test body but still runs TearDown, which is why
        // TearDown looks at vi_ before closing.
        ASSERT_TRUE(QUORDmmModule().IsInitialized());
        // Options() is virtual and called from SetUp, not from a constructor, so a derived
        // fixture's override is used and its members are already built. If opening fails there is
        // no session to ask, so the error text is taken with VI_NULL.
        ASSERT_EQ(QUORDmm_InitWithOptions(ResourceName(kResource), VI_FALSE, VI_FALSE, Options().c_str(), &vi_),
                  VI_SUCCESS)
            << TakeSessionError(VI_NULL);
    }
    void TearDown() override {
        // VI_NULL means that SetUp opened nothing or that the test closed the session itself, as
        // CloseAndReadTrace does. The error of a failed close is likewise taken with VI_NULL.
        if (vi_ != VI_NULL) {
            EXPECT_EQ(QUORDmm_close(vi_), VI_SUCCESS) << TakeSessionError(VI_NULL);
        }
        ErrorSlotTest::TearDown();
    }
    virtual std::string Options() const { return "Simulate=True"; }

    // The property of `id` read through the session's driver object.
    ComReading ReadCom(ViAttr id) {
        ComRef<IUnknown> driver;
        EXPECT_EQ(QueryDriverInterface(vi_, driver), VI_SUCCESS);
        // at() throws for an id without a property, so the prefix attribute must be dealt with
        // before calling this.
        return ComProperties().at(id)(driver.get());
    }

    ViSession vi_ = VI_NULL;
};

// The two aliases below share this fixture, but TEST_P files its tests under the name it is given.
// That makes three suites, each with its own list of rows at the end of the file.
class AttributeOnSessionTest : public SimulatedAttributeTest, public testing::WithParamInterface<AttributeEntry> {};
using WritableOnSessionTest = AttributeOnSessionTest;
using ClassAttributeTest = AttributeOnSessionTest;
// Declared early because ClassAttributeTest uses it before its definition further down.
const AttributeEntry* Twin(const AttributeEntry& row);

// A value each writable attribute takes in simulation, other than the one a session starts with.
const std::map<ViAttr, AttributeValue> kNewValues{
    {IVI_ATTR_RANGE_CHECK, ViBoolean{VI_FALSE}},
    {IVI_ATTR_QUERY_INSTRUMENT_STATUS, ViBoolean{VI_TRUE}},
    {IVI_ATTR_CACHE, ViBoolean{VI_FALSE}},
    {IVI_ATTR_SIMULATE, ViBoolean{VI_TRUE}},  // a session cannot leave simulation
    {IVI_ATTR_RECORD_COERCIONS, ViBoolean{VI_TRUE}},
    {IVI_ATTR_INTERCHANGE_CHECK, ViBoolean{VI_FALSE}},  // the driver has none to offer
    {IVIDMM_ATTR_FUNCTION, ViInt32{2}},
    {IVIDMM_ATTR_RANGE, ViReal64{10.0}},
    {IVIDMM_ATTR_RESOLUTION_ABSOLUTE, ViReal64{0.001}},
    {IVIDMM_ATTR_AC_MAX_FREQ, ViReal64{100000.0}},
    {IVIDMM_ATTR_AC_MIN_FREQ, ViReal64{100.0}},
    {IVIDMM_ATTR_AUTO_ZERO, ViInt32{0}},
    {IVIDMM_ATTR_POWERLINE_FREQ, ViReal64{50.0}},
    {IVIDMM_ATTR_FREQ_VOLTAGE_RANGE, ViReal64{10.0}},
    {IVIDMM_ATTR_TRIGGER_COUNT, ViInt32{3}},
    {IVIDMM_ATTR_MEAS_COMPLETE_DEST, ViInt32{2}},
    {IVIDMM_ATTR_SAMPLE_COUNT, ViInt32{4}},
    {IVIDMM_ATTR_SAMPLE_INTERVAL, ViReal64{0.5}},
    {IVIDMM_ATTR_SAMPLE_TRIGGER, ViInt32{10}},
    {IVIDMM_ATTR_TEMP_TRANSDUCER_TYPE, ViInt32{1}},
    {IVIDMM_ATTR_TEMP_RTD_ALPHA, ViReal64{0.00385}},
    {IVIDMM_ATTR_TEMP_RTD_RES, ViReal64{100.0}},
    {IVIDMM_ATTR_TEMP_THERMISTOR_RES, ViReal64{5000.0}},
    {IVIDMM_ATTR_TEMP_TC_FIXED_REF_JUNC, ViReal64{25.0}},
    {IVIDMM_ATTR_TEMP_TC_REF_JUNC_TYPE, ViInt32{2}},
    {IVIDMM_ATTR_TEMP_TC_TYPE, ViInt32{7}},
    {IVIDMM_ATTR_TRIGGER_DELAY, ViReal64{0.1}},
    {IVIDMM_ATTR_TRIGGER_SLOPE, ViInt32{1}},
    {IVIDMM_ATTR_TRIGGER_SOURCE, ViInt32{2}},
    {QUORDMM_ATTR_FUNCTION_OPTION, ViInt32{QUORDmmFunctionOptionDCExtProbeOn}},
    {QUORDMM_ATTR_FUNCTION, ViInt32{QUORDmmFunctionACVolts}},
    {QUORDMM_ATTR_RANGE_CHANGE_DELAY, ViReal64{0.5}},
    {QUORDMM_ATTR_RESOLUTION, ViReal64{0.001}},
    {QUORDMM_ATTR_RANGE, ViReal64{10.0}},
    {QUORDMM_ATTR_LOW_FREQ_AC_CAL_BYPASS_K2, ViBoolean{VI_TRUE}},
    {QUORDMM_ATTR_LIMIT_DEST, ViInt32{QUORDmmSampleLimitDestExternal}},
    {QUORDMM_ATTR_LIMIT_HIGH, ViReal64{100.0}},
    {QUORDMM_ATTR_LIMIT_LOW, ViReal64{-100.0}},
    {QUORDMM_ATTR_MATH_DB_REFERENCE, ViReal64{1.0}},
    {QUORDMM_ATTR_MATH_DBM_REFERENCE, ViReal64{50.0}},
    {QUORDMM_ATTR_MATH_FACTOR, ViReal64{2.0}},
    {QUORDMM_ATTR_MATH_OFFSET, ViReal64{0.5}},
    {QUORDMM_ATTR_MATH_RATIO_REFERENCE, ViReal64{2.0}},
    {QUORDMM_ATTR_AC_MAX_FREQ, ViReal64{100000.0}},
    {QUORDMM_ATTR_AC_MIN_FREQ, ViReal64{100.0}},
    {QUORDMM_ATTR_APERTURE_TIME, ViReal64{0.02}},
    {QUORDMM_ATTR_AUTO_ZERO, ViInt32{QUORDmmAutoZeroOff}},
    {QUORDMM_ATTR_POWERLINE_FREQ, ViReal64{50.0}},
    {QUORDMM_ATTR_FREQ_VOLTAGE_RANGE, ViReal64{10.0}},
    {QUORDMM_ATTR_INPUT, ViInt32{QUORDmmInputSelectFrontPanel}},
    {QUORDMM_ATTR_TEMP_TRANSDUCER_TYPE, ViInt32{1001}},
    {QUORDMM_ATTR_TEMP_RTD_TYPE, ViInt32{QUORDmmRtdTypePT385}},
    {QUORDMM_ATTR_TEMP_RTD_ALPHA, ViReal64{0.00385}},
    {QUORDMM_ATTR_TEMP_RTD_BETA, ViReal64{0.1}},
    {QUORDMM_ATTR_TEMP_RTD_DELTA, ViReal64{1.5}},
    {QUORDMM_ATTR_TEMP_RTD_RES, ViReal64{100.0}},
    {QUORDMM_ATTR_TEMP_THERMISTOR_A, ViReal64{0.001}},
    {QUORDMM_ATTR_TEMP_THERMISTOR_B, ViReal64{0.0002}},
    {QUORDMM_ATTR_TEMP_THERMISTOR_C, ViReal64{1e-7}},
    {QUORDMM_ATTR_TEMP_THERMISTOR_RES, ViReal64{5000.0}},
    {QUORDMM_ATTR_TEMP_TC_FIXED_REF_JUNC, ViReal64{25.0}},
    {QUORDMM_ATTR_TEMP_TC_REF_JUNC_TYPE, ViInt32{2}},
    {QUORDMM_ATTR_TEMP_TC_TYPE, ViInt32{7}},
    {QUORDMM_ATTR_TRIGGER_BUFFERED, ViBoolean{VI_TRUE}},
    {QUORDMM_ATTR_TRIGGER_DELAY, ViReal64{0.1}},
    {QUORDMM_ATTR_TRIGGER_SLOPE, ViInt32{QUORDmmTriggerSlopeNegative}},
    {QUORDMM_ATTR_TRIGGER_SOURCE, ViInt32{QUORDmmTriggerSourceExternal}},
    {QUORDMM_ATTR_SAMPLE_DELAY, ViReal64{0.01}},
    {QUORDMM_ATTR_SAMPLE_TRIGGER_SLOPE, ViInt32{QUORDmmSampleTriggerSlopeNegative}},
    {QUORDMM_ATTR_SAMPLE_TRIGGER, ViInt32{QUORDmmSampleTriggerInterval}},
    {QUORDMM_ATTR_MEAS_COMPLETE_DEST, ViInt32{QUORDmmMeasCompleteDestExternal}},
    {QUORDMM_ATTR_TRIGGER_COUNT, ViInt32{3}},
    {QUORDMM_ATTR_SAMPLE_COUNT, ViInt32{4}},
    {QUORDMM_ATTR_SAMPLE_INTERVAL, ViReal64{0.5}},
};

TEST_P(AttributeOnSessionTest, ReadsAsItsPropertyReads) {
    const AttributeEntry& row = GetParam();
    const Reading reading = GetAttribute(vi_, row, ZeroOf(row));
    // The prefix has no entry in ComProperties(), so it is compared with a fixed text, and the
    // return keeps ReadCom from throwing.
    if (row.id == IVI_ATTR_SPECIFIC_DRIVER_PREFIX) {
        EXPECT_EQ(reading.value, AttributeValue(std::string("QUORDmm")));
        return;
    }
    const ComReading com = ReadCom(row.id);
    if (row.id == IVIDMM_ATTR_TRIGGER_SOURCE) {
        // A simulated session starts on backplane line 0, which the class has no value for.
        EXPECT_EQ(com.hr, detail::Hr(0x80044001));
        EXPECT_EQ(reading.status, QUORDMM_ERROR_NO_IVI_REPRESENTATION);
        // The zero passed in comes back unchanged: a failed read stores nothing in the caller's
        // variable.
        EXPECT_EQ(reading.value, ZeroOf(row));
        return;
    }
    EXPECT_EQ(com.hr, S_OK);
    EXPECT_EQ(reading.status, VI_SUCCESS) << TakeSessionError(vi_);
    // The C read and the COM read follow each other on one session, so equality also relies on the
    // property not changing between the two.
    EXPECT_EQ(reading.value, com.value);
}

// Each writable attribute takes a value other than the one it starts with, and reads back as its property does
// (which may be the value as the driver coerced it).
TEST_P(WritableOnSessionTest, TakesAValueAndReadsBackAsItsPropertyReads) {
    const AttributeEntry& row = GetParam();
    // Stops the test here, since at() below would throw without naming the attribute. A row added
    // to the table must go into kReadOnlyIds or get a value in kNewValues, otherwise it fails at
    // this line.
    ASSERT_TRUE(kNewValues.contains(row.id)) << "no value for " << row.name;
    EXPECT_EQ(SetAttribute(vi_, row, kNewValues.at(row.id)), VI_SUCCESS) << TakeSessionError(vi_);
    const Reading reading = GetAttribute(vi_, row, ZeroOf(row));
    const ComReading com = ReadCom(row.id);
    EXPECT_EQ(com.hr, S_OK);
    EXPECT_EQ(reading.status, VI_SUCCESS) << TakeSessionError(vi_);
    EXPECT_EQ(reading.value, com.value);
}

// A class attribute and the driver's own of the same name are one setting: written through the class, each reads
// what the other reads.
TEST_P(ClassAttributeTest, IsTheSettingOfTheDriversOwnOfTheSameName) {
    const AttributeEntry& row = GetParam();
    // Twin cannot be null here, because ClassRowsWithTwins keeps only rows that have one.
    const AttributeEntry& own = *Twin(row);
    // Rows without a new value are just read, such as the class aperture time, which is read-only
    // though the driver's own is writable. The write has to come before the read:
    // IVIDMM_ATTR_TRIGGER_SOURCE starts on a setting the class cannot express, and only after 2 is
    // written does reading it succeed.
    if (kNewValues.contains(row.id)) {
        EXPECT_EQ(SetAttribute(vi_, row, kNewValues.at(row.id)), VI_SUCCESS) << TakeSessionError(vi_);
    }
    const Reading reading = GetAttribute(vi_, row, ZeroOf(row));
    EXPECT_EQ(reading.status, VI_SUCCESS) << TakeSessionError(vi_);
    // Numbers are compared directly, so a kNewValues entry for a class attribute with a twin must
    // be a value that the class and the driver number alike.
    EXPECT_EQ(reading.value, GetAttribute(vi_, own, ZeroOf(own)).value) << own.name;
}

// The class attributes go through the class interfaces, which refuse what the class does not know; the driver's
// own attributes do not.
TEST_F(SimulatedAttributeTest, ClassAttributesPassTheClassChecks) {
    EXPECT_EQ(QUORDmm_SetAttributeViInt32(vi_, "", IVIDMM_ATTR_FUNCTION, 6), IVI_ERROR_INVALID_VALUE);
    EXPECT_EQ(TakeSessionError(vi_),
              (SessionError{IVI_ERROR_INVALID_VALUE,
                            "QUORDmm: Invalid value '6' for method 'Put function', parameter 'value'."}));
    ViInt32 function = 0;
    // Read through the driver's own attribute, which shows the setting itself without the class
    // interface's translation.
    EXPECT_EQ(QUORDmm_GetAttributeViInt32(vi_, "", QUORDMM_ATTR_FUNCTION, &function), VI_SUCCESS);
    EXPECT_EQ(function, QUORDmmFunctionDCVolts) << "the refused value changed nothing";

    // The same number, 1001, is refused through the class attribute and then accepted through the
    // driver's own, which leaves the session in a state the class cannot describe.
    EXPECT_EQ(QUORDmm_SetAttributeViInt32(vi_, "", IVIDMM_ATTR_TEMP_TRANSDUCER_TYPE, 1001),
              IVI_ERROR_VALUE_NOT_SUPPORTED);
    EXPECT_EQ(TakeSessionError(vi_).code, IVI_ERROR_VALUE_NOT_SUPPORTED);
    EXPECT_EQ(QUORDmm_SetAttributeViInt32(vi_, "", QUORDMM_ATTR_TEMP_TRANSDUCER_TYPE, 1001), VI_SUCCESS)
        << TakeSessionError(vi_);
    // Starting at -1 rather than 0 tells an untouched variable from one that was set to zero by
    // the failing read.
    ViInt32 transducer = -1;
    EXPECT_EQ(QUORDmm_GetAttributeViInt32(vi_, "", IVIDMM_ATTR_TEMP_TRANSDUCER_TYPE, &transducer),
              QUORDMM_ERROR_NO_IVI_REPRESENTATION);
    EXPECT_EQ(transducer, -1);
    EXPECT_EQ(TakeSessionError(vi_),
              (SessionError{QUORDMM_ERROR_NO_IVI_REPRESENTATION,
                            "QUORDmm: The DMM's configuration for Get transducer type has the value 1001 - there is "
                            "no class compliant representation for it."}));
    EXPECT_EQ(QUORDmm_GetAttributeViInt32(vi_, "", QUORDMM_ATTR_TEMP_TRANSDUCER_TYPE, &transducer), VI_SUCCESS);
    EXPECT_EQ(transducer, 1001);
}

TEST_F(SimulatedAttributeTest, ABooleanWrittenAsTwoReadsBackAsOne) {
    // The cache starts on, so it is switched off first. Otherwise the final VI_TRUE could be the
    // starting value and would prove nothing about writing 2.
    EXPECT_EQ(QUORDmm_SetAttributeViBoolean(vi_, "", IVI_ATTR_CACHE, VI_FALSE), VI_SUCCESS);
    EXPECT_EQ(QUORDmm_SetAttributeViBoolean(vi_, "", IVI_ATTR_CACHE, 2), VI_SUCCESS);
    ViBoolean cache = VI_FALSE;
    EXPECT_EQ(QUORDmm_GetAttributeViBoolean(vi_, "", IVI_ATTR_CACHE, &cache), VI_SUCCESS);
    EXPECT_EQ(cache, VI_TRUE);
}

// With the trace on: what reaches the driver leaves a record.
class TracedSessionTest : public SimulatedAttributeTest {
protected:
    std::string Options() const override { return "Simulate=True, DriverSetup=Trace=true, TraceName=" + trace_; }
    // The trace as text, once the session is closed, which ends it.
    std::string CloseAndReadTrace() {
        // exchange clears vi_ before the close runs, so TearDown does not close the same session a
        // second time.
        EXPECT_EQ(QUORDmm_close(std::exchange(vi_, VI_NULL)), VI_SUCCESS);
        return ReadWholeFile(trace_ + ".xml");
    }

    // Must stay declared before trace_, whose initializer uses it. Members are destroyed only
    // after TearDown, so the folder is still there when the session closes.
    TempFolder folder_;
    // Has no extension: the trace is read back from this name with .xml added.
    std::string trace_ = folder_ / "calls";
};

TEST_F(TracedSessionTest, ANullValuePointerReachesTheDriverOnlyForTheQueryInstrumentStatus) {
    EXPECT_EQ(QUORDmm_GetAttributeViReal64(vi_, "", IVIDMM_ATTR_RANGE, nullptr), IVI_ERROR_NULL_POINTER);
    EXPECT_EQ(TakeSessionError(vi_), (SessionError{IVI_ERROR_NULL_POINTER, "Parameter AttributeValue is VI_NULL."}));
    // An error is put in place beforehand so that the next call can be shown to leave the
    // session's record alone: it returns a failing status, yet the earlier error is still what is
    // found.
    RecordEarlierError(vi_);
    EXPECT_EQ(QUORDmm_GetAttributeViBoolean(vi_, "", IVI_ATTR_QUERY_INSTRUMENT_STATUS, nullptr), kUnmappedStatus);
    EXPECT_EQ(TakeSessionError(vi_), kEarlierError);
    const std::string trace = CloseAndReadTrace();
    // Finding this call also proves that the trace records property reads, without which the
    // absence of get_Range below would mean nothing.
    EXPECT_NE(trace.find("get_QueryInstrumentStatus"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("get_Range"), std::string::npos) << trace;
}

// Without a session the identity attributes answer from a driver object made for the call and never
// initialized, which answers only what the driver fixes.
class NoSessionTest : public ErrorSlotTest {};

TEST_F(NoSessionTest, TheIdentityAttributesAnswerFromADriverMadeForTheCall) {
    for (const AttributeEntry& row : CIviCAttributeMap::Rows()) {
        // Group capabilities is left out because it needs an initialized driver; its refusal is
        // checked separately below.
        if (!kIdentityIds.contains(row.id) || row.id == IVI_ATTR_GROUP_CAPABILITIES) continue;
        const Reading reading = GetAttribute(VI_NULL, row, ZeroOf(row));
        EXPECT_EQ(reading.status, VI_SUCCESS) << row.name << ": " << TakeSessionError(VI_NULL);
    }
    ViChar text[1024] = "";
    EXPECT_EQ(QUORDmm_GetAttributeViString(VI_NULL, "", IVI_ATTR_SPECIFIC_DRIVER_REVISION, sizeof text, text),
              VI_SUCCESS);
    EXPECT_STREQ(text, "3.13.0.0");
    EXPECT_EQ(QUORDmm_GetAttributeViString(VI_NULL, "", IVI_ATTR_SUPPORTED_INSTRUMENT_MODELS, sizeof text, text),
              VI_SUCCESS);
    EXPECT_STREQ(text, "kz7700-dmm");
    ViInt32 major = 0;
    EXPECT_EQ(QUORDmm_GetAttributeViInt32(VI_NULL, "", IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION, &major),
              VI_SUCCESS);
    EXPECT_EQ(major, 3);
    // This one does reach a driver object, which reports that it was never initialized. The
    // instrument model below is not an identity attribute, so VI_NULL is refused as a session
    // handle instead.
    EXPECT_EQ(QUORDmm_GetAttributeViString(VI_NULL, "", IVI_ATTR_GROUP_CAPABILITIES, sizeof text, text),
              IVI_ERROR_NOT_INITIALIZED);
    const SessionError notInitialized = TakeSessionError(VI_NULL);
    EXPECT_EQ(notInitialized.code, IVI_ERROR_NOT_INITIALIZED);
    EXPECT_TRUE(notInitialized.text.starts_with("QUORDmm: ")) << notInitialized.text;
    EXPECT_EQ(QUORDmm_GetAttributeViString(VI_NULL, "", IVI_ATTR_INSTRUMENT_MODEL, sizeof text, text),
              IVI_ERROR_INVALID_SESSION_HANDLE);
    // Kept last so that it covers the calls that failed as well as those that succeeded:
    // DllCanUnloadNow gives S_OK only when no object is left alive.
    EXPECT_EQ(DllCanUnloadNow(), S_OK) << "each call's driver object is gone";
}

// GoogleTest needs parameter names that are unique and made of letters, digits and underscores;
// the attribute's identifier serves, and a failing row is named in the output.
std::string RowName(const testing::TestParamInfo<AttributeEntry>& info) {
    return info.param.name;
}

// The driver's own attribute of a class attribute's name, if any: QUORDMM_ATTR_<name> for IVIDMM_ATTR_<name>.
const AttributeEntry* Twin(const AttributeEntry& row) {
    std::string name = row.name;
    if (!name.starts_with("IVIDMM_ATTR_")) return nullptr;
    // IVIDMM_ATTR_RANGE loses its 12-character prefix, leaving RANGE, and becomes
    // QUORDMM_ATTR_RANGE. The absolute resolution is the one pair whose names differ beyond the
    // prefix, so it is mapped by hand on the next line.
    name = "QUORDMM_ATTR_" + name.substr(std::string("IVIDMM_ATTR_").size());
    if (name == "QUORDMM_ATTR_RESOLUTION_ABSOLUTE") name = "QUORDMM_ATTR_RESOLUTION";
    const auto rows = CIviCAttributeMap::Rows();
    const auto found = std::ranges::find_if(rows, [&](const AttributeEntry& other) { return other.name == name; });
    // The pointer leads into what Rows() gives, not to a copy, so Rows() must remain a view of a
    // table that outlives this call.
    return found == rows.end() ? nullptr : &*found;
}

std::vector<AttributeEntry> ClassRowsWithTwins() {
    std::vector<AttributeEntry> rows;
    std::ranges::copy_if(CIviCAttributeMap::Rows(), std::back_inserter(rows),
                         [](const AttributeEntry& row) { return Twin(row) != nullptr; });
    return rows;
}

// Writable is judged by the tests' own kReadOnlyIds, not by the table's access column, so a table
// that disagrees with the list shows up as a failing test.
std::vector<AttributeEntry> WritableRows() {
    std::vector<AttributeEntry> rows;
    std::ranges::copy_if(CIviCAttributeMap::Rows(), std::back_inserter(rows),
                         [](const AttributeEntry& row) { return !kReadOnlyIds.contains(row.id); });
    return rows;
}

// GoogleTest evaluates these lists when it is initialized in main, after static objects such as
// kReadOnlyIds are built. A test is then named like
// Attributes/AttributeOnSessionTest.ReadsAsItsPropertyReads/IVIDMM_ATTR_RANGE.
INSTANTIATE_TEST_SUITE_P(Attributes, AttributeOnSessionTest, testing::ValuesIn(CIviCAttributeMap::Rows()), RowName);
INSTANTIATE_TEST_SUITE_P(Attributes, WritableOnSessionTest, testing::ValuesIn(WritableRows()), RowName);
INSTANTIATE_TEST_SUITE_P(Attributes, ClassAttributeTest, testing::ValuesIn(ClassRowsWithTwins()), RowName);

}  // namespace
