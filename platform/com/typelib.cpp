#include "platform/com/typelib.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/com/com_object_internal.h"
#include "platform/com/text_conversion.h"
#include "platform/registry/registry.h"

namespace {

constexpr const char* kUserClassesPrefix = "Software\\Classes\\";
// The subkeys of a registered version: the module of each locale and platform, and the help folder.
constexpr const char* kWin64Subkey = "win64";
constexpr const char* kHelpDirSubkey = "HELPDIR";

class CoclassInfo final : public detail::RefCountedObject<ITypeInfo> {
public:
    CoclassInfo(const CLSID& clsid, LCID lcid) : clsid_(clsid), lcid_(lcid) {}

    HRESULT GetTypeAttr(TYPEATTR** attributes) override {
        if (attributes == nullptr) return E_POINTER;
        *attributes = new (std::nothrow) TYPEATTR{clsid_, lcid_, TKIND_COCLASS};
        return *attributes != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    void ReleaseTypeAttr(TYPEATTR* attributes) override { delete attributes; }

private:
    CLSID clsid_;
    LCID lcid_;
};

// A new BSTR of `text` in `*out` when `out` is given; false when it cannot be made.
bool StoreText(BSTR* out, const char* text) {
    if (out == nullptr) return true;
    *out = nullptr;
    if (text == nullptr) return true;
    const std::u16string wide = Utf16FromUtf8(text);
    *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return *out != nullptr;
}

class TypeLib final : public detail::RefCountedObject<ITypeLib> {
public:
    explicit TypeLib(const TypeLibraryDescription& description) : description_(description) {}

    HRESULT GetLibAttr(TLIBATTR** attributes) override {
        if (attributes == nullptr) return E_POINTER;
        *attributes = new (std::nothrow) TLIBATTR{description_.libid,        description_.lcid,         SYS_WIN64,
                                                  description_.majorVersion, description_.minorVersion, 0};
        return *attributes != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    void ReleaseTLibAttr(TLIBATTR* attributes) override { delete attributes; }

    HRESULT GetDocumentation(MEMBERID index, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) override {
        if (index != MEMBERID_NIL) return TYPE_E_ELEMENTNOTFOUND;
        BSTR* outputs[] = {name, docString, helpFile};
        const char* texts[] = {description_.name, description_.helpString, description_.helpFile};
        for (std::size_t i = 0; i < std::size(outputs); ++i) {
            if (StoreText(outputs[i], texts[i])) continue;
            for (std::size_t made = 0; made < i; ++made) {
                if (outputs[made] != nullptr) SysFreeString(*outputs[made]);
            }
            return E_OUTOFMEMORY;
        }
        if (helpContext != nullptr) *helpContext = description_.helpContext;
        return S_OK;
    }

    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** typeInfo) override {
        if (typeInfo == nullptr) return E_POINTER;
        *typeInfo = nullptr;
        const auto& coclasses = description_.coclasses;
        const auto found = std::find_if(coclasses.begin(), coclasses.end(),
                                        [&guid](const TypeLibraryCoclass& coclass) { return coclass.clsid == guid; });
        if (found == coclasses.end()) return TYPE_E_ELEMENTNOTFOUND;
        *typeInfo = new (std::nothrow) CoclassInfo(found->clsid, description_.lcid);
        return *typeInfo != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    const TypeLibraryDescription& description_;
};

class KnownLibraries {
public:
    HRESULT Add(const TypeLibraryDescription& description) {
        std::lock_guard lock(mutex_);
        if (Find(description.libid) != nullptr) return E_INVALIDARG;
        libraries_.push_back(&description);
        return S_OK;
    }
    HRESULT Remove(REFGUID libid) {
        std::lock_guard lock(mutex_);
        const auto found =
            std::find_if(libraries_.begin(), libraries_.end(),
                         [&libid](const TypeLibraryDescription* known) { return known->libid == libid; });
        if (found == libraries_.end()) return E_INVALIDARG;
        libraries_.erase(found);
        return S_OK;
    }
    const TypeLibraryDescription* Lookup(REFGUID libid) {
        std::lock_guard lock(mutex_);
        return Find(libid);
    }

private:
    const TypeLibraryDescription* Find(REFGUID libid) const {
        for (const TypeLibraryDescription* known : libraries_) {
            if (known->libid == libid) return known;
        }
        return nullptr;
    }

    std::mutex mutex_;
    std::vector<const TypeLibraryDescription*> libraries_;
};

KnownLibraries& Known() {
    static KnownLibraries known;
    return known;
}

// Where a registration goes: the tree and the path of the classes below it.
struct ClassesRoot {
    HKEY key;
    const char* prefix;
};
constexpr ClassesRoot kMachine{HKEY_CLASSES_ROOT, ""};
constexpr ClassesRoot kUser{HKEY_CURRENT_USER, kUserClassesPrefix};

std::string LibraryKey(const ClassesRoot& root, REFGUID libid) {
    return std::string(root.prefix) + "TypeLib\\" + GuidToString(libid);
}

std::string VersionKey(const ClassesRoot& root, REFGUID libid, uint16_t major, uint16_t minor) {
    return LibraryKey(root, libid) + "\\" + std::to_string(major) + "." + std::to_string(minor);
}

LSTATUS SetDefaultText(const ClassesRoot& root, const std::string& key, const std::string& text) {
    return RegSetKeyValue(root.key, key.c_str(), nullptr, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

std::string Narrow(const OLECHAR* text) {
    return text != nullptr ? Utf8FromUtf16(text) : std::string();
}

HRESULT Register(const ClassesRoot& root, ITypeLib* library, const OLECHAR* fullPath, const OLECHAR* helpDir) {
    if (library == nullptr || fullPath == nullptr) return E_INVALIDARG;
    try {
        TLIBATTR* attributes = nullptr;
        HRESULT hr = library->GetLibAttr(&attributes);
        if (FAILED(hr)) return hr;
        const TLIBATTR copy = *attributes;
        library->ReleaseTLibAttr(attributes);
        BSTR name = nullptr;
        hr = library->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
        if (FAILED(hr)) return hr;
        const std::string nameText = Utf8FromUtf16(BstrView(name));
        SysFreeString(name);

        const std::string version = VersionKey(root, copy.guid, copy.wMajorVerNum, copy.wMinorVerNum);
        const std::string module = version + "\\" + std::to_string(copy.lcid) + "\\" + kWin64Subkey;
        const bool written = SetDefaultText(root, version, nameText) == ERROR_SUCCESS &&
                             SetDefaultText(root, module, Narrow(fullPath)) == ERROR_SUCCESS &&
                             SetDefaultText(root, version + "\\" + kHelpDirSubkey, Narrow(helpDir)) == ERROR_SUCCESS;
        return written ? S_OK : TYPE_E_REGISTRYACCESS;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT Unregister(const ClassesRoot& root, REFGUID libid, uint16_t major, uint16_t minor) {
    try {
        const LSTATUS status = RegDeleteTree(root.key, VersionKey(root, libid, major, minor).c_str());
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return TYPE_E_REGISTRYACCESS;
        // Stays while another version is registered.
        RegDeleteKey(root.key, LibraryKey(root, libid).c_str());
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace

HRESULT CreateTypeLib(const TypeLibraryDescription& description, ITypeLib** library) {
    if (library == nullptr) return E_POINTER;
    *library = new (std::nothrow) TypeLib(description);
    return *library != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CoRegisterTypeLibrary(const TypeLibraryDescription& description) {
    try {
        return Known().Add(description);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CoRevokeTypeLibrary(REFGUID libid) {
    return Known().Remove(libid);
}

HRESULT RegisterTypeLib(ITypeLib* library, const OLECHAR* fullPath, const OLECHAR* helpDir) {
    return Register(kMachine, library, fullPath, helpDir);
}

HRESULT RegisterTypeLibForUser(ITypeLib* library, const OLECHAR* fullPath, const OLECHAR* helpDir) {
    return Register(kUser, library, fullPath, helpDir);
}

HRESULT UnRegisterTypeLib(REFGUID libid, uint16_t major, uint16_t minor, LCID, SYSKIND) {
    return Unregister(kMachine, libid, major, minor);
}

HRESULT UnRegisterTypeLibForUser(REFGUID libid, uint16_t major, uint16_t minor, LCID, SYSKIND) {
    return Unregister(kUser, libid, major, minor);
}

HRESULT LoadRegTypeLib(REFGUID libid, uint16_t major, uint16_t minor, LCID, ITypeLib** library) {
    if (library == nullptr) return E_POINTER;
    *library = nullptr;
    try {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CLASSES_ROOT, VersionKey(kMachine, libid, major, minor).c_str(), 0, KEY_READ, &key) !=
            ERROR_SUCCESS) {
            return TYPE_E_LIBNOTREGISTERED;
        }
        RegCloseKey(key);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    const TypeLibraryDescription* description = Known().Lookup(libid);
    if (description == nullptr) return TYPE_E_CANTLOADLIBRARY;
    return CreateTypeLib(*description, library);
}
