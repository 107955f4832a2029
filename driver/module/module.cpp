/*
 * Builds the driver's module object while the library loads and carries out the in-process server
 * exports on it. The constructor makes the class and its type library known to the process, and
 * DllGetClassObject later answers from the object map it filled. Registration finds the library's
 * own path and writes it under the scope that the per-user switch selects; unregistration needs
 * the scope alone. DllInstall sets that switch before it calls either of them.
 */
#include "driver/module/module.h"

#include <strings.h>

#include <array>
#include <new>

#include "driver/module/exports.h"
#include "driver/module/registration.h"
#include "driver/module/type_library.h"
#include "driver/quordmm/quordmm.h"
#include "platform/atl/module.h"
#include "platform/com/activation.h"
#include "platform/com/hresult_error.h"
#include "platform/com/text_conversion.h"
#include "platform/com/typelib.h"
#include "platform/libloader/module_file_name.h"

namespace {

constexpr const char* kPerUserCommandLine = "user";
constexpr std::size_t kMaxModulePath = 4096;

// Made when the library loads and never destroyed: a session opened or closed in the process's last moments (an
// atexit handler, a static destructor) still finds the class creatable. It lives in the library's own storage,
// whose address names the library's file.
alignas(CQUORDmmModule) unsigned char gModuleStorage[sizeof(CQUORDmmModule)];
CQUORDmmModule& gModule = *new (gModuleStorage) CQUORDmmModule();

// The file this library was loaded from.
HRESULT ModulePath(std::string& path) {
    std::array<char, kMaxModulePath> buffer{};
    const DWORD length =
        GetModuleFileName(reinterpret_cast<HMODULE>(&gModule), buffer.data(), static_cast<DWORD>(buffer.size()));
    // A result equal to the buffer size means the path was cut, so a path of 4096 characters or
    // more fails instead of being registered short.
    if (length == 0 || length == buffer.size()) return E_UNEXPECTED;
    path.assign(buffer.data(), length);
    return S_OK;
}

RegistrationScope Scope() {
    return gModule.IsPerUser() ? RegistrationScope::kUser : RegistrationScope::kMachine;
}

}  // namespace

CQUORDmmModule::CQUORDmmModule() : objectMap_{{ObjectEntry<QUORDmm>()}} {
    const TypeLibraryDescription& library = QUORDmmTypeLibrary();
    // The && stops at the first failure: the type library is registered only once the class is.
    initialized_ = SUCCEEDED(CoRegisterInprocClass(CLSID_QUORDmm, &DllGetClassObject)) &&
                   SUCCEEDED(CoRegisterTypeLibrary(library));
    // The result is left out of initialized_, so the module still makes objects without the table.
    CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER, IID_IGlobalInterfaceTable,
                     reinterpret_cast<void**>(&globalInterfaceTable_));
}

CQUORDmmModule& QUORDmmModule() {
    return gModule;
}

extern "C" {

HRESULT DllCanUnloadNow() {
    return AtlModule().GetLockCount() == 0 ? S_OK : S_FALSE;
}

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!gModule.IsInitialized()) return E_UNEXPECTED;
    const HRESULT hr = CallAtComBoundary([&] { return AtlGetClassObject(gModule.ObjectMap(), clsid, iid, object); });
    // Success with no object means the map has no entry for clsid.
    return SUCCEEDED(hr) && *object == nullptr ? CLASS_E_CLASSNOTAVAILABLE : hr;
}

HRESULT DllRegisterServer() {
    return CallAtComBoundary([] {
        std::string path;
        const HRESULT hr = ModulePath(path);
        return FAILED(hr) ? hr : RegisterServer(Scope(), path);
    });
}

HRESULT DllUnregisterServer() {
    return CallAtComBoundary([] { return UnregisterServer(Scope()); });
}

HRESULT DllInstall(BOOL install, const OLECHAR* commandLine) {
    return CallAtComBoundary([&] {
        // The switch is set before the branch below, so install and uninstall both work in the
        // user's scope.
        if (commandLine != nullptr && strcasecmp(Utf8FromUtf16(commandLine).c_str(), kPerUserCommandLine) == 0) {
            gModule.SetPerUser();
        }
        if (install == 0) return DllUnregisterServer();
        const HRESULT hr = DllRegisterServer();
        // The undo's own result is dropped; the caller gets the failure that caused it.
        if (FAILED(hr)) DllUnregisterServer();
        return hr;
    });
}

}  // extern "C"
