/*
 * Loads the driver's shared library, calls its exported install and registration functions and
 * reads back the library path they store in the registry.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/interfaces/guids.h"
#include "platform/com/hresult.h"
#include "platform/registry/registry_fixture.h"

namespace {

using InstallFunction = HRESULT (*)(BOOL, const OLECHAR*);
using ServerFunction = HRESULT (*)();

const std::string kServerKey = "Software\\Classes\\CLSID\\" + GuidToString(CLSID_QUORDmm) + "\\InprocServer32";

// The driver's shared library, loaded for one test.
class LoadedModuleTest : public RegistryTest {
protected:
    void SetUp() override {
        // RTLD_NOW resolves the library's functions at once, so a missing one fails here and not
        // in a later call.
        module_ = dlopen(QUOR_DRIVER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module_, nullptr) << dlerror();
        install_ = reinterpret_cast<InstallFunction>(dlsym(module_, "DllInstall"));
        register_ = reinterpret_cast<ServerFunction>(dlsym(module_, "DllRegisterServer"));
        ASSERT_NE(install_, nullptr);
        ASSERT_NE(register_, nullptr);
    }
    void TearDown() override { dlclose(module_); }

    static std::string Registered(HKEY root) { return Text(root, kServerKey.c_str(), nullptr); }

    // Resolved to an absolute path without links, the form expected in the registry.
    const std::string path_ = std::filesystem::canonical(QUOR_DRIVER_LIBRARY).string();
    void* module_ = nullptr;
    InstallFunction install_ = nullptr;
    ServerFunction register_ = nullptr;
};

// The per-user switch stays on once set, so the machine-wide cases come first.
TEST_F(LoadedModuleTest, InstallRegistersMachineWideUntilTheCommandLineIsUser) {
    // "users" only begins like the switch, so it still registers machine-wide; "USER" below
    // matches, as case is ignored.
    ASSERT_EQ(install_(1, u"users"), S_OK);
    EXPECT_EQ(Registered(HKEY_LOCAL_MACHINE), path_);
    ASSERT_EQ(install_(0, nullptr), S_OK);
    // Error 2 is the system's code for not found: the entry is gone.
    EXPECT_EQ(Registered(HKEY_LOCAL_MACHINE), "<error 2>");

    ASSERT_EQ(install_(1, u"USER"), S_OK);
    EXPECT_EQ(Registered(HKEY_CURRENT_USER), path_);
    EXPECT_EQ(Registered(HKEY_LOCAL_MACHINE), "<error 2>");
    ASSERT_EQ(install_(0, nullptr), S_OK);
    EXPECT_EQ(Registered(HKEY_CURRENT_USER), "<error 2>");
    // Takes no command line, so it lands under the current user only through the switch set above.
    ASSERT_EQ(register_(), S_OK);
    EXPECT_EQ(Registered(HKEY_CURRENT_USER), path_);
}

}  // namespace
