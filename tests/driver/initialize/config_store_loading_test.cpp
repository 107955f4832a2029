#include <gtest/gtest.h>

#include "init_driver.h"
#include "platform/com/activation.h"
#include "platform/ivicfg/ivicfg.h"
#include "support/config_store_file.h"

namespace {

using detail::Hr;
constexpr HRESULT kUnrecoverable = Hr(0x80047000);
constexpr HRESULT kUnknownOptionValue = Hr(0x8004704C);
constexpr char kAddress[] = "TCPIP0::127.0.0.2::INSTR";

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
    void Store(const std::string& body) { WriteConfigStore(root_, body); }

    // A session "dmm" on the asset at kAddress with the given attributes and children, known as "MyDmm" too.
    void StoreSession(const std::string& attributes, const std::string& children = {}) {
        Store(kModule + R"(<HardwareAsset name="chassis" ioResourceDescriptor=")" + kAddress + R"("/>
            <DriverSession name="dmm" hardwareAsset="chassis" )" +
              attributes + ">" + children + R"(</DriverSession>
            <LogicalName name="MyDmm" session="dmm"/>)");
    }
};

TEST_F(ConfigStoreLoadingTest, WithoutTheServerTheNameIsTheAddress) {
    Store(kModule);
    ASSERT_EQ(CoRevokeInprocClass(CLSID_IviConfigStore), S_OK);
    const HRESULT hr = Initialize("MyDmm", "Simulate=1");
    ASSERT_EQ(CoRegisterInprocClass(CLSID_IviConfigStore, IviConfigStoreGetClassObject), S_OK);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(driver_->GetIoResourceDescriptor(), "MyDmm");
    EXPECT_TRUE(driver_->initialSettings_.empty());
    EXPECT_TRUE(driver_->simulate_);
}

TEST_F(ConfigStoreLoadingTest, AStoreFileThatDoesNotParseCountsAsNoStore) {
    Store(R"(<LogicalName name="MyDmm" session="missing"/>)");
    EXPECT_EQ(Initialize("MyDmm", "Simulate=1"), S_OK);
    EXPECT_EQ(driver_->GetIoResourceDescriptor(), "MyDmm");
    EXPECT_TRUE(driver_->logicalName_.empty());
}

TEST_F(ConfigStoreLoadingTest, APlainNameNeedsTheDriversSoftwareModule) {
    Store(R"(<SoftwareModule name="Other"/>)");
    EXPECT_EQ(Initialize(kAddress, "Simulate=1"), kUnrecoverable);
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: Unrecoverable failure.\r\nSoftware module could not be loaded from the IVI Configuration "
              "Store.");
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
    EXPECT_EQ(fast.get()->vt, VT_I2);
    EXPECT_EQ(fast.get()->iVal, VARIANT_TRUE);
    EXPECT_FALSE(driver_->initialSettings_.contains("link"));
    EXPECT_EQ(driver_->QualifyPhysicalName("Channel", "c5"), "Channel!!c5");
}

TEST_F(ConfigStoreLoadingTest, ASettingWithoutTheFaceOfItsTypeFailsInitialize) {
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
    StoreSession(R"(softwareModule="QUORDmm" simulate="true" cache="false" driverSetup="Model=s, TraceName=n")",
                 R"(<VirtualName name="ch" mapTo="c"><VirtualRange min="1" max="3" startingPhysicalIndex="5"/>
                    </VirtualName><VirtualName name="Out" mapTo="o1"/>)");
    ASSERT_EQ(Initialize("MyDmm"), S_OK);
    EXPECT_EQ(driver_->GetIoResourceDescriptor(), kAddress);
    EXPECT_EQ(driver_->logicalName_, "MyDmm");
    EXPECT_EQ(driver_->virtualNames_,
              (std::map<std::string, std::string>{{"ch1", "c5"}, {"ch2", "c6"}, {"ch3", "c7"}, {"out", "o1"}}));
    EXPECT_EQ(driver_->GetVirtualName("C7"), "ch3");
    EXPECT_TRUE(driver_->simulate_ && !driver_->cache_);
    EXPECT_EQ(driver_->driverSetup_, "Model=s, TraceName=n");
    EXPECT_EQ(driver_->GetModel(), "s") << "the session's own settings hold none; the module's are not read";
    EXPECT_TRUE(driver_->initialSettings_.empty());
    EXPECT_EQ(driver_->QualifyPhysicalName("Channel", "c5"), "Channel!!c5") << "names of the session's module";
}

TEST_F(ConfigStoreLoadingTest, TheOptionStringComesAfterTheSession) {
    StoreSession(R"(simulate="true" driverSetup="Model=s")");
    ASSERT_EQ(Initialize("dmm", "Simulate=false, DriverSetup=TraceName=n"), S_OK);
    EXPECT_FALSE(driver_->simulate_);
    EXPECT_FALSE(driver_->initialSimulate_);
    EXPECT_EQ(driver_->driverSetup_, "TraceName=n");
    EXPECT_EQ(driver_->driverSetupValues_, (std::map<std::string, std::string>{{"tracename", "n"}}));
}

TEST_F(ConfigStoreLoadingTest, ASessionWithInterchangeCheckOnIsRefused) {
    StoreSession(R"(interchangeCheck="true")");
    EXPECT_EQ(Initialize("dmm"), kUnknownOptionValue);
    EXPECT_TRUE(driver_->calls.empty());
}

struct RangeCase {
    const char* name;
    const char* range;
    HRESULT hr;
    std::map<std::string, std::string> names;
};

const RangeCase kRanges[] = {
    {"Empty", R"(min="3" max="1" startingPhysicalIndex="0")", S_OK, {}},
    {"UpToTheLargestIndex",
     R"(min="2147483647" max="2147483647" startingPhysicalIndex="-4")",
     S_OK,
     {{"ch2147483647", "c-4"}}},
    {"PhysicalIndexBeyond32Bits",
     R"(min="0" max="1" startingPhysicalIndex="2147483647")",
     E_INVALIDARG,
     {{"ch0", "c2147483647"}}},
};

class VirtualRangeTest : public ConfigStoreLoadingTest, public testing::WithParamInterface<RangeCase> {};

TEST_P(VirtualRangeTest, CountsInSixtyFourBits) {
    StoreSession(R"(simulate="true")", std::string(R"(<VirtualName name="ch" mapTo="c"><VirtualRange )") +
                                           GetParam().range + "/></VirtualName>");
    EXPECT_EQ(Initialize("dmm"), GetParam().hr);
    EXPECT_EQ(driver_->virtualNames_, GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(Ranges, VirtualRangeTest, testing::ValuesIn(kRanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
