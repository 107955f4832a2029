/*
 * Runs Initialize against configuration store files written for each test and checks what the
 * driver took from them. A test writes the store first, then initializes with an address, a
 * session name or a logical name, and then reads the driver's address, settings, setup and name
 * mappings. Cases that must fail also check that no instrument hook was called. The last part is
 * table-driven: it loads ranges of virtual names up to the 32-bit limits and looks names up in
 * both directions.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "init_driver.h"
#include "platform/com/activation.h"
#include "platform/ivicfg/ivicfg.h"
#include "support/config_store_file.h"

namespace {

using detail::Hr;
// Written as unsigned hex, these values exceed the positive range of a signed 32-bit HRESULT,
// hence the conversion through Hr.
constexpr HRESULT kUnrecoverable = Hr(0x80047000);
constexpr HRESULT kUnknownOptionValue = Hr(0x8004704C);
constexpr char kAddress[] = "TCPIP0::127.0.0.2::INSTR";

// A module with one setting of each supported type and one, Link, of a type that is to be left
// out. The spaces around "Model" and the capitals of "INTEGER" check that names are trimmed and
// that type names are matched without regard to case.
const std::string kModule = R"(
  <SoftwareModule name="QUORDmm">
    <PhysicalName name="Channel!!c5" rcName="Channel"/>
    <DataComponent name="Configurable Initial Settings" type="Structure">
      <DataComponent name=" Model " type="String" value="x"/>
      <DataComponent name="Count" type="INTEGER" value="7"/>
      <DataComponent name="Gain" type="Real" value="0.5"/>
      <DataComponent name="Fast" type="Boolean" value="true"/>
      <DataComponent name="Link" type="APIReference" value="y"/>
    </DataComponent>
  </SoftwareModule>)";

class ConfigStoreLoadingTest : public InitializeTest {
protected:
    // Each call writes the store for the test, so it has to come before Initialize.
    void Store(const std::string& body) { WriteConfigStore(root_, body); }

    // A session "dmm" on the asset at kAddress with the given attributes and children, known as "MyDmm" too.
    void StoreSession(const std::string& attributes, const std::string& children = {}) {
        // The attributes go into the session's start tag and the children between its tags. The
        // module is always written, but the session refers to it only if the attributes say so.
        Store(kModule + R"(<HardwareAsset name="chassis" ioResourceDescriptor=")" + kAddress + R"("/>
            <DriverSession name="dmm" hardwareAsset="chassis" )" +
              attributes + ">" + children + R"(</DriverSession>
            <LogicalName name="MyDmm" session="dmm"/>)");
    }
};

TEST_F(ConfigStoreLoadingTest, WithoutTheServerTheNameIsTheAddress) {
    Store(kModule);
    // Takes away the class registration, so the store object cannot be created even though its
    // file exists.
    ASSERT_EQ(CoRevokeInprocClass(CLSID_IviConfigStore), S_OK);
    const HRESULT hr = Initialize("MyDmm", "Simulate=1");
    // Registered again before the result is checked, so that later tests have the server whatever
    // this one finds.
    ASSERT_EQ(CoRegisterInprocClass(CLSID_IviConfigStore, IviConfigStoreGetClassObject), S_OK);
    EXPECT_EQ(hr, S_OK);
    // With no store to look in, the name is used as the address unchanged, and Initialize still
    // succeeds.
    EXPECT_EQ(driver_->GetIoResourceDescriptor(), "MyDmm");
    EXPECT_TRUE(driver_->initialSettings_.empty());
    EXPECT_TRUE(driver_->simulate_);
}

TEST_F(ConfigStoreLoadingTest, AStoreFileThatDoesNotParseCountsAsNoStore) {
    // The logical name points to a session that is not in the file, which makes the whole file
    // unusable.
    Store(R"(<LogicalName name="MyDmm" session="missing"/>)");
    EXPECT_EQ(Initialize("MyDmm", "Simulate=1"), S_OK);
    EXPECT_EQ(driver_->GetIoResourceDescriptor(), "MyDmm");
    EXPECT_TRUE(driver_->logicalName_.empty());
}

TEST_F(ConfigStoreLoadingTest, APlainNameNeedsTheDriversSoftwareModule) {
    // The store itself loads; it only lacks a module under the driver's name.
    Store(R"(<SoftwareModule name="Other"/>)");
    EXPECT_EQ(Initialize(kAddress, "Simulate=1"), kUnrecoverable);
    // The text is the driver prefix, the message, a line break and then the detail.
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: Unrecoverable failure.\r\nSoftware module could not be loaded from the IVI Configuration "
              "Store.");
    // The address is already recorded when the load fails.
    EXPECT_EQ(driver_->GetIoResourceDescriptor(), kAddress);
    EXPECT_TRUE(driver_->calls.empty());
}

TEST_F(ConfigStoreLoadingTest, APlainNameTakesTheModulesSettingsAndNames) {
    Store(kModule);
    ASSERT_EQ(Initialize(kAddress, "Simulate=1"), S_OK);
    EXPECT_EQ(driver_->GetIoResourceDescriptor(), kAddress);
    EXPECT_TRUE(driver_->logicalName_.empty());
    EXPECT_EQ(driver_->GetModel(), "x") << "the initial setting, not the default model";
    std::string text;
    // Asked for in lower case, stored as " Model " with spaces: the lookup ignores both
    // differences.
    ASSERT_TRUE(driver_->GetInitialSettingString("model", text));
    EXPECT_EQ(text, "x");
    LONG count = 0;
    ASSERT_TRUE(driver_->GetInitialSettingLong("Count", count));
    EXPECT_EQ(count, 7);
    double gain = 0;
    ASSERT_TRUE(driver_->GetInitialSettingDouble("gain", gain));
    EXPECT_EQ(gain, 0.5);
    VariantValue fast;
    ASSERT_TRUE(driver_->GetInitialSetting("fast", fast.get()));
    // A Boolean setting arrives as a 16-bit integer holding VARIANT_TRUE, which is -1, and not as
    // VT_BOOL.
    EXPECT_EQ(fast.get()->vt, VT_I2);
    EXPECT_EQ(fast.get()->iVal, VARIANT_TRUE);
    // The unsupported type is passed over without failing Initialize.
    EXPECT_FALSE(driver_->initialSettings_.contains("link"));
    // The short name is completed from the module's physical names, here "Channel!!c5".
    EXPECT_EQ(driver_->QualifyPhysicalName("Channel", "c5"), "Channel!!c5");
}

TEST_F(ConfigStoreLoadingTest, ASettingWithoutTheFaceOfItsTypeFailsInitialize) {
    // "seven" is not an integer, so the setting has no integer value to read, and the whole
    // Initialize fails instead of skipping it.
    Store(R"(<SoftwareModule name="QUORDmm">
               <DataComponent name="Configurable Initial Settings" type="Structure">
                 <DataComponent name="Count" type="Integer" value="seven"/>
               </DataComponent>
             </SoftwareModule>)");
    EXPECT_EQ(Initialize(kAddress, "Simulate=1"), E_POINTER);
    EXPECT_FALSE(driver_->IsInitialized());
    EXPECT_TRUE(driver_->calls.empty());
}

TEST_F(ConfigStoreLoadingTest, ASessionGivesItsAddressVirtualNamesSettingsAndDriverSetup) {
    // The range maps index n to 5 + (n - 1): ch1 gives c5, ch2 gives c6 and ch3 gives c7. "Out"
    // has no range and maps as a whole name.
    StoreSession(R"(softwareModule="QUORDmm" simulate="true" cache="false" driverSetup="Model=s, TraceName=n")",
                 R"(<VirtualName name="ch" mapTo="c"><VirtualRange min="1" max="3" startingPhysicalIndex="5"/>
                    </VirtualName><VirtualName name="Out" mapTo="o1"/>)");
    ASSERT_EQ(Initialize("MyDmm"), S_OK);
    EXPECT_EQ(driver_->GetIoResourceDescriptor(), kAddress);
    EXPECT_EQ(driver_->logicalName_, "MyDmm");
    // "CH2" and "out" differ in case from the store, so these lookups also show that case does not
    // matter.
    for (const auto& [name, physical] :
         std::map<std::string, std::string>{{"ch1", "c5"}, {"CH2", "c6"}, {"ch3", "c7"}, {"out", "o1"}}) {
        EXPECT_EQ(driver_->GetPhysicalName(name), physical);
    }
    // 4 lies past the range's maximum of 3, and a name without a mapping comes back unchanged.
    EXPECT_EQ(driver_->GetPhysicalName("ch4"), "ch4");
    // The reverse way: 7 - 5 + 1 = 3. The answer uses the spelling of the store, not that of the
    // caller.
    EXPECT_EQ(driver_->GetVirtualName("C7"), "ch3");
    EXPECT_EQ(driver_->GetVirtualName("o1"), "Out");
    EXPECT_TRUE(driver_->simulate_ && !driver_->cache_);
    EXPECT_EQ(driver_->driverSetup_, "Model=s, TraceName=n");
    EXPECT_EQ(driver_->GetModel(), "s") << "the session's own settings hold none; the module's are not read";
    EXPECT_TRUE(driver_->initialSettings_.empty());
    EXPECT_EQ(driver_->QualifyPhysicalName("Channel", "c5"), "Channel!!c5") << "names of the session's module";
}

TEST_F(ConfigStoreLoadingTest, TheOptionStringComesAfterTheSession) {
    StoreSession(R"(simulate="true" driverSetup="Model=s")");
    // The value of DriverSetup itself contains an equals sign; it is everything after the first
    // one.
    ASSERT_EQ(Initialize("dmm", "Simulate=false, DriverSetup=TraceName=n"), S_OK);
    EXPECT_FALSE(driver_->simulate_);
    EXPECT_FALSE(driver_->initialSimulate_);
    // The setup from the option string replaces the session's as a whole; nothing is merged, so
    // "Model=s" is gone.
    EXPECT_EQ(driver_->driverSetup_, "TraceName=n");
    // Keys are stored in lower case.
    EXPECT_EQ(driver_->driverSetupValues_, (std::map<std::string, std::string>{{"tracename", "n"}}));
}

TEST_F(ConfigStoreLoadingTest, ASessionWithInterchangeCheckOnIsRefused) {
    StoreSession(R"(interchangeCheck="true")");
    // The session asks for the check by itself, with no option string, and is turned down before
    // any instrument hook runs.
    EXPECT_EQ(Initialize("dmm"), kUnknownOptionValue);
    EXPECT_TRUE(driver_->calls.empty());
}

// Ranges are kept whole and resolved at each lookup: every size up to the 32-bit edge loads at once.
struct RangeCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* virtualNames;
    HRESULT hr;
    std::vector<std::pair<std::string, std::string>> names;  // virtual and physical, each the other's
    // Names that must come back unchanged, also after a failed load.
    std::vector<std::string> unmapped;
};

// A virtual index n maps to start + (n - min), and the last physical index must fit in 32 bits.
// From 1, a range of 0 to 2147483646 ends exactly at 2147483647 and loads; one index more would
// need 2147483648 and gives E_INVALIDARG. Only the plain decimal form of an index matches, so
// "ch01", "ch-0" and "ch+1" stay unmapped. A range whose min exceeds its max is valid and empty.
// Where two entries match, the later wins: ch5 gives "five", not c5, while ch21 gives 40 + (21 -
// 20) = c41.
const RangeCase kRanges[] = {
    {"Empty",
     R"(<VirtualName name="ch" mapTo="c"><VirtualRange min="3" max="1" startingPhysicalIndex="0"/>
                 </VirtualName>)",
     S_OK,
     {},
     {"ch", "ch1", "ch3"}},
    {"TheWholeOf32Bits",
     R"(<VirtualName name="ch" mapTo="c">
          <VirtualRange min="-2147483648" max="2147483647" startingPhysicalIndex="-2147483648"/></VirtualName>)",
     S_OK,
     {{"ch-2147483648", "c-2147483648"}, {"ch0", "c0"}, {"ch2147483647", "c2147483647"}},
     {"ch2147483648", "ch-2147483649", "ch", "ch01", "ch-0", "ch+1", "ch 1", "ch1x"}},
    {"UpToTheLargestPhysicalIndex",
     R"(<VirtualName name="ch" mapTo="c"><VirtualRange min="0" max="2147483646" startingPhysicalIndex="1"/>
        </VirtualName>)",
     S_OK,
     {{"ch0", "c1"}, {"ch2147483646", "c2147483647"}},
     {"ch2147483647", "ch-1"}},
    {"LargestVirtualIndex",
     R"(<VirtualName name="ch" mapTo="c"><VirtualRange min="2147483647" max="2147483647" startingPhysicalIndex="-4"/>
        </VirtualName>)",
     S_OK,
     {{"ch2147483647", "c-4"}},
     {"ch2147483646"}},
    {"ALaterNameAnswersFirst",
     R"(<VirtualName name="ch" mapTo="c"><VirtualRange min="1" max="9" startingPhysicalIndex="1"/>
          <VirtualRange min="20" max="21" startingPhysicalIndex="40"/></VirtualName>
        <VirtualName name="ch5" mapTo="five"/>)",
     S_OK,
     {{"ch4", "c4"}, {"ch5", "five"}, {"ch21", "c41"}},
     {"ch10", "ch19"}},
    {"PhysicalIndexBeyond32Bits",
     R"(<VirtualName name="ch" mapTo="c"><VirtualRange min="0" max="2147483647" startingPhysicalIndex="1"/>
        </VirtualName>)",
     E_INVALIDARG,
     {},
     {"ch0"}},
    {"StartAtTheEdgeWithTwoNames",
     R"(<VirtualName name="ch" mapTo="c"><VirtualRange min="0" max="1" startingPhysicalIndex="2147483647"/>
        </VirtualName>)",
     E_INVALIDARG,
     {},
     {"ch0"}},
};

class VirtualRangeTest : public ConfigStoreLoadingTest, public testing::WithParamInterface<RangeCase> {};

TEST_P(VirtualRangeTest, LoadsAtOnceAndResolvesEachName) {
    StoreSession(R"(simulate="true")", GetParam().virtualNames);
    // An expectation and not an assertion, so the lookups below also run when the load is meant to
    // fail.
    EXPECT_EQ(Initialize("dmm"), GetParam().hr);
    for (const auto& [name, physical] : GetParam().names) {
        EXPECT_EQ(driver_->GetPhysicalName(name), physical);
        // Each pair is checked in reverse too, so a row may list only names whose physical name
        // leads back to them.
        EXPECT_EQ(driver_->GetVirtualName(physical), name);
    }
    for (const std::string& name : GetParam().unmapped) EXPECT_EQ(driver_->GetPhysicalName(name), name);
}

// Names each test after its row, so a failure shows which range it was.
INSTANTIATE_TEST_SUITE_P(Ranges, VirtualRangeTest, testing::ValuesIn(kRanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
