/*
 * Creates the module's type library from its description and reads it back through the COM
 * interfaces. The tests follow the library's order: its own attributes, the enumerations with
 * their constants, then the coclass with its list of interfaces. A shared table gives that list in
 * the coclass's order, and serves both to check the coclass and to build interfaces without
 * members. The last test puts those through the same assembly functions, so the arrangement of the
 * types is checked without depending on the real interfaces' functions.
 */
#include "driver/module/type_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "driver/interfaces/guids.h"
#include "platform/com/typelib_reading.h"

namespace {

using namespace typelib_reading;

// The enumerations take the indexes 0 to 24.
constexpr UINT kEnumerationCount = 25;

// The interfaces and the coclass's list of them, as the coclass names them in its order.
struct Listed {
    const char* name;
    IID iid;
    // True for the sixteen interfaces the library defines itself, false for the sixteen it
    // imports.
    bool own;
};
constexpr Listed kListed[] = {
    {"IQUORDmm", IID_IQUORDmm, true},
    {"IIviDriver", IID_IIviDriver, false},
    {"IIviDriverOperation", IID_IIviDriverOperation, false},
    {"IIviDriverIdentity", IID_IIviDriverIdentity, false},
    {"IIviComponentIdentity", IID_IIviComponentIdentity, false},
    {"IIviDriverUtility", IID_IIviDriverUtility, false},
    {"IIviDmmAC", IID_IIviDmmAC, false},
    {"IQUORDmmAC", IID_IQUORDmmAC, true},
    {"IIviDmmAdvanced", IID_IIviDmmAdvanced, false},
    {"IQUORDmmAdvanced", IID_IQUORDmmAdvanced, true},
    {"IIviDmmFrequency", IID_IIviDmmFrequency, false},
    {"IQUORDmmFrequency", IID_IQUORDmmFrequency, true},
    {"IIviDmmMeasurement", IID_IIviDmmMeasurement, false},
    {"IQUORDmmMeasurement", IID_IQUORDmmMeasurement, true},
    {"IIviDmmRTD", IID_IIviDmmRTD, false},
    {"IQUORDmmRTD", IID_IQUORDmmRTD, true},
    {"IIviDmmThermocouple", IID_IIviDmmThermocouple, false},
    {"IQUORDmmThermocouple", IID_IQUORDmmThermocouple, true},
    {"IIviDmmThermistor", IID_IIviDmmThermistor, false},
    {"IQUORDmmThermistor", IID_IQUORDmmThermistor, true},
    {"IIviDmmTemperature", IID_IIviDmmTemperature, false},
    {"IQUORDmmTemperature", IID_IQUORDmmTemperature, true},
    {"IIviDmmMultiPoint", IID_IIviDmmMultiPoint, false},
    {"IQUORDmmMultiPoint", IID_IQUORDmmMultiPoint, true},
    {"IIviDmmTrigger", IID_IIviDmmTrigger, false},
    {"IQUORDmmTrigger", IID_IQUORDmmTrigger, true},
    {"IIviDmm", IID_IIviDmm, false},
    {"IQUORDmmConfiguration", IID_IQUORDmmConfiguration, true},
    {"IQUORDmmMath", IID_IQUORDmmMath, true},
    {"IQUORDmmPlatform", IID_IQUORDmmPlatform, true},
    {"IQUORDmmLimit", IID_IQUORDmmLimit, true},
    {"IQUORDmmCalibration", IID_IQUORDmmCalibration, true},
};

// Memberless stand-ins for the sixteen instrument-specific interfaces, in the library's order.
std::vector<TypeLibraryType> InterfaceStandIns() {
    // This order differs from the coclass's list above: Temperature stands before RTD here and
    // after Thermistor there, so neither can be derived from the other.
    static constexpr const char* kOrder[] = {"IQUORDmm",           "IQUORDmmAC",           "IQUORDmmAdvanced",
                                             "IQUORDmmFrequency",  "IQUORDmmMeasurement",  "IQUORDmmTemperature",
                                             "IQUORDmmRTD",        "IQUORDmmThermocouple", "IQUORDmmThermistor",
                                             "IQUORDmmTrigger",    "IQUORDmmMultiPoint",   "IQUORDmmConfiguration",
                                             "IQUORDmmMath",       "IQUORDmmPlatform",     "IQUORDmmLimit",
                                             "IQUORDmmCalibration"};
    std::vector<TypeLibraryType> interfaces;
    for (const char* name : kOrder) {
        // The result is used unchecked, so every name in the order above must also be in the
        // coclass's list.
        const auto listed = std::find_if(std::begin(kListed), std::end(kListed),
                                         [name](const Listed& entry) { return std::string(entry.name) == name; });
        // Only the first interface derives from IIviDriver, which relies on IQUORDmm leading the
        // order.
        const IID base = interfaces.empty() ? IID_IIviDriver : IID_IUnknown;
        // With no functions of its own, an interface's vtable is exactly as large as its base's.
        interfaces.push_back(
            {listed->name, listed->iid, TYPEFLAG_FOLEAUTOMATION, 0, nullptr, TypeLibraryInterface{base, 0, 0, {}}});
    }
    return interfaces;
}

class TypeLibraryTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CreateTypeLib(QUORDmmTypeLibrary(), library_.put()), S_OK); }

    // Looks an enumeration up by GUID, so tests of its constants do not depend on its index.
    ComRef<ITypeInfo> Enumeration(REFGUID guid) { return TypeOf(library_.get(), guid); }

    ComRef<ITypeLib> library_;
};

TEST_F(TypeLibraryTest, TheLibrarysDocumentationAndAttributes) {
    // MEMBERID_NIL asks for the documentation of the library itself and not of one of its types.
    EXPECT_EQ(Documentation(library_.get(), MEMBERID_NIL),
              (Docs{"QUORDmmLib", "IVI QUORDmm 3.13 Type Library", 1, "QUORDmm.chm"}));
    TLIBATTR* attributes = nullptr;
    ASSERT_EQ(library_->GetLibAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->guid, LIBID_QUORDmmLib);
    EXPECT_EQ(attributes->wMajorVerNum, 3);
    EXPECT_EQ(attributes->wMinorVerNum, 13);
    EXPECT_EQ(attributes->lcid, 0u);
    EXPECT_EQ(attributes->syskind, SYS_WIN64);
    EXPECT_EQ(attributes->wLibFlags, 0);
    // The attributes belong to the library and go back to it after the last check.
    library_->ReleaseTLibAttr(attributes);
}

TEST_F(TypeLibraryTest, EnumerationsComeFirstEachWithAGuidOfItsOwn) {
    // The first and the last index fix both ends of the range that the loop below walks through.
    EXPECT_EQ(Documentation(library_.get(), 0),
              (Docs{"QUORDmmFunctionEnum", "IVI DMM class-compliant values for Function", 1062, "QUORDmm.chm"}));
    EXPECT_EQ(Documentation(library_.get(), kEnumerationCount - 1),
              (Docs{"QUORDmmErrorCodesEnum", "<null>", 0, "QUORDmm.chm"}));
    std::set<std::string> guids;
    for (UINT index = 0; index < kEnumerationCount; ++index) {
        const ComRef<ITypeInfo> enumeration = TypeAt(library_.get(), index);
        const TYPEATTR attributes = Attributes(enumeration.get());
        EXPECT_EQ(attributes.typekind, TKIND_ENUM) << index;
        EXPECT_EQ(attributes.wTypeFlags, 0) << index;
        // Each enumeration has at least two constants.
        EXPECT_GT(attributes.cVars, 1) << index;
        // A GUID shared with another type would find that type instead.
        EXPECT_EQ(Name(Enumeration(attributes.guid).get()), Name(enumeration.get()));
        guids.insert(GuidToString(attributes.guid));
    }
    // The interfaces, the class and the library join the set, so an enumeration may not share a
    // GUID with them either.
    for (const Listed& listed : kListed) guids.insert(GuidToString(listed.iid));
    guids.insert({GuidToString(CLSID_QUORDmm), GuidToString(LIBID_QUORDmmLib)});
    // A set drops duplicates, so 25 + 32 + 2 = 59 entries are only reached if all GUIDs differ.
    EXPECT_EQ(guids.size(), kEnumerationCount + std::size(kListed) + 2);
}

TEST_F(TypeLibraryTest, NegativeConstantsReadBackAsSignedValues) {
    const std::vector<Constant> autoRange = Constants(Enumeration(GUID_QUORDmmAutoRangeEnum).get());
    ASSERT_FALSE(autoRange.empty());
    // A constant read back as unsigned would appear as a large positive number instead of -3.
    EXPECT_EQ(autoRange.front(), (Constant{"QUORDmmAutoRangeOnce", -3}));
    const std::vector<Constant> destinations = Constants(Enumeration(GUID_QUORDmmMeasCompleteDestEnum).get());
    ASSERT_EQ(destinations.size(), 10u);
    // The list starts with 2 and ends with -1, so the constants keep their declared order and are
    // not sorted by value.
    EXPECT_EQ(destinations.front(), (Constant{"QUORDmmMeasCompleteDestExternal", 2}));
    EXPECT_EQ(destinations.back(), (Constant{"QUORDmmMeasCompleteDestNone", -1}));
    EXPECT_EQ(Constants(Enumeration(GUID_QUORDmmRtdTypeEnum).get()).back(), (Constant{"QUORDmmRtdTypeUser", 1100}));
}

TEST_F(TypeLibraryTest, ErrorCodesAreTheDriversHresultsInOrder) {
    // These values exceed the largest int32_t, so they are cast to the negative numbers that the
    // library's signed constants hold. The order is not numerical: the last two codes are lower
    // than the first four, and 0x80044217 is not among them.
    const std::vector<Constant> expected = {
        {"E_QUORDMM_IO_GENERAL", static_cast<int32_t>(0x80044214)},
        {"E_QUORDMM_IO_TIMEOUT", static_cast<int32_t>(0x80044215)},
        {"E_QUORDMM_MODEL_NOT_SUPPORTED", static_cast<int32_t>(0x80044216)},
        {"E_QUORDMM_WRAPPED_DRIVER_ERROR", static_cast<int32_t>(0x80044218)},
        {"E_QUORDMM_NO_IVI_REPRESENTATION", static_cast<int32_t>(0x80044001)},
        {"E_QUORDMM_SPECIFIC_DRIVER_EXCEPTION", static_cast<int32_t>(0x80044002)},
    };
    EXPECT_EQ(Constants(Enumeration(GUID_QUORDmmErrorCodesEnum).get()), expected);
}

TEST_F(TypeLibraryTest, TheCoclassComesLastAndListsItsInterfacesWithIQUORDmmTheDefault) {
    // Taken from the count, so the test holds the coclass to the last place whatever comes before
    // it.
    const UINT last = library_->GetTypeInfoCount() - 1;
    const ComRef<ITypeInfo> coclass = TypeAt(library_.get(), last);
    const TYPEATTR attributes = Attributes(coclass.get());
    EXPECT_EQ(attributes.guid, CLSID_QUORDmm);
    EXPECT_EQ(attributes.typekind, TKIND_COCLASS);
    EXPECT_EQ(attributes.wTypeFlags, TYPEFLAG_FCANCREATE);
    EXPECT_EQ(attributes.cImplTypes, std::size(kListed));
    EXPECT_EQ(Documentation(coclass.get(), MEMBERID_NIL), (Docs{"QUORDmm", "<null>", 1000, "QUORDmm.chm"}));
    for (UINT index = 0; index < std::size(kListed); ++index) {
        // Neither expected value is -1, so a call that leaves the flags untouched is noticed.
        INT flags = -1;
        EXPECT_EQ(coclass->GetImplTypeFlags(index, &flags), S_OK);
        // Only the first interface, IQUORDmm, is marked as the default. The others carry no flag
        // at all.
        EXPECT_EQ(flags, index == 0 ? IMPLTYPEFLAG_FDEFAULT : 0) << kListed[index].name;
        // Only the imported interfaces are resolved in this test.
        if (kListed[index].own) continue;
        // The IVI interfaces are imported: their name and IID.
        const ComRef<ITypeInfo> imported = Implemented(coclass.get(), index);
        EXPECT_EQ(Name(imported.get()), kListed[index].name);
        EXPECT_EQ(Attributes(imported.get()).guid, kListed[index].iid);
    }
}

// The library over the instrument-specific interfaces: 42 types, the interfaces between the enumerations and
// the coclass, every interface of the coclass found.
TEST(TypeLibraryAssemblyTest, TheInterfacesStandBetweenTheEnumerationsAndTheCoclass) {
    // The list of interfaces, the full list of types and the description are built in turn, each
    // from the one before.
    const std::vector<TypeLibraryType> interfaces = InterfaceStandIns();
    const std::vector<TypeLibraryType> types = QUORDmmTypeLibraryTypes(interfaces);
    const TypeLibraryDescription description = QUORDmmTypeLibraryDescription(types);
    ComRef<ITypeLib> library;
    ASSERT_EQ(CreateTypeLib(description, library.put()), S_OK);
    // 25 enumerations, 16 interfaces and the coclass.
    ASSERT_EQ(library->GetTypeInfoCount(), 42u);
    EXPECT_EQ(Name(TypeAt(library.get(), 0).get()), "QUORDmmFunctionEnum");
    // Index 25 is the first behind the enumerations, and index 40 the last before the coclass.
    EXPECT_EQ(Name(TypeAt(library.get(), 25).get()), "IQUORDmm");
    EXPECT_EQ(Name(TypeAt(library.get(), 40).get()), "IQUORDmmCalibration");

    const ComRef<ITypeInfo> coclass = TypeAt(library.get(), 41);
    EXPECT_EQ(Attributes(coclass.get()).guid, CLSID_QUORDmm);
    // Here the driver's own interfaces are resolved too, which needs the coclass's references to
    // reach types within the same library.
    for (UINT index = 0; index < std::size(kListed); ++index) {
        const ComRef<ITypeInfo> listed = Implemented(coclass.get(), index);
        EXPECT_EQ(Name(listed.get()), kListed[index].name);
        EXPECT_EQ(Attributes(listed.get()).guid, kListed[index].iid);
    }

    // IQUORDmm's own functions follow IUnknown's three entries and IIviDriver's six.
    const ComRef<ITypeInfo> root = TypeAt(library.get(), 25);
    // The interface has no functions of its own here, so the 72 bytes are all inherited.
    EXPECT_EQ(Attributes(root.get()).cbSizeVft, 9 * 8);
    const ComRef<ITypeInfo> driver = Implemented(root.get(), 0);
    EXPECT_EQ(Name(driver.get()), "IIviDriver");
    EXPECT_EQ(Name(Implemented(driver.get(), 0).get()), "IUnknown");
    // IQUORDmmAC, next in the order, derives from IUnknown directly and has just its three
    // entries, 24 bytes.
    EXPECT_EQ(Attributes(TypeAt(library.get(), 26).get()).cbSizeVft, 3 * 8);
}

}  // namespace
