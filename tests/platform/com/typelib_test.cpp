#include "platform/com/typelib.h"

#include <gtest/gtest.h>

#include "platform/registry/registry_fixture.h"

namespace {

constexpr GUID kLibid = MakeGuid("7D1B0A00-0000-4000-8000-00000000AB01");
constexpr CLSID kClsid = MakeGuid("7D1B0A00-0000-4000-8000-00000000AB02");
constexpr TypeLibraryCoclass kCoclasses[] = {{kClsid, "Meter"}};
constexpr TypeLibraryDescription kLibrary{kLibid,      "MeterLib", 3,         13, 0, "Meter 3.13 Type Library",
                                          "Meter.chm", 1,          kCoclasses};

const std::string kVersionKey = "TypeLib\\" + GuidToString(kLibid) + "\\3.13";
const std::string kMachineVersionKey = "Software\\Classes\\" + kVersionKey;

class TypeLibTest : public RegistryTest {
protected:
    void SetUp() override {
        ASSERT_EQ(CoRegisterTypeLibrary(kLibrary), S_OK);
        ASSERT_EQ(CreateTypeLib(kLibrary, &library_), S_OK);
    }
    void TearDown() override {
        library_->Release();
        CoRevokeTypeLibrary(kLibid);
    }

    // The library LoadRegTypeLib gives, or its failure.
    static HRESULT Load(ITypeLib** loaded) { return LoadRegTypeLib(kLibid, 3, 13, 0, loaded); }

    ITypeLib* library_ = nullptr;
};

TEST_F(TypeLibTest, MachineWideRegistrationRecordsNameModuleAndHelpFolder) {
    ASSERT_EQ(RegisterTypeLib(library_, u"/opt/meter/libmeter.so", u"/opt/meter/help/"), S_OK);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kMachineVersionKey.c_str(), nullptr), "MeterLib");
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, (kMachineVersionKey + "\\0\\win64").c_str(), nullptr), "/opt/meter/libmeter.so");
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, (kMachineVersionKey + "\\HELPDIR").c_str(), nullptr), "/opt/meter/help/");

    ITypeLib* loaded = nullptr;
    ASSERT_EQ(Load(&loaded), S_OK);
    ITypeInfo* info = nullptr;
    ASSERT_EQ(loaded->GetTypeInfoOfGuid(kClsid, &info), S_OK);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->guid, kClsid);
    EXPECT_EQ(attributes->typekind, TKIND_COCLASS);
    info->ReleaseTypeAttr(attributes);
    info->Release();
    EXPECT_EQ(loaded->GetTypeInfoOfGuid(kLibid, &info), TYPE_E_ELEMENTNOTFOUND);
    loaded->Release();

    ASSERT_EQ(UnRegisterTypeLib(kLibid, 3, 13, 0, SYS_WIN64), S_OK);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, ("Software\\Classes\\TypeLib\\" + GuidToString(kLibid)).c_str(), nullptr),
              "<error 2>");
    EXPECT_EQ(Load(&loaded), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(loaded, nullptr);
}

TEST_F(TypeLibTest, PerUserRegistrationStaysWithTheUser) {
    ASSERT_EQ(RegisterTypeLibForUser(library_, u"/home/u/libmeter.so", nullptr), S_OK);
    const std::string userKey = "Software\\Classes\\" + kVersionKey;
    EXPECT_EQ(Text(HKEY_CURRENT_USER, userKey.c_str(), nullptr), "MeterLib");
    EXPECT_EQ(Text(HKEY_CURRENT_USER, (userKey + "\\HELPDIR").c_str(), nullptr), "");
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kMachineVersionKey.c_str(), nullptr), "<error 2>");
    ITypeLib* loaded = nullptr;
    ASSERT_EQ(Load(&loaded), S_OK);
    loaded->Release();

    // Machine-wide unregistration leaves the user's alone.
    EXPECT_EQ(UnRegisterTypeLib(kLibid, 3, 13, 0, SYS_WIN64), S_OK);
    EXPECT_EQ(Text(HKEY_CURRENT_USER, userKey.c_str(), nullptr), "MeterLib");
    EXPECT_EQ(UnRegisterTypeLibForUser(kLibid, 3, 13, 0, SYS_WIN64), S_OK);
    EXPECT_EQ(Load(&loaded), TYPE_E_LIBNOTREGISTERED);
}

TEST_F(TypeLibTest, AnotherRegisteredVersionKeepsTheLibraryKey) {
    ASSERT_EQ(RegisterTypeLib(library_, u"/m.so", nullptr), S_OK);
    ASSERT_EQ(Write(HKEY_CLASSES_ROOT, ("TypeLib\\" + GuidToString(kLibid) + "\\2.0").c_str(), nullptr, "old"),
              ERROR_SUCCESS);
    ASSERT_EQ(UnRegisterTypeLib(kLibid, 3, 13, 0, SYS_WIN64), S_OK);
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, ("TypeLib\\" + GuidToString(kLibid) + "\\2.0").c_str(), nullptr), "old");
}

TEST_F(TypeLibTest, ARegisteredLibraryNoLoadedModuleHasCannotBeLoaded) {
    ASSERT_EQ(RegisterTypeLib(library_, u"/m.so", nullptr), S_OK);
    ASSERT_EQ(CoRevokeTypeLibrary(kLibid), S_OK);
    ITypeLib* loaded = nullptr;
    EXPECT_EQ(Load(&loaded), TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(CoRegisterTypeLibrary(kLibrary), S_OK);
    EXPECT_EQ(CoRegisterTypeLibrary(kLibrary), E_INVALIDARG);
}

TEST_F(TypeLibTest, TheLibrarysDocumentation) {
    BSTR name = nullptr;
    BSTR help = nullptr;
    DWORD context = 0;
    ASSERT_EQ(library_->GetDocumentation(MEMBERID_NIL, &name, nullptr, &context, &help), S_OK);
    EXPECT_EQ(std::u16string(name), u"MeterLib");
    EXPECT_EQ(std::u16string(help), u"Meter.chm");
    EXPECT_EQ(context, 1u);
    SysFreeString(name);
    SysFreeString(help);
    EXPECT_EQ(library_->GetDocumentation(0, &name, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
}

}  // namespace
