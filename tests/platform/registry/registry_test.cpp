/*
 * Tests the registry calls as their callers see them: values and their types, names and paths, the
 * merged classes view, deletion and handles. Each test starts with an empty registry from the
 * fixture, fills it mostly through Write, and checks status codes directly or values through Read
 * and Text. Text turns a failed read into "<error N>", so a missing value can be compared like any
 * other text. Handles are opened by hand where the test is about the handle itself or about a call
 * the helpers do not make.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/registry/registry_fixture.h"

namespace {

using ValuesTest = RegistryTest;

TEST_F(ValuesTest, KeepsTextBytesAndTypeAsWritten) {
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "SOFTWARE\\IVI", "IviStandardRootDir", "C:\\Ivi"), ERROR_SUCCESS);
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "SOFTWARE\\IVI", "Expand", "%ROOT%\\bin", REG_EXPAND_SZ), ERROR_SUCCESS);

    std::string bytes;
    DWORD type = 0;
    ASSERT_EQ(Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\IVI", "IviStandardRootDir", bytes, &type), ERROR_SUCCESS);
    // Six characters and the zero that Write adds make 7 bytes. The explicit length is needed, as
    // a string built from the literal alone would end before the zero.
    EXPECT_EQ(bytes, std::string("C:\\Ivi", 7));  // terminating zero kept
    EXPECT_EQ(type, REG_SZ);
    ASSERT_EQ(Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\IVI", "Expand", bytes, &type), ERROR_SUCCESS);
    // Ten characters and the zero make 11 bytes; the type is kept for the reader, who does any
    // expanding.
    EXPECT_EQ(bytes, std::string("%ROOT%\\bin", 11));  // never expanded
    EXPECT_EQ(type, REG_EXPAND_SZ);
}

TEST_F(ValuesTest, ValueWithoutTerminatingZeroStaysWithout) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "A", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    // Write would add a zero, so the value is set directly with a length of 3, which leaves out
    // the literal's own.
    ASSERT_EQ(RegSetValueEx(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3), ERROR_SUCCESS);
    RegCloseKey(key);
    std::string bytes;
    ASSERT_EQ(Read(HKEY_CURRENT_USER, "A", "v", bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, "abc");
}

TEST_F(ValuesTest, BufferSizesFollowTheCallersProtocol) {
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "K", "v", "hello"), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "K", 0, KEY_READ, &key), ERROR_SUCCESS);

    std::array<BYTE, 16> buffer{};
    // The value takes 6 bytes, "hello" and its zero. With room for 3 the call fails but puts 6
    // into size, and the next call passes that same size and succeeds.
    DWORD size = 3;
    EXPECT_EQ(RegQueryValueEx(key, "v", nullptr, nullptr, buffer.data(), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(buffer[0], 0) << "a buffer too small is left alone";
    EXPECT_EQ(RegQueryValueEx(key, "v", nullptr, nullptr, buffer.data(), &size), ERROR_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data()), "hello");
    // A buffer whose length is not given is refused, while leaving out both buffer and size is a
    // valid way to ask for the type or for mere existence.
    EXPECT_EQ(RegQueryValueEx(key, "v", nullptr, nullptr, buffer.data(), nullptr), ERROR_INVALID_PARAMETER);
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueEx(key, "v", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(RegQueryValueEx(key, "missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(ValuesTest, NullAndEmptyNameAreTheDefaultValue) {
    // Each spelling is written once and read through the other, which shows that both reach one
    // value and that the second write replaces the first.
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "K", nullptr, "default"), ERROR_SUCCESS);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "K", ""), "default");
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "K", "", "again"), ERROR_SUCCESS);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "K", nullptr), "again");
}

TEST_F(ValuesTest, RefusesWhatItDoesNotKeep) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "K", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    constexpr DWORD kDword = 4;
    const BYTE data[4] = {};
    // Only text types are stored; another type is refused even with well-formed data.
    EXPECT_EQ(RegSetValueEx(key, "n", 0, kDword, data, sizeof data), ERROR_INVALID_PARAMETER);
    // Null data is an error only when the length claims bytes: length 1 is refused, length 0
    // stores an empty value.
    EXPECT_EQ(RegSetValueEx(key, "n", 0, REG_SZ, nullptr, 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueEx(key, "n", 0, REG_SZ, nullptr, 0), ERROR_SUCCESS) << "empty value";
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(ValuesTest, DeleteValueRemovesOnlyThatValue) {
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "K", "a", "1"), ERROR_SUCCESS);
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "K", "b", "2"), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "K", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // "A" removes the value written as "a", since names match in any case. The second delete then
    // finds nothing, although the key is still there.
    EXPECT_EQ(RegDeleteValue(key, "A"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "a"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // 2 is the number of ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "K", "a"), "<error 2>");
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "K", "b"), "2");
}

using NamesTest = RegistryTest;

TEST_F(NamesTest, MatchWithoutRegardToCaseAndKeepTheirFirstSpelling) {
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "Software\\IVI", "IviStandardRootDir", "one"), ERROR_SUCCESS);
    // Differs from the first write only in case, so it must replace that value rather than add a
    // second key or value beside it.
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "SOFTWARE\\ivi", "IVISTANDARDROOTDIR", "two"), ERROR_SUCCESS);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "software\\Ivi", "ivistandardrootdir"), "two");

    // The disposition tells whether the create call found the key or made it: "SOFTWARE" is the
    // "Software" from above, "Other" is new.
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, nullptr, 0, KEY_READ, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Other", 0, nullptr, 0, KEY_READ, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);
}

// One path to open below the machine's root, where only A\B exists, and the status it must give.
struct PathCase {
    const char* name;
    const char* subKey;
    LSTATUS expected;
};

const PathCase kPathCases[] = {
    {"Exact", "A\\B", ERROR_SUCCESS},
    {"TrailingSeparator", "A\\B\\", ERROR_SUCCESS},
    {"Missing", "A\\C", ERROR_FILE_NOT_FOUND},
    {"LeadingSeparator", "\\A", ERROR_BAD_PATHNAME},
    {"EmptyName", "A\\\\B", ERROR_BAD_PATHNAME},
    {"TwoTrailingSeparators", "A\\B\\\\", ERROR_BAD_PATHNAME},
};

class KeyPathTest : public RegistryTest, public testing::WithParamInterface<PathCase> {};

TEST_P(KeyPathTest, OpenResolvesThePath) {
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "A\\B", "v", "x"), ERROR_SUCCESS);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, GetParam().subKey, 0, KEY_READ, &key), GetParam().expected);
    // The handle is set exactly when the open succeeds; on a failure it keeps the null it started
    // with.
    EXPECT_EQ(key != nullptr, GetParam().expected == ERROR_SUCCESS);
    if (key != nullptr) {
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    }
}

// The case's name replaces the index in the test's name, so a failure names the path that caused
// it.
INSTANTIATE_TEST_SUITE_P(Paths, KeyPathTest, testing::ValuesIn(kPathCases),
                         [](const testing::TestParamInfo<PathCase>& info) { return info.param.name; });

using ClassesRootTest = RegistryTest;

TEST_F(ClassesRootTest, ReadsTheUsersClassesFirstThenTheMachines) {
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "Software\\Classes\\P.1\\CLSID", nullptr, "{machine}"), ERROR_SUCCESS);
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "Software\\Classes\\P.1", nullptr, "Machine Class"), ERROR_SUCCESS);
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "P.1\\CLSID", nullptr), "{machine}");

    // The different case does not matter: the user's key still covers the machine's P.1\CLSID.
    ASSERT_EQ(Write(HKEY_CURRENT_USER, "Software\\Classes\\p.1\\clsid", nullptr, "{user}"), ERROR_SUCCESS);
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "P.1\\CLSID", nullptr), "{user}");
    // The views are merged value by value, not key by key. The write above also made the user's
    // key p.1, but without a default value, so the read goes on to the machine's.
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "P.1", nullptr), "Machine Class") << "a value the user lacks";
}

TEST_F(ClassesRootTest, WritesAndDeletesGoToTheMachinesClasses) {
    ASSERT_EQ(Write(HKEY_CLASSES_ROOT, "CLSID\\{x}\\ProgID", nullptr, "P.1"), ERROR_SUCCESS);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\CLSID\\{x}\\ProgID", nullptr), "P.1");
    HKEY key = nullptr;
    // The write must leave no copy in the user's classes, where it would hide later changes to the
    // machine's.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Classes\\CLSID", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

    // A key only the user has: changing it through the merged view makes the machine's copy.
    ASSERT_EQ(Write(HKEY_CURRENT_USER, "Software\\Classes\\U", "a", "user"), ERROR_SUCCESS);
    // The open succeeds through the user's key alone; the machine has no U until the value is set
    // below.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "U", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    const char text[] = "machine";
    ASSERT_EQ(RegSetValueEx(key, "b", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
    // Reading "a" through this handle would find the user's value, but a delete looks only at the
    // machine's key, which holds just "b".
    EXPECT_EQ(RegDeleteValue(key, "a"), ERROR_FILE_NOT_FOUND) << "the user's value is not the machine's";
    RegCloseKey(key);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "Software\\Classes\\U", "b"), "machine");

    EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "CLSID\\{x}"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Classes\\CLSID\\{x}", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(ClassesRootTest, EmptyRegistryHasAnOpenableRootAndNoClasses) {
    HKEY key = nullptr;
    // A missing class is an ordinary "not found", even though no hive file exists yet.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID\\{x}\\ProgID", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // A null subkey opens the view's root itself, which must work before anything has created
    // Software\Classes.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, nullptr, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

using DeleteKeyTest = RegistryTest;

TEST_F(DeleteKeyTest, PlainDeleteRefusesAKeyWithSubkeysTreeDeleteTakesAll) {
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "Root\\Mid\\Leaf", "v", "x"), ERROR_SUCCESS);
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "Root", "keep", "y"), ERROR_SUCCESS);

    // Mid still has the subkey Leaf. Leaf itself can go in the next line although it holds a
    // value: only subkeys stand in the way of a plain delete.
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "root\\mid"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "Root\\Mid\\LEAF"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "Root\\Mid\\Leaf"), ERROR_FILE_NOT_FOUND);
    // Builds Leaf again with a key below it, so that the tree delete has more than one level to
    // remove.
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "Root\\Mid\\Leaf\\Deeper", "v", "x"), ERROR_SUCCESS);
    // With a subkey named, the tree delete removes that key as well as what is below it, so
    // repeating it finds nothing. The value in Root, one level up, must survive.
    EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "ROOT\\mid"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "Root\\Mid"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "Root", "keep"), "y");
}

TEST_F(DeleteKeyTest, TreeDeleteWithoutSubkeyEmptiesTheKeyItself) {
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "Root\\Sub", "v", "x"), ERROR_SUCCESS);
    ASSERT_EQ(Write(HKEY_LOCAL_MACHINE, "Root", "v", "y"), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Root", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // Without a subkey the call removes the values and subkeys of the handle's key but keeps the
    // key, which the last open below confirms.
    EXPECT_EQ(RegDeleteTree(key, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "Root", "v"), "<error 2>");
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Root\\Sub", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Root", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(DeleteKeyTest, RootsCannotBeDeleted) {
    // An empty subkey means the key of the handle, here a root, and is denied. Null is a bad
    // parameter for RegDeleteKey, but for RegDeleteTree it asks to empty the key, so null is not
    // tried there.
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, ""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, ""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(DeleteKeyTest, HandleOfADeletedKeyReportsIt) {
    ASSERT_EQ(Write(HKEY_CURRENT_USER, "Gone\\Sub", "v", "x"), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Gone", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // The key is deleted by its path from the root while the handle stays open, so the handle
    // learns of it only when it is next used.
    ASSERT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "Gone"), ERROR_SUCCESS);

    DWORD size = 0;
    HKEY sub = nullptr;
    const BYTE data[] = "x";
    // The handle is still a valid one, hence ERROR_KEY_DELETED and not ERROR_INVALID_HANDLE.
    // Neither setting a value nor creating a subkey through it may bring the key back.
    EXPECT_EQ(RegQueryValueEx(key, "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegSetValueEx(key, "v", 0, REG_SZ, data, sizeof data), ERROR_KEY_DELETED);
    EXPECT_EQ(RegOpenKeyEx(key, "Sub", 0, KEY_READ, &sub), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCreateKeyEx(key, "Sub", 0, nullptr, 0, KEY_WRITE, nullptr, &sub, nullptr), ERROR_KEY_DELETED);
    // A lookup by path knows nothing of the old handle and reports the key as simply missing.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Gone", 0, KEY_READ, &sub), ERROR_FILE_NOT_FOUND);
    // A handle must still be closed after its key is gone, and closing it succeeds.
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

using HandleTest = RegistryTest;

TEST_F(HandleTest, ClosedAndForeignHandlesAreRefused) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "K", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    DWORD size = 0;
    HKEY other = nullptr;
    // A second close is refused, and so is every other use of the closed handle, even an open with
    // a null subkey that would only ask for the same key again.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueEx(key, "v", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyEx(key, nullptr, 0, KEY_READ, &other), ERROR_INVALID_HANDLE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(RegDeleteValue(nullptr, "v"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS) << "closing a root does nothing";
    // The key exists, so the missing place for the result is the only reason to refuse.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "K", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(HandleTest, SubkeyHandlesResolveBelowTheirParent) {
    HKEY parent = nullptr;
    HKEY child = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "CLSID", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &parent, nullptr),
              ERROR_SUCCESS);
    // The path is resolved from the parent's handle, which is itself a key of the classes view, so
    // the new key is CLSID\{y}\ProgID there.
    ASSERT_EQ(RegCreateKeyEx(parent, "{y}\\ProgID", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
              ERROR_SUCCESS);
    const char text[] = "Q.1";
    ASSERT_EQ(RegSetValueEx(child, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
              ERROR_SUCCESS);
    RegCloseKey(child);
    // ProgID has to go first, because a plain delete of {y} is denied while it has a subkey.
    EXPECT_EQ(RegDeleteKey(parent, "{y}\\ProgID"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(parent, "{y}"), ERROR_SUCCESS);
    RegCloseKey(parent);
    // CLSID itself remains, but it was never given a default value, so the read ends with error 2.
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, "CLSID", nullptr), "<error 2>");
}

}  // namespace
