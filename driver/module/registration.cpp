/*
 * Writes and deletes the driver's registry entries by walking the script tables. A row's key is
 * expanded with the GUID texts and placed under the root that the scope selects; ApplyScript walks
 * a script forwards and RemoveScript backwards. The type library goes through the platform's own
 * registration calls instead. Each step reports an HRESULT, and the first failure stops the
 * sequence with the earlier writes left in place, so a caller that wants them undone must call
 * UnregisterServer.
 */
#include "driver/module/registration.h"

#include <algorithm>
#include <new>
#include <set>
#include <vector>

#include "driver/interfaces/guids.h"
#include "driver/module/type_library.h"
#include "platform/com/text_conversion.h"
#include "platform/registry/registry.h"

namespace {

// Ends in a backslash because KeyPath joins the key directly to it.
constexpr std::string_view kUserClassesPrefix = "Software\\Classes\\";
constexpr std::size_t kMaxHelpFolderLength = 259;

struct Replacement {
    std::string_view name;
    std::string value;
};

HKEY RootOf(RegistrationScope scope) {
    return scope == RegistrationScope::kUser ? HKEY_CURRENT_USER : HKEY_CLASSES_ROOT;
}

// `text` with each %NAME% of a replacement replaced by its value; other text stays as it is.
std::string Expand(std::string_view text, std::span<const Replacement> replacements) {
    // For "AppID\%APPID%" start is 6 and end is 12: "AppID\" and the GUID text are appended and 13
    // characters dropped. Inserted values are not scanned again, so a module path that holds a
    // percent sign is kept as it is.
    std::string result;
    while (!text.empty()) {
        const std::size_t start = text.find('%');
        const std::size_t end = start == std::string_view::npos ? start : text.find('%', start + 1);
        // A percent sign without a partner ends the loop, and the rest is copied unchanged below.
        if (end == std::string_view::npos) break;
        const std::string_view name = text.substr(start + 1, end - start - 1);
        const auto found = std::find_if(replacements.begin(), replacements.end(),
                                        [name](const Replacement& replacement) { return replacement.name == name; });
        result.append(text.substr(0, start));
        // An unknown name is copied with both its percent signs.
        result.append(found != replacements.end() ? found->value : std::string(text.substr(start, end - start + 1)));
        text.remove_prefix(end + 1);
    }
    result.append(text);
    return result;
}

std::vector<Replacement> Replacements(const std::string& modulePath) {
    return {{"APPID", GuidToString(APPID_QUORDmm)},
            {"CLSID", GuidToString(CLSID_QUORDmm)},
            {"LIBID", GuidToString(LIBID_QUORDmmLib)},
            {"MODULE", modulePath}};
}

// The key below the scope's classes root, with the replacements made.
std::string KeyPath(RegistrationScope scope, std::string_view key, std::span<const Replacement> replacements) {
    const std::string expanded = Expand(key, replacements);
    return scope == RegistrationScope::kUser ? std::string(kUserClassesPrefix) + expanded : expanded;
}

// Wraps a Win32 code as a failure HRESULT: access denied, 5, becomes 0x80070005.
HRESULT FromStatus(LSTATUS status) {
    return HRESULT_FROM_WIN32(static_cast<uint32_t>(status));
}

// Only running out of memory is turned into a result here; other exceptions pass on to the caller.
HRESULT Guarded(auto&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace

namespace detail {

HRESULT ApplyScript(RegistrationScope scope, std::span<const RegistrationRow> script, const std::string& modulePath) {
    return Guarded([&] {
        const std::vector<Replacement> replacements = Replacements(modulePath);
        const HKEY root = RootOf(scope);
        std::set<std::string> cleared;
        for (const RegistrationRow& row : script) {
            const std::string key = KeyPath(scope, row.key, replacements);
            LSTATUS status = ERROR_SUCCESS;
            // insert reports true just for the first row of a key. CLSID\%CLSID% has two such
            // rows, and clearing it again at the second would delete the default value the first
            // had stored.
            if (row.removal == KeyRemoval::kClearedFirst && cleared.insert(key).second) {
                status = RegDeleteTree(root, key.c_str());
                if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return FromStatus(status);
            }
            if (row.value.empty()) {
                // The key alone: made when missing, nothing stored in it.
                HKEY made = nullptr;
                status = RegCreateKeyEx(root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                                        &made, nullptr);
                if (status == ERROR_SUCCESS) RegCloseKey(made);
            } else {
                const std::string name(row.valueName);
                const std::string value = Expand(row.value, replacements);
                // The size counts the terminating null, as REG_SZ data needs.
                status = RegSetKeyValue(root, key.c_str(), name.c_str(), REG_SZ, value.c_str(),
                                        static_cast<DWORD>(value.size() + 1));
            }
            if (status != ERROR_SUCCESS) return FromStatus(status);
        }
        return S_OK;
    });
}

HRESULT RemoveScript(RegistrationScope scope, std::span<const RegistrationRow> script) {
    return Guarded([&] {
        // No module path is needed: %MODULE% occurs only in values, and removal reads only keys.
        const std::vector<Replacement> replacements = Replacements({});
        const HKEY root = RootOf(scope);
        // Deepest keys come last in a script, so they go first.
        for (auto row = script.rbegin(); row != script.rend(); ++row) {
            if (row->removal == KeyRemoval::kNeverRemoved) continue;
            const std::string key = KeyPath(scope, row->key, replacements);
            // Two rows can name one key, as for InprocServer32; the second deletion then finds
            // nothing, which counts as success.
            const LSTATUS status = row->removal == KeyRemoval::kClearedFirst ? RegDeleteTree(root, key.c_str())
                                                                             : RegDeleteKey(root, key.c_str());
            // Gone already, or kept by keys of others below it.
            if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND && status != ERROR_ACCESS_DENIED) {
                return FromStatus(status);
            }
        }
        return S_OK;
    });
}

std::optional<std::string> HelpFolder(std::string_view helpFile) {
    const std::size_t separator = helpFile.find_last_of("\\/:");
    // The library's help file, QUORDmm.chm, has no separator and gives no folder; "C:\help\a.chm"
    // would give "C:\help\".
    if (separator == std::string_view::npos) return std::nullopt;
    return std::string(helpFile.substr(0, std::min(separator + 1, kMaxHelpFolderLength)));
}

}  // namespace detail

namespace {

HRESULT RegisterTypeLibrary(RegistrationScope scope, const std::string& modulePath) {
    return Guarded([&] {
        ITypeLib* library = nullptr;
        HRESULT hr = CreateTypeLib(QUORDmmTypeLibrary(), &library);
        if (FAILED(hr)) return hr;
        const std::optional<std::string> folder = detail::HelpFolder(QUORDmmTypeLibrary().helpFile);
        const std::u16string path = Utf16FromUtf8(modulePath);
        const std::u16string helpDir = folder ? Utf16FromUtf8(*folder) : std::u16string();
        const OLECHAR* help = folder ? helpDir.c_str() : nullptr;
        hr = scope == RegistrationScope::kUser ? RegisterTypeLibForUser(library, path.c_str(), help)
                                               : RegisterTypeLib(library, path.c_str(), help);
        // CreateTypeLib handed over a reference, which is released whether or not registration
        // succeeded.
        library->Release();
        return hr;
    });
}

HRESULT UnregisterTypeLibrary(RegistrationScope scope) {
    const TypeLibraryDescription& library = QUORDmmTypeLibrary();
    return scope == RegistrationScope::kUser
               ? UnRegisterTypeLibForUser(library.libid, library.majorVersion, library.minorVersion, library.lcid,
                                          SYS_WIN64)
               : UnRegisterTypeLib(library.libid, library.majorVersion, library.minorVersion, library.lcid, SYS_WIN64);
}

}  // namespace

HRESULT RegisterServer(RegistrationScope scope, const std::string& modulePath) {
    HRESULT hr = detail::ApplyScript(scope, kAppIdScript, modulePath);
    if (SUCCEEDED(hr)) hr = detail::ApplyScript(scope, kClassScript, modulePath);
    if (SUCCEEDED(hr)) hr = RegisterTypeLibrary(scope, modulePath);
    return hr;
}

HRESULT UnregisterServer(RegistrationScope scope) {
    // The AppID goes last because a value of the class key refers to it; a failure before then
    // leaves it in place.
    HRESULT hr = detail::RemoveScript(scope, kClassScript);
    if (SUCCEEDED(hr)) hr = UnregisterTypeLibrary(scope);
    if (SUCCEEDED(hr)) hr = detail::RemoveScript(scope, kAppIdScript);
    return hr;
}
