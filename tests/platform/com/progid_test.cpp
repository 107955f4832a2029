/*
 * Checks how ProgIDFromCLSID finds a class's ProgID in the registry, whose entry wins when both
 * the user and the machine have one, and which failure it reports. The tests write default values
 * with Write and read through ProgId, which folds the text or the failure into one string, so a
 * single comparison covers both outcomes.
 */
#include "platform/com/progid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/com/hresult.h"
#include "platform/com/task_memory.h"
#include "platform/registry/registry.h"
#include "support/temp_system_root.h"

namespace {

constexpr CLSID kClass = MakeGuid("3AA8B6D9-7ACC-4401-8775-35456A688D56");

class ProgIdTest : public ::testing::Test {
protected:
    // ASSERT_EQ returns from Write alone when it fails, so the calling test still goes on.
    static void Write(HKEY root, const std::string& subKey, const std::string& text) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                                 nullptr),
                  ERROR_SUCCESS);
        // A null value name sets the key's default value, and the size counts the terminating
        // zero, as REG_SZ data does.
        ASSERT_EQ(RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>(text.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // The ProgID, or the failure's HRESULT as text.
    static std::u16string ProgId() {
        // Starts as a non-null pointer, its own address, so that the null check below proves a
        // failing call cleared it.
        LPOLESTR progId = reinterpret_cast<LPOLESTR>(&progId);
        const HRESULT hr = ProgIDFromCLSID(kClass, &progId);
        if (FAILED(hr)) {
            EXPECT_EQ(progId, nullptr);
            if (hr == REGDB_E_CLASSNOTREG) return u"failed CLASSNOTREG";
            return hr == REGDB_E_READREGDB ? u"failed READREGDB" : u"failed other";
        }
        std::u16string text(progId);
        // The string belongs to the caller and comes from the COM task allocator, so it is freed
        // there once copied.
        CoTaskMemFree(progId);
        return text;
    }

    const std::string classKey_ = "CLSID\\{3AA8B6D9-7ACC-4401-8775-35456A688D56}";
    TempSystemRoot root_;
};

TEST_F(ProgIdTest, ReadsTheRegisteredProgId) {
    EXPECT_EQ(ProgId(), u"failed CLASSNOTREG");
    Write(HKEY_CLASSES_ROOT, classKey_, "QUORDmm Class");
    EXPECT_EQ(ProgId(), u"failed CLASSNOTREG");  // class without a ProgID
    Write(HKEY_CLASSES_ROOT, classKey_ + "\\ProgID", "QUORDmm.QUORDmm.1");
    EXPECT_EQ(ProgId(), u"QUORDmm.QUORDmm.1");
}

TEST_F(ProgIdTest, PerUserRegistrationComesFirst) {
    Write(HKEY_CLASSES_ROOT, classKey_ + "\\ProgID", "Machine.1");
    Write(HKEY_CURRENT_USER, "Software\\Classes\\" + classKey_ + "\\ProgID", "User.1");
    EXPECT_EQ(ProgId(), u"User.1");
}

TEST_F(ProgIdTest, UnreadableRegistryIsNotAMissingClass) {
    // Broken JSON in the machine hive makes the read itself fail. That must stay distinct from
    // CLASSNOTREG, which tells a caller that the class is absent.
    std::filesystem::create_directories(root_.path() / "registry");
    std::ofstream(root_.path() / "registry" / "HKEY_LOCAL_MACHINE.json") << "{ not json";
    EXPECT_EQ(ProgId(), u"failed READREGDB");
    EXPECT_EQ(ProgIDFromCLSID(kClass, nullptr), E_POINTER);
}

}  // namespace
