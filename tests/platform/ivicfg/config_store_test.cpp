/*
 * Writes XML configuration stores into a temporary system root and reads them back through the COM
 * interfaces of the IVI configuration store. A test that needs a file writes it with
 * WriteConfigStore and then calls Open, which creates the store object, asks it for the master
 * location and deserializes that file. From the store the tests walk through sessions and
 * collections, checking lookups by name and index, defaults for absent settings, and which typed
 * interface a data component answers. Strings come back as BSTRs owned by the test, and Take frees
 * them while converting them for comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/com/activation.h"
#include "platform/com/com_ref.h"
#include "platform/com/text_conversion.h"
#include "platform/ivicfg/ivicfg.h"
#include "platform/ivicfg/store_objects_internal.h"
#include "support/config_store_file.h"

namespace {

// The Win32 facility, 7, with error 2, file not found, in the low bits.
constexpr HRESULT kFileNotFound = static_cast<HRESULT>(0x80070002);

// Takes over the BSTR: the text is converted first, since the view points into it, and then freed.
// The caller's variable dangles afterwards until another getter fills it.
std::string Take(BSTR text) {
    std::string narrow = Utf8FromUtf16(BstrView(text));
    SysFreeString(text);
    return narrow;
}

// Positions in the collections start at 1. The VARIANT holds a plain number, so nobody has to
// clear it.
VARIANT Index(LONG index) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = index;
    return value;
}

// A name as a collection index; the BSTR lives as long as the object.
class Name {
public:
    explicit Name(const std::string& text) {
        const std::u16string wide = Utf16FromUtf8(text);
        VariantInit(&value_);
        value_.vt = VT_BSTR;
        // The length is passed along, so the BSTR is a copy of its own and outlives the local
        // string.
        value_.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    }
    ~Name() { VariantClear(&value_); }
    // Hands out the struct with the same BSTR pointer, not a second string. The object still owns
    // it, so the receiver must not clear it. A temporary Name lasts until the end of the full
    // expression, which covers the call it is passed to.
    operator VARIANT() const { return value_; }
    BSTR bstr() const { return value_.bstrVal; }

private:
    VARIANT value_;
};

// Elements refer to each other by name: the logical name MyDmm leads to the session dmm, and that
// to the module QUORDmm and the asset chassis. Each oddity serves a check: Broken is an Integer
// whose value is no number, Fast writes its type in lower case and its value in capitals, and the
// session bare sets nothing but its name.
const char* const kStore = R"(
  <SoftwareModule name="QUORDmm">
    <PhysicalName name="c5" rcName="Channel"/>
    <DataComponent name="Configurable Initial Settings" type="Structure">
      <DataComponent name="Model" type="String" value="x"/>
      <DataComponent name="Count" type="Integer" value="-12"/>
      <DataComponent name="Gain" type="Real" value="2.5"/>
      <DataComponent name="Fast" type="boolean" value="TRUE"/>
      <DataComponent name="Broken" type="Integer" value="12x"/>
      <DataComponent name="Api" type="APIReference" value="y"/>
    </DataComponent>
  </SoftwareModule>
  <HardwareAsset name="chassis" ioResourceDescriptor="TCPIP0::127.0.0.2::INSTR"/>
  <DriverSession name="dmm" softwareModule="QUORDmm" hardwareAsset="chassis" simulate="true" cache="false"
                 driverSetup="Model=m">
    <VirtualName name="ch" mapTo="c"><VirtualRange min="1" max="3" startingPhysicalIndex="5"/></VirtualName>
  </DriverSession>
  <DriverSession name="bare"/>
  <LogicalName name="MyDmm" session="dmm"/>)";

class ConfigStoreTest : public testing::Test {
protected:
    // Returns what Deserialize gave; trouble in the steps before it is recorded as a test failure.
    // Those steps use EXPECT because ASSERT returns without a value and so works only in void
    // functions. Each call creates a new store object in store_, so a test may call it again after
    // rewriting the file.
    HRESULT Open() {
        EXPECT_EQ(CoCreateInstance(CLSID_IviConfigStore, nullptr, CLSCTX_ALL, IID_IIviConfigStore, store_.putVoid()),
                  S_OK);
        BSTR location = nullptr;
        EXPECT_EQ(store_->get_MasterLocation(&location), S_OK);
        // The store only borrows the location, so it is freed after the call whether or not the
        // file could be read.
        const HRESULT hr = store_->Deserialize(location);
        SysFreeString(location);
        return hr;
    }

    // Accepts the name of a session or a logical name, as GetDriverSession does. The returned
    // reference keeps the session alive for the caller.
    ComRef<IIviDriverSession> Session(const std::string& name) {
        ComRef<IIviDriverSession> session;
        EXPECT_EQ(store_->GetDriverSession(Name(name).bstr(), session.put()), S_OK);
        return session;
    }

    // Declared before store_ and so destroyed after it: the store is released while its folder
    // still exists.
    TempSystemRoot root_;
    ComRef<IIviConfigStore> store_;
};

TEST_F(ConfigStoreTest, LocationsAreEmptyForTheProcessAndUnderTheRootForTheMaster) {
    ASSERT_EQ(CoCreateInstance(CLSID_IviConfigStore, nullptr, CLSCTX_ALL, IID_IIviConfigStore, store_.putVoid()), S_OK);
    BSTR location = nullptr;
    // Neither location needs a file to exist: this test writes none and never deserializes.
    ASSERT_EQ(store_->get_ProcessDefaultLocation(&location), S_OK);
    EXPECT_EQ(Take(location), "");
    ASSERT_EQ(store_->get_MasterLocation(&location), S_OK);
    EXPECT_EQ(Take(location), (root_.path() / "ivi" / "IviConfigurationStore.xml").string());
}

// A software module whose data components are structures nested `levels` deep.
std::string NestedStructures(int levels) {
    // All opening tags come first and then as many closing ones, so each structure is the only
    // child of the one before. Two levels give open, open, close, close.
    std::string body = "<SoftwareModule name='QUORDmm'>";
    for (int level = 0; level < levels; ++level) body += "<DataComponent name='s' type='Structure'>";
    for (int level = 0; level < levels; ++level) body += "</DataComponent>";
    return body + "</SoftwareModule>";
}

TEST_F(ConfigStoreTest, MissingOrMalformedFilesFailDeserialize) {
    // No file has been written yet, and a missing one has an error of its own, apart from the
    // E_FAIL of a malformed one.
    EXPECT_EQ(Open(), kFileNotFound);
    // In order: a setting that is no boolean, a logical name and a session that refer to things
    // not there, XML that breaks off, a range limit that is no number, one structure level too
    // many, and a depth far beyond the limit, which must end in the same orderly refusal.
    for (const std::string& body :
         {std::string("<DriverSession name='a' cache='maybe'/>"), std::string("<LogicalName name='l' session='none'/>"),
          std::string("<DriverSession name='a' softwareModule='none'/>"), std::string("<Broken"),
          std::string("<DriverSession><VirtualName><VirtualRange min='1' max='x' startingPhysicalIndex='0'/>"
                      "</VirtualName></DriverSession>"),
          NestedStructures(ivicfg::detail::kMaxComponentLevels + 1), NestedStructures(20000)}) {
        WriteConfigStore(root_, body);
        // Only the start of the body goes into the message, as the deepest one runs to 20000
        // nested elements.
        EXPECT_EQ(Open(), E_FAIL) << body.substr(0, 80);
        ComRef<IIviSoftwareModuleCollection> modules;
        ASSERT_EQ(store_->get_SoftwareModules(modules.put()), S_OK);
        // Starts at -1, so that a getter which writes nothing cannot pass for an empty collection.
        // The nested bodies do contain a module, so 0 means that a failed read leaves no part of
        // the file behind.
        LONG count = -1;
        EXPECT_EQ(modules->get_Count(&count), S_OK);
        EXPECT_EQ(count, 0);
    }
}

TEST_F(ConfigStoreTest, StructuresNestedDownToTheLimitAreRead) {
    WriteConfigStore(root_, NestedStructures(ivicfg::detail::kMaxComponentLevels));
    ASSERT_EQ(Open(), S_OK);
    ComRef<IIviSoftwareModuleCollection> modules;
    ASSERT_EQ(store_->get_SoftwareModules(modules.put()), S_OK);
    ComRef<IIviSoftwareModule> module;
    ASSERT_EQ(modules->get_Item(Index(1), module.put()), S_OK);
    ComRef<IIviDataComponentCollection> components;
    ASSERT_EQ(module->get_DataComponents(components.put()), S_OK);
    // Each pass steps from one collection into that of its single structure. With a limit of 3,
    // the passes for levels 1 and 2 would end on the third collection, which holds the deepest
    // structure, hence the count of 1 below.
    for (int level = 1; level < ivicfg::detail::kMaxComponentLevels; ++level) {
        ComRef<IIviDataComponent> component;
        ASSERT_EQ(components->get_Item(Index(1), component.put()), S_OK) << level;
        ComRef<IIviStructure> structure;
        ASSERT_EQ(component->QueryInterface(structure.put()), S_OK) << level;
        // Lets go of the outer collection before the inner one is fetched; the walk continues from
        // structure, which has a reference of its own.
        components = {};
        ASSERT_EQ(structure->get_DataComponents(components.put()), S_OK) << level;
    }
    LONG count = -1;
    EXPECT_EQ(components->get_Count(&count), S_OK);
    EXPECT_EQ(count, 1);
}

TEST_F(ConfigStoreTest, SessionsAreFoundByNameOrLogicalName) {
    WriteConfigStore(root_, kStore);
    ASSERT_EQ(Open(), S_OK);
    // Compares pointers: both names must lead to the same object, not to two equal ones.
    EXPECT_EQ(Session("MyDmm").get(), Session("dmm").get());
    ComRef<IIviDriverSession> missing;
    // Names match by exact case, so this finds neither the logical name MyDmm nor a session.
    EXPECT_EQ(store_->GetDriverSession(Name("mydmm").bstr(), missing.put()), E_INVALIDARG);
    EXPECT_FALSE(missing);

    const ComRef<IIviDriverSession> session = Session("MyDmm");
    VARIANT_BOOL flags[6] = {};
    session->get_Cache(&flags[0]);
    session->get_InterchangeCheck(&flags[1]);
    session->get_QueryInstrStatus(&flags[2]);
    session->get_RangeCheck(&flags[3]);
    session->get_RecordCoercions(&flags[4]);
    session->get_Simulate(&flags[5]);
    // Cache and Simulate come from the file, the four between them are defaults. Cache defaults to
    // true, as the session bare shows below, so its false here proves that the file was heeded.
    // RangeCheck is the one true value among those four.
    EXPECT_EQ(std::vector<VARIANT_BOOL>(flags, flags + 6),
              (std::vector<VARIANT_BOOL>{VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, VARIANT_TRUE, VARIANT_FALSE,
                                         VARIANT_TRUE}));
    BSTR text = nullptr;
    ASSERT_EQ(session->get_DriverSetup(&text), S_OK);
    EXPECT_EQ(Take(text), "Model=m");
    ComRef<IIviHardwareAsset> asset;
    ASSERT_EQ(session->get_HardwareAsset(asset.put()), S_OK);
    ASSERT_EQ(asset->get_IOResourceDescriptor(&text), S_OK);
    EXPECT_EQ(Take(text), "TCPIP0::127.0.0.2::INSTR");

    ComRef<IIviVirtualNameCollection> names;
    ASSERT_EQ(session->get_VirtualNames(names.put()), S_OK);
    ComRef<IIviVirtualName> name;
    ASSERT_EQ(names->get_Item(Index(1), name.put()), S_OK);
    ASSERT_EQ(name->get_MapTo(&text), S_OK);
    EXPECT_EQ(Take(text), "c");
    ComRef<IIviVirtualRangeCollection> ranges;
    ASSERT_EQ(name->get_VirtualRanges(ranges.put()), S_OK);
    ComRef<IIviVirtualRange> range;
    ASSERT_EQ(ranges->get_Item(Index(1), range.put()), S_OK);
    LONG start = 0;
    ASSERT_EQ(range->get_StartingPhysicalIndex(&start), S_OK);
    EXPECT_EQ(start, 5);

    // A session without a module or an asset is no error: the getters answer S_OK with an empty
    // reference, so a caller has to test the reference as well as the HRESULT.
    const ComRef<IIviDriverSession> bare = Session("bare");
    ComRef<IIviSoftwareModule> module;
    EXPECT_EQ(bare->get_SoftwareModule(module.put()), S_OK);
    EXPECT_FALSE(module);
    EXPECT_EQ(bare->get_HardwareAsset(asset.put()), S_OK);
    EXPECT_FALSE(asset);
    ASSERT_EQ(bare->get_Cache(&flags[0]), S_OK);
    EXPECT_EQ(flags[0], VARIANT_TRUE) << "absent settings take the inherent defaults";
}

TEST_F(ConfigStoreTest, CollectionsCountFromOneAndFindNames) {
    WriteConfigStore(root_, kStore);
    ASSERT_EQ(Open(), S_OK);
    ComRef<IIviSoftwareModuleCollection> modules;
    ASSERT_EQ(store_->get_SoftwareModules(modules.put()), S_OK);
    ComRef<IIviSoftwareModule> module;
    // The store has one module, so 0 lies just below the valid positions and 2 just above. A name
    // in the wrong case is refused with the same error.
    EXPECT_EQ(modules->get_Item(Index(0), module.put()), E_INVALIDARG);
    EXPECT_EQ(modules->get_Item(Index(2), module.put()), E_INVALIDARG);
    EXPECT_EQ(modules->get_Item(Name("quordmm"), module.put()), E_INVALIDARG);
    ASSERT_EQ(modules->get_Item(Name("QUORDmm"), module.put()), S_OK);
    ComRef<IIviPhysicalNameCollection> physical;
    ASSERT_EQ(module->get_PhysicalNames(physical.put()), S_OK);
    ComRef<IIviPhysicalName> name;
    ASSERT_EQ(physical->get_Item(Index(1), name.put()), S_OK);
    BSTR text = nullptr;
    ASSERT_EQ(name->get_RCName(&text), S_OK);
    EXPECT_EQ(Take(text), "Channel");
}

// A component is always found in its collection, but it answers a typed interface only if that
// matches its type and its value can be read as such. A caller therefore learns of a bad value
// from QueryInterface, before any get_Value.
TEST_F(ConfigStoreTest, ComponentsAnswerTheFaceOfTheirTypeOnlyWhenTheValueParses) {
    WriteConfigStore(root_, kStore);
    ASSERT_EQ(Open(), S_OK);
    ComRef<IIviSoftwareModuleCollection> modules;
    ASSERT_EQ(store_->get_SoftwareModules(modules.put()), S_OK);
    ComRef<IIviSoftwareModule> module;
    ASSERT_EQ(modules->get_Item(Name("QUORDmm"), module.put()), S_OK);
    ComRef<IIviDataComponentCollection> top;
    ASSERT_EQ(module->get_DataComponents(top.put()), S_OK);
    ComRef<IIviDataComponent> settings;
    ASSERT_EQ(top->get_Item(Name("Configurable Initial Settings"), settings.put()), S_OK);
    ComRef<IIviStructure> structure;
    ASSERT_EQ(settings->QueryInterface(structure.put()), S_OK);
    ComRef<IIviString> notString;
    EXPECT_EQ(settings->QueryInterface(notString.put()), E_NOINTERFACE);
    ComRef<IIviDataComponentCollection> components;
    ASSERT_EQ(structure->get_DataComponents(components.put()), S_OK);

    // The returned temporary lives to the end of the expression that uses it, and the typed
    // interface obtained from it holds its own reference.
    auto item = [&](const char* name) {
        ComRef<IIviDataComponent> component;
        EXPECT_EQ(components->get_Item(Name(name), component.put()), S_OK);
        return component;
    };
    ComRef<IIviString> model;
    ASSERT_EQ(item("Model")->QueryInterface(model.put()), S_OK);
    BSTR text = nullptr;
    ASSERT_EQ(model->get_Value(&text), S_OK);
    EXPECT_EQ(Take(text), "x");
    ComRef<IIviInteger> count;
    ASSERT_EQ(item("Count")->QueryInterface(count.put()), S_OK);
    LONG number = 0;
    ASSERT_EQ(count->get_Value(&number), S_OK);
    EXPECT_EQ(number, -12);
    ComRef<IIviReal> gain;
    ASSERT_EQ(item("Gain")->QueryInterface(gain.put()), S_OK);
    double real = 0;
    ASSERT_EQ(gain->get_Value(&real), S_OK);
    EXPECT_EQ(real, 2.5);
    // The type is written boolean and the value TRUE, so neither depends on the case used for the
    // other types.
    ComRef<IIviBoolean> fast;
    ASSERT_EQ(item("Fast")->QueryInterface(fast.put()), S_OK);
    VARIANT_BOOL flag = 0;
    ASSERT_EQ(fast->get_Value(&flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);
    ComRef<IIviInteger> broken;
    // The value 12x begins with a number, but the whole text has to parse; 12 is not taken from
    // it.
    EXPECT_EQ(item("Broken")->QueryInterface(broken.put()), E_NOINTERFACE);
    // The type's name remains readable through the common interface, whatever typed interfaces
    // there are.
    ASSERT_EQ(item("Api")->get_Type(&text), S_OK);
    EXPECT_EQ(Take(text), "APIReference");
}

TEST_F(ConfigStoreTest, ARevokedClassCannotBeCreated) {
    // The registration belongs to the whole process, so it has to be restored below or later tests
    // could not create a store. The check in between is an EXPECT, which lets the test go on to
    // that step even when it fails.
    ASSERT_EQ(CoRevokeInprocClass(CLSID_IviConfigStore), S_OK);
    EXPECT_EQ(CoCreateInstance(CLSID_IviConfigStore, nullptr, CLSCTX_ALL, IID_IUnknown, store_.putVoid()),
              REGDB_E_CLASSNOTREG);
    ASSERT_EQ(CoRegisterInprocClass(CLSID_IviConfigStore, IviConfigStoreGetClassObject), S_OK);
}

}  // namespace
