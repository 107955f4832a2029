/*
 * Tests the driver's session core without real I/O: creation, flags and their puts, refusals, null
 * checks, text getters, name lookups, initial settings, reset of flags, and Close. Most tests
 * first call the fixture's Initialize, which sets the members directly instead of opening a
 * connection. Calls through operation_ and utility_ take the wrapped route, which refuses an
 * uninitialized driver and names the interface in the published error; calls on driver_ reach the
 * class itself and its state. Rules with several cases are tables of rows run by parameterized
 * tests.
 */
#include <gtest/gtest.h>

#include <functional>

#include "driver/errors/error_object_reader.h"
#include "driver/errors/error_slot_test.h"
#include "platform/atl/creator.h"
#include "platform/com/dispatch.h"
#include "platform/com/testing.h"
#include "test_driver.h"
#include "test_driver_fixture.h"

namespace {

using detail::Hr;
// The refusal given both before Initialize and after Close.
constexpr HRESULT kNotInitialized = Hr(0x8004701D);

// Takes the pointer by value and frees it, so the caller's variable dangles afterwards and may be
// used again only as an output.
std::string TakeText(BSTR text) {
    std::string narrow = Utf8FromUtf16(BstrView(text));
    SysFreeString(text);
    return narrow;
}

class DriverTest : public TestDriverTest {
protected:
    // What a successful Initialize leaves: the flags at their defaults, the tree built.
    void Initialize(bool simulate) {
        driver_->initialized_ = true;
        // Each flag has a live value and a copy from Initialize. put_Simulate decides by the copy,
        // and ReapplyInitialSettings restores from the copies, so both must be set together.
        driver_->cache_ = driver_->initialCache_ = true;
        driver_->rangeCheck_ = driver_->initialRangeCheck_ = true;
        driver_->simulate_ = driver_->initialSimulate_ = simulate;
        // The self-link marks the driver as the root; without it, switching the cache off would
        // leave the entries valid.
        driver_->SetParent(driver_);
    }
};

// These are the values that creation alone leaves, with no Initialize: the trace object exists
// with its limits filled in, but tracing is off and its file is closed.
TEST_F(DriverTest, CreationMakesTheCoercionQueueAndAClosedTrace) {
    EXPECT_EQ(driver_->GetCoercionQueue().Capacity(), TestDriver::kCoercionCapacity);
    const CTraceFile& trace = *driver_->GetTraceFile();
    EXPECT_EQ(trace.GetState(), CTraceFile::State::Closed);
    EXPECT_FALSE(trace.GetSettings().Trace);
    EXPECT_FALSE(trace.IsCloseRequested());
    EXPECT_EQ(trace.GetSettings().TraceSizeMax, 1000000);
    EXPECT_FALSE(trace.GetSettings().TraceArray);
    EXPECT_EQ(trace.GetSettings().TraceArraySizeMax, 10);
    EXPECT_EQ(trace.GetSettings().TraceSaveInterval, 1);
    EXPECT_EQ(trace.ProcessId(), static_cast<uint32_t>(getpid()));
    EXPECT_EQ(driver_->identity_.selfTestTimeout, 30000);
    EXPECT_FALSE(driver_->IsInitialized());
}

TEST_F(DriverTest, AFailingInitHookDuringCreationReportsWithoutACall) {
    // The switch is static because the object whose hook has to fail does not exist yet. The
    // fixture's own driver was created before and is not affected.
    TestDriver::failNextInitHook = true;
    IIviDriverOperation* operation = nullptr;
    EXPECT_EQ(
        CComCreator<TestDriver>::CreateInstance(nullptr, IID_IIviDriverOperation, reinterpret_cast<void**>(&operation)),
        Hr(0x80047056));
    // A failed creation must not hand out a pointer that the caller would then release.
    EXPECT_EQ(operation, nullptr);
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.description, "QUORDmm: Could not allocate necessary memory.");
    // No wrapped call is in progress during creation, so there is no interface to name and the
    // GUID stays null.
    EXPECT_EQ(error.guid, GUID_NULL);
}

TEST_F(DriverTest, WrappedCallsBeforeInitializeAreRefusedNamingTheirInterface) {
    // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a write by the refused getter would
    // show.
    VARIANT_BOOL value = 7;
    EXPECT_EQ(operation_->get_Cache(&value), kNotInitialized);
    EXPECT_EQ(value, 7);
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.description, "QUORDmm: A connection to the instrument has not been established.");
    EXPECT_EQ(error.guid, IID_IIviDriverOperation);
}

struct SimulateCase {
    const char* name;
    bool initialSimulate;
    VARIANT_BOOL value;
    // Unsigned, so that rows can hold the code as a hex literal; Hr makes the HRESULT from it, and
    // 0 means success.
    uint32_t hr;
    bool simulateAfter;
};

// The deciding value is the one from Initialize, not the current one: a session that began
// simulating cannot leave simulation, while one that began live can switch either way. A refused
// put keeps the flag. The last row passes 1, which is not VARIANT_TRUE but still counts as true.
const SimulateCase kSimulateCases[] = {
    {"SimulatingRefusesFalse", true, VARIANT_FALSE, 0x80047062, true},
    {"SimulatingAcceptsTrue", true, VARIANT_TRUE, 0, true},
    {"NotSimulatingAcceptsTrue", false, VARIANT_TRUE, 0, true},
    {"NotSimulatingAcceptsFalse", false, VARIANT_FALSE, 0, false},
    {"AnyNonZeroIsTrue", true, 1, 0, true},
};

void PrintTo(const SimulateCase& row, std::ostream* out) {
    *out << row.name;
}

class PutSimulateTest : public DriverTest, public testing::WithParamInterface<SimulateCase> {};

TEST_P(PutSimulateTest, FollowsTheValueAtInitialize) {
    Initialize(GetParam().initialSimulate);
    EXPECT_EQ(operation_->put_Simulate(GetParam().value), Hr(GetParam().hr));
    EXPECT_EQ(driver_->IsSimulating(), GetParam().simulateAfter);
    // Only a refusal publishes a text, so rows that succeed have nothing to take.
    if (GetParam().hr != 0) {
        EXPECT_EQ(TakePublishedError().description, "QUORDmm: The simulation state cannot be changed.");
    }
}

INSTANTIATE_TEST_SUITE_P(Matrix, PutSimulateTest, testing::ValuesIn(kSimulateCases),
                         [](const testing::TestParamInfo<SimulateCase>& info) { return info.param.name; });

struct InterchangeCase {
    const char* name;
    bool supported;
    VARIANT_BOOL value;
    uint32_t hr;
    bool flagAfter;
};

// Without the capability only true is refused. False asks for nothing the driver lacks, so it
// succeeds in both configurations.
const InterchangeCase kInterchangeCases[] = {
    {"UnsupportedRefusesTrue", false, VARIANT_TRUE, 0x80047013, false},
    {"UnsupportedAcceptsFalse", false, VARIANT_FALSE, 0, false},
    {"SupportedAcceptsTrue", true, VARIANT_TRUE, 0, true},
    {"SupportedAcceptsFalse", true, VARIANT_FALSE, 0, false},
};

void PrintTo(const InterchangeCase& row, std::ostream* out) {
    *out << row.name;
}

class PutInterchangeCheckTest : public DriverTest, public testing::WithParamInterface<InterchangeCase> {};

TEST_P(PutInterchangeCheckTest, NeedsTheCapability) {
    Initialize(false);
    // Changed after Initialize and still honoured, since the put looks at the capability when it
    // is called.
    driver_->identity_.interchangeCheckSupported = GetParam().supported;
    EXPECT_EQ(operation_->put_InterchangeCheck(GetParam().value), Hr(GetParam().hr));
    EXPECT_EQ(driver_->IsInterchangeCheckEnabled(), GetParam().flagAfter);
    if (GetParam().hr != 0) {
        const PublishedError error = TakePublishedError();
        // The text names the value as well as the method, because the same property accepts the
        // other value.
        EXPECT_EQ(error.description,
                  "QUORDmm: Does not support this class-compliant feature: Enumeration value 'VARIANT_TRUE' passed as "
                  "the value for parameter 'val' in method 'put_InterchangeCheck'.");
        EXPECT_EQ(error.guid, IID_IIviDriverOperation);
    }
}

INSTANTIATE_TEST_SUITE_P(Matrix, PutInterchangeCheckTest, testing::ValuesIn(kInterchangeCases),
                         [](const testing::TestParamInfo<InterchangeCase>& info) { return info.param.name; });

TEST_F(DriverTest, CacheOffInvalidatesOnlyOnceTheRootLinkIsSet) {
    // Set by hand instead of through Initialize, so that the driver is initialized but has no root
    // link yet.
    driver_->initialized_ = true;
    auto& entry = static_cast<CCacheEntry<BSTR>&>(driver_->GetCacheEntry("IQUORDmmPlatform.SerialNumber"));
    entry.SetValue(nullptr);
    EXPECT_EQ(operation_->put_Cache(VARIANT_FALSE), S_OK);
    // Without the link the put succeeds and changes the flag, yet it does not reach the entry.
    EXPECT_TRUE(entry.IsValid());
    driver_->SetParent(driver_);
    // Switching on keeps valid entries. It also makes the next put a real change from on to off,
    // which now empties the entry.
    EXPECT_EQ(operation_->put_Cache(VARIANT_TRUE), S_OK);
    EXPECT_TRUE(entry.IsValid());
    EXPECT_EQ(operation_->put_Cache(VARIANT_FALSE), S_OK);
    EXPECT_FALSE(entry.IsValid());
    EXPECT_FALSE(driver_->IsCachingEnabled());
}

// Only switching the poll on clears the instrument's status, and only for a live session. While
// simulating, the flag is still set but the count stays at 1.
TEST_F(DriverTest, QueryInstrumentStatusOnClearsTheStatusUnlessSimulating) {
    Initialize(false);
    EXPECT_EQ(operation_->put_QueryInstrumentStatus(VARIANT_FALSE), S_OK);
    EXPECT_EQ(driver_->clearStatusCalls, 0);
    EXPECT_EQ(operation_->put_QueryInstrumentStatus(VARIANT_TRUE), S_OK);
    EXPECT_EQ(driver_->clearStatusCalls, 1);
    driver_->simulate_ = true;
    EXPECT_EQ(operation_->put_QueryInstrumentStatus(VARIANT_TRUE), S_OK);
    EXPECT_EQ(driver_->clearStatusCalls, 1);
    EXPECT_TRUE(driver_->IsQueryInstrStatusEnabled());
}

struct Refusal {
    const char* name;
    // A row gets both interfaces and the class, so it can use whichever route offers the member;
    // the unused ones stay unnamed.
    std::function<HRESULT(IIviDriverOperation&, IIviDriverUtility&, TestDriver&)> call;
    uint32_t hr;
    const char* feature;
};

// Methods are refused with 0x80047011 and the property with 0x80047012. The feature text must
// match the end of the published description, including the words method or property.
const Refusal kRefusals[] = {
    {"LockObject", [](auto&, IIviDriverUtility& u, auto&) { return u.LockObject(); }, 0x80047011,
     "method 'LockObject'"},
    {"UnlockObject", [](auto&, IIviDriverUtility& u, auto&) { return u.UnlockObject(); }, 0x80047011,
     "method 'UnlockObject'"},
    {"ClearInterchangeWarnings", [](IIviDriverOperation& o, auto&, auto&) { return o.ClearInterchangeWarnings(); },
     0x80047011, "method 'ClearInterchangeWarnings'"},
    {"GetNextInterchangeWarning",
     [](IIviDriverOperation& o, auto&, auto&) {
         OLECHAR stale[] = u"stale";
         // A plain array, not an allocated BSTR. This works because the method overwrites the
         // output without freeing what was there.
         BSTR warning = stale;
         const HRESULT hr = o.GetNextInterchangeWarning(&warning);
         // An output that was not nulled is turned into E_UNEXPECTED, which cannot match the row's
         // code, so the one comparison in the test covers both.
         return warning == nullptr ? hr : E_UNEXPECTED;
     },
     0x80047011, "method 'GetNextInterchangeWarning'"},
    {"ResetInterchangeCheck", [](IIviDriverOperation& o, auto&, auto&) { return o.ResetInterchangeCheck(); },
     0x80047011, "method 'ResetInterchangeCheck'"},
    {"AttachToExistingCSession", [](auto&, auto&, TestDriver& d) { return d.AttachToExistingCSession(); }, 0x80047011,
     "method 'AttachToExistingCSession'"},
    {"NativeCHandle",
     [](auto&, auto&, TestDriver& d) {
         // Preset to 7 so that the 0 checked below must come from the getter, even though it
         // fails.
         LONG handle = 7;
         const HRESULT hr = d.get_NativeCHandle(&handle);
         return handle == 0 ? hr : E_UNEXPECTED;
     },
     0x80047012, "property 'get_NativeCHandle'"},
};

void PrintTo(const Refusal& row, std::ostream* out) {
    *out << row.name;
}

class RefusalTest : public DriverTest, public testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, AlwaysFailsNamingTheMember) {
    Initialize(false);
    EXPECT_EQ(GetParam().call(*operation_, *utility_, *driver_), Hr(GetParam().hr));
    EXPECT_EQ(TakePublishedError().description,
              std::string("QUORDmm: Does not support this class-compliant feature: ") + GetParam().feature + ".");
}

INSTANTIATE_TEST_SUITE_P(Table, RefusalTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// The table above compares only descriptions, so the interface reported for a call through
// utility_ is checked here.
TEST_F(DriverTest, LockObjectNamesTheUtilityInterface) {
    Initialize(false);
    utility_->LockObject();
    EXPECT_EQ(TakePublishedError().guid, IID_IIviDriverUtility);
}

struct NullOut {
    const char* member;
    std::function<HRESULT(TestDriver&)> call;
    const char* parameter;
};

// The qualified CDriver:: call bypasses virtual dispatch and runs the base implementation, not an
// override. The last field is the parameter name that the error has to quote.
const NullOut kNullOuts[] = {
    {"get_Initialized", [](TestDriver& d) { return d.CDriver::get_Initialized(nullptr); }, "val"},
    {"get_Description", [](TestDriver& d) { return d.CDriver::get_Description(nullptr); }, "val"},
    {"get_InstrumentFirmwareRevision", [](TestDriver& d) { return d.CDriver::get_InstrumentFirmwareRevision(nullptr); },
     "val"},
    {"get_SpecificationMajorVersion", [](TestDriver& d) { return d.CDriver::get_SpecificationMajorVersion(nullptr); },
     "val"},
    {"get_Cache", [](TestDriver& d) { return d.CDriver::get_Cache(nullptr); }, "val"},
    {"get_DriverSetup", [](TestDriver& d) { return d.CDriver::get_DriverSetup(nullptr); }, "val"},
    {"GetNextInterchangeWarning", [](TestDriver& d) { return d.CDriver::GetNextInterchangeWarning(nullptr); },
     "pbstrWarning"},
    {"GetNextCoercionRecord", [](TestDriver& d) { return d.CDriver::GetNextCoercionRecord(nullptr); }, "val"},
    {"get_NativeCHandle", [](TestDriver& d) { return d.CDriver::get_NativeCHandle(nullptr); }, "val"},
};

void PrintTo(const NullOut& row, std::ostream* out) {
    *out << row.member;
}

class NullOutTest : public DriverTest, public testing::WithParamInterface<NullOut> {};

// Initialize is not called here, so the null pointer code shows that these implementations test
// the pointer without asking for a connection.
TEST_P(NullOutTest, IsRefusedNamingMemberAndParameter) {
    EXPECT_EQ(GetParam().call(*driver_), Hr(0x80047058));
    EXPECT_EQ(TakePublishedError().description, std::string("QUORDmm: Null pointer passed for method '") +
                                                    GetParam().member + "', parameter '" + GetParam().parameter + "'.");
}

INSTANTIATE_TEST_SUITE_P(Members, NullOutTest, testing::ValuesIn(kNullOuts),
                         [](const testing::TestParamInfo<NullOut>& info) { return info.param.member; });

TEST_F(DriverTest, IdentityGettersReadTheIdentityBlockOrTheInstrument) {
    driver_->instrumentManufacturer_ = "Maker";
    driver_->instrumentFirmwareRevision_ = "F1";
    driver_->instrumentModel_ = "kz7700-dmm";
    BSTR text = nullptr;
    ASSERT_EQ(driver_->get_Description(&text), S_OK);
    EXPECT_EQ(TakeText(text), "IVI-COM / IVI-C QUOR Dmm driver [Compiled for 64-bit.]");
    driver_->get_Revision(&text);
    EXPECT_EQ(TakeText(text), "3.13.0.0");
    driver_->get_Identifier(&text);
    EXPECT_EQ(TakeText(text), "QUORDmm");
    driver_->get_InstrumentFirmwareRevision(&text);
    EXPECT_EQ(TakeText(text), "F1");
    driver_->get_InstrumentManufacturer(&text);
    EXPECT_EQ(TakeText(text), "Maker");
    driver_->simulate_ = true;
    driver_->get_InstrumentFirmwareRevision(&text);
    EXPECT_EQ(TakeText(text), "Sim3.13.0.0");
    driver_->get_InstrumentManufacturer(&text);
    EXPECT_EQ(TakeText(text), "Trelvik Instruments Corporation");
    driver_->get_InstrumentModel(&text);
    EXPECT_EQ(TakeText(text), "kz7700-dmm");
    LONG version = -1;
    EXPECT_EQ(driver_->get_SpecificationMajorVersion(&version), S_OK);
    EXPECT_EQ(version, 3);
    EXPECT_EQ(driver_->get_SpecificationMinorVersion(&version), S_OK);
    EXPECT_EQ(version, 0);
}

TEST_F(DriverTest, FlagGettersGiveVariantBooleans) {
    Initialize(true);
    // 5 is not a valid VARIANT_BOOL, so the -1 or 0 read afterwards must have been written by the
    // getter.
    VARIANT_BOOL value = 5;
    EXPECT_EQ(operation_->get_Simulate(&value), S_OK);
    EXPECT_EQ(value, VARIANT_TRUE);
    EXPECT_EQ(operation_->get_RecordCoercions(&value), S_OK);
    EXPECT_EQ(value, VARIANT_FALSE);
    EXPECT_EQ(driver_->get_Initialized(&value), S_OK);
    EXPECT_EQ(value, VARIANT_TRUE);
}

// The three texts that the library's options are built from fail loudly, like every text getter.
struct TextGetter {
    const char* name;
    // A pointer to an interface member, so the call is dispatched virtually and takes the wrapped
    // route like a client's call.
    HRESULT (IIviDriverOperation::*get)(BSTR*);
};

void PrintTo(const TextGetter& row, std::ostream* out) {
    *out << row.name;
}

class TextOutOfMemoryTest : public DriverTest, public testing::WithParamInterface<TextGetter> {};

TEST_P(TextOutOfMemoryTest, FailsWithOutOfMemoryAndNoText) {
    Initialize(false);
    driver_->driverSetup_ = "slots=1";
    OLECHAR stale[] = u"stale";
    // Again a plain array that must not be freed. It has to be replaced with null, or the caller
    // would later free a pointer it was never given.
    BSTR text = stale;
    // Armed last, right before the call, so that the failing allocation is the getter's own and
    // not one from the setup.
    com_testing::FailNextBstrAllocation();
    EXPECT_EQ((operation_->*GetParam().get)(&text), E_OUTOFMEMORY);
    EXPECT_EQ(text, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Getters, TextOutOfMemoryTest,
                         testing::Values(TextGetter{"DriverSetup", &IIviDriverOperation::get_DriverSetup},
                                         TextGetter{"LogicalName", &IIviDriverOperation::get_LogicalName},
                                         TextGetter{"IoResourceDescriptor",
                                                    &IIviDriverOperation::get_IoResourceDescriptor}),
                         [](const testing::TestParamInfo<TextGetter>& info) { return info.param.name; });

TEST_F(DriverTest, TextGettersOfTheSessionGiveTheirTexts) {
    Initialize(false);
    driver_->driverSetup_ = "slots=1";
    driver_->logicalName_ = "MyDmm";
    driver_->ioResourceDescriptor_ = "TCPIP::10.0.0.2::INSTR";
    BSTR text = nullptr;
    EXPECT_EQ(operation_->get_DriverSetup(&text), S_OK);
    EXPECT_EQ(TakeText(text), "slots=1");
    operation_->get_LogicalName(&text);
    EXPECT_EQ(TakeText(text), "MyDmm");
    operation_->get_IoResourceDescriptor(&text);
    EXPECT_EQ(TakeText(text), "TCPIP::10.0.0.2::INSTR");
    // The internal accessor must agree with the COM getter.
    EXPECT_EQ(driver_->GetIoResourceDescriptor(), "TCPIP::10.0.0.2::INSTR");
}

TEST_F(DriverTest, CoercionRecordsAreEmptyTextsHere) {
    Initialize(false);
    // The result is the same with recording off and on.
    for (bool record : {false, true}) {
        driver_->recordCoercions_ = record;
        BSTR text = nullptr;
        EXPECT_EQ(operation_->GetNextCoercionRecord(&text), S_OK);
        // An empty text is still an allocated BSTR that the caller owns, unlike a null one.
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(TakeText(text), "");
    }
}

TEST_F(DriverTest, NameLookupsFollowTheirMaps) {
    // Option and setup names are stored in lower case and looked up without regard to case, so
    // "Cache" and "MODEL" both find their entry. An unknown option gives an empty text, not an
    // error.
    driver_->options_["cache"] = "true";
    driver_->driverSetupValues_["model"] = "kz7700-dmm";
    // A physical name loses everything up to and including its first "!!": Prefix!!ch1 becomes
    // ch1, and a!!b!!c becomes b!!c although it is not in the map. A name with neither mapping nor
    // prefix comes back as it is.
    driver_->virtualNames_.Add("MyCh", "Prefix!!ch1");
    driver_->virtualNames_.Add("Out", "ch1");
    // Only the presence of the key matters; its value is empty.
    driver_->qualifiedNames_["P!!ch1"] = "";
    EXPECT_EQ(driver_->GetOptionValue("Cache"), "true");
    EXPECT_EQ(driver_->GetOptionValue("cache"), "true");
    EXPECT_EQ(driver_->GetOptionValue("Simulate"), "");
    EXPECT_EQ(driver_->GetDriverSetupValue("MODEL"), "kz7700-dmm");
    EXPECT_EQ(driver_->GetPhysicalName("MyCh"), "ch1");
    EXPECT_EQ(driver_->GetPhysicalName("a!!b!!c"), "b!!c");
    EXPECT_EQ(driver_->GetPhysicalName("Plain"), "Plain");
    // The reverse lookup ignores case and gives Out, not MyCh, although both lead to ch1. A name
    // without a virtual counterpart is returned unchanged.
    EXPECT_EQ(driver_->GetVirtualName("CH1"), "Out");
    EXPECT_EQ(driver_->GetVirtualName("ch2"), "ch2");
    EXPECT_EQ(driver_->QualifyPhysicalName("P", "ch1"), "P!!ch1");
    // Qualifying does respect case: p!!ch1 is not a key, so the name stays unqualified.
    EXPECT_EQ(driver_->QualifyPhysicalName("p", "ch1"), "ch1");
}

TEST_F(DriverTest, ModelIsEmptyUntilInitialized) {
    driver_->instrumentModel_ = "kz7700-dmm";
    // The stored model is withheld until the driver is initialized, even when the field already
    // has a text.
    EXPECT_EQ(driver_->GetModel(), "");
    Initialize(false);
    EXPECT_EQ(driver_->GetModel(), "kz7700-dmm");
}

class InitialSettingTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        // Setting names are stored in lower case here, while the tests ask for "Flag" and "COUNT"
        // to show that lookup ignores case.
        Store("flag", u"TRUE");
        Store("word", u"maybe");
        Store("name", u"abc");
        // Indexing the map creates the slot, and get() gives the address of its VARIANT, so the
        // lines below fill the stored value in place. The type tag must match the union member
        // that is written.
        VARIANT* count = driver_->initialSettings_["count"].get();
        count->vt = VT_I4;
        count->lVal = 7;
        VARIANT* level = driver_->initialSettings_["level"].get();
        level->vt = VT_R8;
        level->dblVal = 2.5;
    }
    void Store(const std::string& name, const OLECHAR* text) {
        VARIANT* value = driver_->initialSettings_[name].get();
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocString(text);
    }
};

TEST_F(InitialSettingTest, ConvertsToTheAskedType) {
    bool flag = false;
    EXPECT_TRUE(driver_->GetInitialSettingBool("Flag", flag));
    EXPECT_TRUE(flag);
    LONG number = -1;
    EXPECT_TRUE(driver_->GetInitialSettingLong("level", number));
    // The real value 2.5 is converted to the integer 2; losing the fraction does not count as a
    // failure.
    EXPECT_EQ(number, 2);
    double real = 0;
    EXPECT_TRUE(driver_->GetInitialSettingDouble("COUNT", real));
    EXPECT_EQ(real, 7.0);
    std::string text;
    EXPECT_TRUE(driver_->GetInitialSettingString("Name", text));
    EXPECT_EQ(text, "abc");
    VARIANT copy;
    // A VARIANT has to be initialized before it is passed as a destination. The integer copied
    // into it owns nothing, so it needs no clearing afterwards.
    VariantInit(&copy);
    EXPECT_TRUE(driver_->GetInitialSetting("count", &copy));
    EXPECT_EQ(copy.vt, VT_I4);
    EXPECT_EQ(copy.lVal, 7);
}

TEST_F(InitialSettingTest, MissingOrUnconvertibleLeavesTheValueAlone) {
    // Starts as true so that a false written by a failed lookup would be noticed.
    bool flag = true;
    EXPECT_FALSE(driver_->GetInitialSettingBool("word", flag));
    EXPECT_FALSE(driver_->GetInitialSettingBool("missing", flag));
    EXPECT_TRUE(flag);
    LONG number = 9;
    // The text "maybe" is neither a boolean nor a number, so both conversions fail and report it
    // just like a missing setting.
    EXPECT_FALSE(driver_->GetInitialSettingLong("word", number));
    EXPECT_EQ(number, 9);
    std::string text = "kept";
    // The string getter does not turn a number into text, even though the numeric getters convert
    // between number types.
    EXPECT_FALSE(driver_->GetInitialSettingString("count", text));
    EXPECT_EQ(text, "kept");
    VARIANT copy;
    VariantInit(&copy);
    EXPECT_FALSE(driver_->GetInitialSetting("missing", &copy));
    EXPECT_EQ(copy.vt, VT_EMPTY);
}

TEST_F(DriverTest, ReapplyInitialSettingsCallsTheSixPutsInOrder) {
    Initialize(false);
    // The live flags are moved away from their initial copies in both directions, so the checks at
    // the end can tell a restored flag from one that was never touched.
    driver_->initialRecordCoercions_ = true;
    driver_->cache_ = false;
    driver_->rangeCheck_ = false;
    // Empties the record of calls, so the comparison sees only what reapplying does.
    driver_->calls.clear();
    EXPECT_EQ(driver_->ReapplyInitialSettings(), S_OK);
    EXPECT_EQ(driver_->calls,
              (std::vector<std::string>{"put_Cache", "put_InterchangeCheck", "put_QueryInstrumentStatus",
                                        "put_RangeCheck", "put_RecordCoercions", "put_Simulate"}));
    EXPECT_TRUE(driver_->IsCachingEnabled());
    EXPECT_TRUE(driver_->IsRangeCheckEnabled());
    EXPECT_TRUE(driver_->IsRecordCoercionsEnabled());
}

TEST_F(DriverTest, ReapplyInitialSettingsStopsAtTheFirstFailure) {
    Initialize(false);
    // Interchange checking is not supported by default, so restoring this copy is refused by the
    // second put.
    driver_->initialInterchangeCheck_ = true;
    driver_->rangeCheck_ = false;
    driver_->calls.clear();
    EXPECT_EQ(driver_->ReapplyInitialSettings(), Hr(0x80047013));
    EXPECT_EQ(driver_->calls, (std::vector<std::string>{"put_Cache", "put_InterchangeCheck"}));
    // put_RangeCheck comes after the failing put and is not reached, so the flag keeps its changed
    // value. The sequence is not rolled back.
    EXPECT_FALSE(driver_->IsRangeCheckEnabled());
    // The error published by the inner put is still the one the caller finds.
    EXPECT_EQ(TakePublishedError().guid, IID_IIviDriverOperation);
}

TEST_F(DriverTest, CloseEndsTheSessionOnceAndRefusesASecondTime) {
    Initialize(false);
    auto& entry = static_cast<CCacheEntry<BSTR>&>(driver_->GetCacheEntry("IQUORDmmPlatform.SerialNumber"));
    entry.SetValue(nullptr);
    EXPECT_EQ(driver_->Close(), S_OK);
    EXPECT_EQ(driver_->closeIoCalls, 1);
    EXPECT_FALSE(driver_->IsInitialized());
    EXPECT_FALSE(driver_->IsRoot());
    EXPECT_EQ(driver_->Parent(), nullptr);
    // Close leaves a request on the trace file; the test asks for that request and not for a
    // closed state.
    EXPECT_TRUE(driver_->GetTraceFile()->IsCloseRequested());
    // Looked up again by name instead of through the earlier reference, so the check holds whether
    // Close empties the entry or replaces it.
    EXPECT_FALSE(driver_->GetCacheEntry("IQUORDmmPlatform.SerialNumber").IsValid());
    EXPECT_EQ(driver_->Close(), kNotInitialized);
    // The second Close is refused before it gets to the I/O, so the count stays at 1.
    EXPECT_EQ(driver_->closeIoCalls, 1);
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: A connection to the instrument has not been established.");
}

TEST_F(DriverTest, NoCallInProgressRaisesEFail) {
    // The calls go straight to the class, so no wrapper has pushed a context. Reading or popping
    // must then raise an error instead of using an empty list.
    try {
        driver_->GetCallContext();
        FAIL() << "no exception";
    } catch (const HResultError& error) {
        EXPECT_EQ(error.hr(), E_FAIL);
    }
    EXPECT_THROW(driver_->PopCallContext(), HResultError);
}

TEST_F(DriverTest, ErrorObjectsAreSupportedOnEveryInterfaceButItsOwn) {
    ISupportErrorInfo* support = nullptr;
    ASSERT_EQ(operation_->QueryInterface(&support), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IIviDriverOperation), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IIviDriverUtility), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IProvideClassInfo), S_OK);
    // S_FALSE is a success code, so a SUCCEEDED test would take it for support; callers have to
    // compare with S_OK.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ISupportErrorInfo), S_FALSE);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    // Gives back the reference that QueryInterface added.
    support->Release();
}

TEST_F(DriverTest, ThereIsNoSourceDispatchInterface) {
    IProvideClassInfo2* classInfo = nullptr;
    ASSERT_EQ(operation_->QueryInterface(&classInfo), S_OK);
    // Preset to a GUID that is not null, so the checks prove that a failing call clears the
    // output.
    GUID guid = IID_IDispatch;
    EXPECT_EQ(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &guid), E_FAIL);
    EXPECT_EQ(guid, GUID_NULL);
    guid = IID_IDispatch;
    // The kind is judged before the result: an unknown kind is an invalid argument, while the
    // known kind fails with E_FAIL because there is no such interface. A null output gives
    // E_POINTER.
    EXPECT_EQ(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID + 1, &guid), E_INVALIDARG);
    EXPECT_EQ(guid, GUID_NULL);
    EXPECT_EQ(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, nullptr), E_POINTER);
    classInfo->Release();
}

}  // namespace
