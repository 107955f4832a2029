/*
 * Checks what registering and unregistering the driver leaves in the registry, once for the
 * machine scope and once for the user scope. A table of expected values is compared with the root
 * that was written and with the other root, which must stay empty. Further tests put keys of other
 * owners or stale keys in place first, then register and unregister around them. A separate test
 * covers how the help folder is cut from a help file path.
 */
#include "driver/module/registration.h"

#include <gtest/gtest.h>

#include "driver/interfaces/guids.h"
#include "platform/registry/registry_fixture.h"

namespace {

// The expected keys and texts are built from the same GUID constants the driver uses, in registry
// form.
const std::string kClsid = GuidToString(CLSID_QUORDmm);
const std::string kAppId = GuidToString(APPID_QUORDmm);
const std::string kLibid = GuidToString(LIBID_QUORDmmLib);
constexpr const char* kModule = "/opt/quordmm/libQUORDmm.so";

// One registry value: its key relative to the classes root, its name and the text it must hold.
struct ExpectedValue {
    std::string key;
    const char* name;  // null: the default value
    std::string text;
};

// Everything registration writes, below the classes root of its scope.
std::vector<ExpectedValue> Written() {
    const std::string clsidKey = "CLSID\\" + kClsid;
    return {
        {"AppID\\" + kAppId, nullptr, "QUORDmmLib"},
        {"AppID\\QUORDmm.dll", "AppID", kAppId},
        {"QUORDmm.QUORDmm.1", nullptr, "QUORDmm Class"},
        {"QUORDmm.QUORDmm.1\\CLSID", nullptr, kClsid},
        {"QUORDmm.QUORDmm", nullptr, "QUORDmm Class"},
        {"QUORDmm.QUORDmm\\CLSID", nullptr, kClsid},
        {"QUORDmm.QUORDmm\\CurVer", nullptr, "QUORDmm.QUORDmm.1"},
        {clsidKey, nullptr, "QUORDmm Class"},
        {clsidKey, "AppID", kAppId},
        {clsidKey + "\\ProgID", nullptr, "QUORDmm.QUORDmm.1"},
        {clsidKey + "\\VersionIndependentProgID", nullptr, "QUORDmm.QUORDmm"},
        {clsidKey + "\\InprocServer32", nullptr, kModule},
        {clsidKey + "\\InprocServer32", "ThreadingModel", "Both"},
        {clsidKey + "\\TypeLib", nullptr, kLibid},
        {"TypeLib\\" + kLibid + "\\3.13", nullptr, "QUORDmmLib"},
        {"TypeLib\\" + kLibid + "\\3.13\\0\\win64", nullptr, kModule},
        {"TypeLib\\" + kLibid + "\\3.13\\HELPDIR", nullptr, ""},
    };
}

// A scope with the root it writes to and the one it must leave alone.
struct ScopeCase {
    const char* name;
    RegistrationScope scope;
    HKEY written;
    HKEY untouched;
};

const ScopeCase kScopes[] = {
    {"Machine", RegistrationScope::kMachine, HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER},
    {"User", RegistrationScope::kUser, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE},
};

class RegistrationTest : public RegistryTest, public testing::WithParamInterface<ScopeCase> {
protected:
    // Both roots keep their classes under the same path, so one prefix serves both scopes.
    static std::string Classes(const std::string& key) { return "Software\\Classes\\" + key; }
};

TEST_P(RegistrationTest, WritesEveryKeyOfTheScriptsAndTheTypeLibraryInItsScopeAlone) {
    ASSERT_EQ(RegisterServer(GetParam().scope, kModule), S_OK);
    for (const ExpectedValue& value : Written()) {
        EXPECT_EQ(Text(GetParam().written, Classes(value.key).c_str(), value.name), value.text) << value.key;
        // Text gives a failed read as its error number, and 2 is ERROR_FILE_NOT_FOUND.
        EXPECT_EQ(Text(GetParam().untouched, Classes(value.key).c_str(), value.name), "<error 2>") << value.key;
    }
}

TEST_P(RegistrationTest, UnregistrationRemovesAllButTheSharedKeysAndWhatOthersKeepThere) {
    const HKEY root = GetParam().written;
    // Two foreign entries are set up before registration: a sibling of the class key, and a subkey
    // inside a key that registration itself writes.
    ASSERT_EQ(Write(root, Classes("CLSID\\{00000000-0000-0000-0000-0000000000AA}").c_str(), nullptr, "other"),
              ERROR_SUCCESS);
    ASSERT_EQ(Write(root, Classes("QUORDmm.QUORDmm\\Extra").c_str(), nullptr, "foreign"), ERROR_SUCCESS);
    ASSERT_EQ(RegisterServer(GetParam().scope, kModule), S_OK);
    ASSERT_EQ(UnregisterServer(GetParam().scope), S_OK);

    for (const std::string& gone :
         std::vector<std::string>{"AppID\\QUORDmm.dll", "QUORDmm.QUORDmm.1", "TypeLib\\" + kLibid}) {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyEx(root, Classes(gone).c_str(), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND) << gone;
    }
    // The driver's own class key goes, while its neighbour under the shared CLSID key keeps its
    // text.
    EXPECT_EQ(Text(root, Classes("CLSID\\" + kClsid).c_str(), nullptr), "<error 2>");
    EXPECT_EQ(Text(root, Classes("CLSID\\{00000000-0000-0000-0000-0000000000AA}").c_str(), nullptr), "other");
    EXPECT_EQ(Text(root, Classes("QUORDmm.QUORDmm\\Extra").c_str(), nullptr), "foreign");
    // The key holding the foreign subkey stays, still with the default value that registration
    // gave it.
    EXPECT_EQ(Text(root, Classes("QUORDmm.QUORDmm").c_str(), nullptr), "QUORDmm Class");
    HKEY shared = nullptr;
    // AppID is shared with other servers, so only the entry below it may go, not the key itself.
    ASSERT_EQ(RegOpenKeyEx(root, Classes("AppID").c_str(), 0, KEY_READ, &shared), ERROR_SUCCESS);
    RegCloseKey(shared);

    // What is gone already is no failure.
    EXPECT_EQ(UnregisterServer(GetParam().scope), S_OK);
}

TEST_P(RegistrationTest, TheClassKeyIsClearedBeforeItIsWritten) {
    const std::string stale = Classes("CLSID\\" + kClsid + "\\LocalServer32");
    // A subkey that registration does not write, so it can only vanish if the whole class key is
    // cleared first.
    ASSERT_EQ(Write(GetParam().written, stale.c_str(), nullptr, "/old/server"), ERROR_SUCCESS);
    ASSERT_EQ(RegisterServer(GetParam().scope, kModule), S_OK);
    EXPECT_EQ(Text(GetParam().written, stale.c_str(), nullptr), "<error 2>");
}

// Cases are named after their scope, so a failure reads Machine or User instead of an index.
INSTANTIATE_TEST_SUITE_P(Scopes, RegistrationTest, testing::ValuesIn(kScopes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HelpFolderTest, IsThePartUpToTheLastSeparator) {
    // Without a separator there is no folder at all, which differs from an empty one.
    EXPECT_EQ(detail::HelpFolder("QUORDmm.chm"), std::nullopt);
    EXPECT_EQ(detail::HelpFolder("C:\\help\\QUORDmm.chm"), "C:\\help\\");
    EXPECT_EQ(detail::HelpFolder("/usr/share/doc/q.chm"), "/usr/share/doc/");
    // The colon after a drive letter counts as a separator too, and the separator stays in the
    // result.
    EXPECT_EQ(detail::HelpFolder("C:q.chm"), "C:");
    // Up to its separator this folder has 301 characters, and the result is cut to 259.
    EXPECT_EQ(detail::HelpFolder(std::string(300, 'a') + "/q.chm")->size(), 259u);
}

}  // namespace
