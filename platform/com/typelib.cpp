#include "platform/com/typelib.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/com_object_internal.h"
#include "platform/com/text_conversion.h"
#include "platform/registry/registry.h"
#include "platform/sync/fork_safe_mutex.h"

namespace {

constexpr const char* kUserClassesPrefix = "Software\\Classes\\";
// The subkeys of a registered version: the module of each locale and platform, and the help folder.
constexpr const char* kWin64Subkey = "win64";
constexpr const char* kHelpDirSubkey = "HELPDIR";

// A 64-bit library: a vtable entry, an interface pointer and their alignment are 8 bytes; an enumeration is a
// 32-bit integer.
constexpr WORD kPointerSize = 8;
constexpr WORD kEnumSize = 4;
// A reference to an imported interface carries this bit, the import's position in bits 16-30 and the interface's
// in bits 0-15; a reference to one of the library's own types is its index.
constexpr HREFTYPE kImportedReference = 0x80000000;
constexpr unsigned kImportShift = 16;
constexpr HREFTYPE kImportedInterfaceMask = 0xFFFF;
// An enumeration's constants have no ids of their own: each is this base plus its position.
constexpr MEMBERID kFirstConstantId = 0x40000000;

HRESULT Guarded(auto&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// A new BSTR of `text` in `*out` when `out` is given (none for null text); false when it cannot be made.
bool StoreText(BSTR* out, const char* text) {
    if (out == nullptr) return true;
    *out = nullptr;
    if (text == nullptr) return true;
    const std::u16string wide = Utf16FromUtf8(text);
    *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return *out != nullptr;
}

struct Documentation {
    const char* name;
    const char* docString;
    DWORD helpContext;
    const char* helpFile;
};

// Fills the outputs that are given; on failure none holds a string.
HRESULT StoreDocumentation(const Documentation& documentation, BSTR* name, BSTR* docString, DWORD* helpContext,
                           BSTR* helpFile) {
    BSTR* outputs[] = {name, docString, helpFile};
    const char* texts[] = {documentation.name, documentation.docString, documentation.helpFile};
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        if (StoreText(outputs[i], texts[i])) continue;
        for (std::size_t made = 0; made < i; ++made) {
            if (outputs[made] != nullptr) SysFreeString(*outputs[made]);
        }
        return E_OUTOFMEMORY;
    }
    if (helpContext != nullptr) *helpContext = documentation.helpContext;
    return S_OK;
}

TYPEKIND KindOf(const TypeLibraryType& type) {
    if (std::holds_alternative<TypeLibraryEnum>(type.body)) return TKIND_ENUM;
    if (std::holds_alternative<TypeLibraryInterface>(type.body)) return TKIND_INTERFACE;
    return TKIND_COCLASS;
}

// Frees what a TYPEDESC chain points at, not the first link.
void FreeTypeChain(TYPEDESC& type) {
    if ((type.vt == VT_PTR || type.vt == VT_SAFEARRAY) && type.lptdesc != nullptr) {
        FreeTypeChain(*type.lptdesc);
        delete type.lptdesc;
        type.lptdesc = nullptr;
    }
}

// The types of a description, found by GUID or reference.
class Catalog {
public:
    explicit Catalog(const TypeLibraryDescription& description) : description_(description) {}

    // One of the library's own types first, then an imported interface.
    std::optional<HREFTYPE> Find(REFGUID guid) const {
        const auto& types = description_.types;
        for (std::size_t i = 0; i < types.size(); ++i) {
            if (types[i].guid == guid) return static_cast<HREFTYPE>(i);
        }
        for (std::size_t library = 0; library < description_.imports.size(); ++library) {
            const auto& interfaces = description_.imports[library].interfaces;
            for (std::size_t i = 0; i < interfaces.size(); ++i) {
                if (interfaces[i].iid != guid) continue;
                return kImportedReference | static_cast<HREFTYPE>(library) << kImportShift | static_cast<HREFTYPE>(i);
            }
        }
        return std::nullopt;
    }

    const TypeLibraryType* Own(HREFTYPE reference) const {
        return reference < description_.types.size() ? &description_.types[reference] : nullptr;
    }

    const TypeLibraryImportedInterface* Imported(HREFTYPE reference) const {
        if ((reference & kImportedReference) == 0) return nullptr;
        const std::size_t library = (reference & ~kImportedReference) >> kImportShift;
        const std::size_t index = reference & kImportedInterfaceMask;
        if (library >= description_.imports.size()) return nullptr;
        const auto& interfaces = description_.imports[library].interfaces;
        return index < interfaces.size() ? &interfaces[index] : nullptr;
    }

    // The vtable entries of the interface `iid`, its bases' included (none for GUID_NULL); nothing when it is
    // not an interface the library knows.
    std::optional<std::size_t> Entries(REFIID iid) const {
        if (iid == GUID_NULL) return 0;
        const std::optional<HREFTYPE> reference = Find(iid);
        if (!reference) return std::nullopt;
        if (const TypeLibraryImportedInterface* imported = Imported(*reference)) {
            const std::optional<std::size_t> inherited = Entries(imported->base);
            return inherited ? std::optional(*inherited + imported->ownEntries) : std::nullopt;
        }
        const auto* own = std::get_if<TypeLibraryInterface>(&Own(*reference)->body);
        if (own == nullptr) return std::nullopt;
        const std::optional<std::size_t> inherited = Entries(own->base);
        return inherited ? std::optional(*inherited + own->functions.size()) : std::nullopt;
    }

private:
    const TypeLibraryDescription& description_;
};

HRESULT MakeTypeInfo(ITypeLib* library, const TypeLibraryDescription& description, HREFTYPE reference,
                     ITypeInfo** typeInfo);

// The type information of one own type or imported interface of a library; it holds the library.
class TypeInfo final : public detail::RefCountedObject<ITypeInfo> {
public:
    TypeInfo(ITypeLib* library, const TypeLibraryDescription& description, HREFTYPE self)
        : library_(library),
          description_(description),
          types_(description),
          self_(self),
          own_(types_.Own(self)),
          imported_(types_.Imported(self)) {
        library_->AddRef();
    }

    HRESULT GetTypeAttr(TYPEATTR** attributes) override {
        if (attributes == nullptr) return E_POINTER;
        *attributes = nullptr;
        TYPEATTR made{};
        made.memidConstructor = MEMBERID_NIL;
        made.memidDestructor = MEMBERID_NIL;
        made.cbSizeInstance = kPointerSize;
        made.cbAlignment = kPointerSize;
        made.typekind = TKIND_INTERFACE;
        if (imported_ != nullptr) {
            made.guid = imported_->iid;
        } else {
            made.guid = own_->guid;
            made.lcid = description_.lcid;
            made.typekind = KindOf(*own_);
            made.wTypeFlags = own_->flags;
            if (const auto* enumeration = std::get_if<TypeLibraryEnum>(&own_->body)) {
                made.cVars = static_cast<WORD>(enumeration->constants.size());
                made.cbSizeInstance = kEnumSize;
                made.cbAlignment = kEnumSize;
            } else if (const auto* coclass = std::get_if<TypeLibraryCoclass>(&own_->body)) {
                made.cImplTypes = static_cast<WORD>(coclass->interfaces.size());
            } else {
                const auto& interface = std::get<TypeLibraryInterface>(own_->body);
                made.cFuncs = static_cast<WORD>(interface.functions.size());
                made.wMajorVerNum = interface.majorVersion;
                made.wMinorVerNum = interface.minorVersion;
            }
        }
        if (made.typekind == TKIND_INTERFACE) {
            const std::optional<std::size_t> entries = types_.Entries(made.guid);
            if (!entries) return TYPE_E_ELEMENTNOTFOUND;
            made.cbSizeVft = static_cast<WORD>(*entries * kPointerSize);
            made.cImplTypes = *Base() != GUID_NULL ? 1 : 0;
        }
        *attributes = new (std::nothrow) TYPEATTR(made);
        return *attributes != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT GetFuncDesc(UINT index, FUNCDESC** description) override {
        if (description == nullptr) return E_POINTER;
        *description = nullptr;
        const TypeLibraryInterface* interface = OwnInterface();
        if (interface == nullptr || index >= interface->functions.size()) return TYPE_E_ELEMENTNOTFOUND;
        const std::optional<std::size_t> inherited = types_.Entries(interface->base);
        if (!inherited) return TYPE_E_ELEMENTNOTFOUND;
        auto* made = new (std::nothrow) FUNCDESC{};
        if (made == nullptr) return E_OUTOFMEMORY;
        const HRESULT hr =
            Guarded([&] { return FillFunction(interface->functions[index], *inherited + index, *made); });
        if (FAILED(hr)) {
            ReleaseFuncDesc(made);
            return hr;
        }
        *description = made;
        return S_OK;
    }

    HRESULT GetVarDesc(UINT index, VARDESC** description) override {
        if (description == nullptr) return E_POINTER;
        *description = nullptr;
        const TypeLibraryEnum* enumeration = OwnEnum();
        if (enumeration == nullptr || index >= enumeration->constants.size()) return TYPE_E_ELEMENTNOTFOUND;
        auto* made = new (std::nothrow) VARDESC{};
        if (made == nullptr) return E_OUTOFMEMORY;
        made->memid = kFirstConstantId + static_cast<MEMBERID>(index);
        made->varkind = VAR_CONST;
        made->elemdescVar.tdesc.vt = VT_I4;
        made->lpvarValue = new (std::nothrow) VARIANT;
        if (made->lpvarValue == nullptr) {
            delete made;
            return E_OUTOFMEMORY;
        }
        VariantInit(made->lpvarValue);
        made->lpvarValue->vt = VT_I4;
        made->lpvarValue->lVal = enumeration->constants[index].value;
        *description = made;
        return S_OK;
    }

    HRESULT GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) override {
        if (names == nullptr || count == nullptr) return E_INVALIDARG;
        *count = 0;
        return Guarded([&] {
            std::vector<const char*> found;
            if (const TypeLibraryFunction* function = FindFunction(id)) {
                found.push_back(function->name);
                for (const TypeLibraryParameter& parameter : function->parameters) {
                    if (parameter.name == nullptr) break;
                    found.push_back(parameter.name);
                }
            } else if (const TypeLibraryConstant* constant = FindConstant(id)) {
                found.push_back(constant->name);
            } else {
                return TYPE_E_ELEMENTNOTFOUND;
            }
            const UINT stored = std::min(maxNames, static_cast<UINT>(found.size()));
            for (UINT i = 0; i < stored; ++i) {
                if (StoreText(&names[i], found[i])) continue;
                for (UINT made = 0; made < i; ++made) SysFreeString(names[made]);
                return E_OUTOFMEMORY;
            }
            *count = stored;
            return S_OK;
        });
    }

    HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* reference) override {
        if (reference == nullptr) return E_POINTER;
        const std::optional<TypeLibraryImplementedInterface> implemented = Implemented(index);
        if (!implemented) return TYPE_E_ELEMENTNOTFOUND;
        const std::optional<HREFTYPE> found = types_.Find(implemented->iid);
        if (!found) return TYPE_E_ELEMENTNOTFOUND;
        *reference = *found;
        return S_OK;
    }

    HRESULT GetImplTypeFlags(UINT index, INT* flags) override {
        if (flags == nullptr) return E_POINTER;
        const std::optional<TypeLibraryImplementedInterface> implemented = Implemented(index);
        if (!implemented) return TYPE_E_ELEMENTNOTFOUND;
        *flags = implemented->flags;
        return S_OK;
    }

    HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) override {
        return Guarded([&] {
            Documentation found{};
            if (imported_ != nullptr) {
                if (id != MEMBERID_NIL) return TYPE_E_ELEMENTNOTFOUND;
                found.name = imported_->name;
            } else if (id == MEMBERID_NIL) {
                found = {own_->name, own_->helpString, own_->helpContext, description_.helpFile};
            } else if (const TypeLibraryFunction* function = FindFunction(id)) {
                found = {function->name, function->helpString, function->helpContext, description_.helpFile};
            } else if (const TypeLibraryConstant* constant = FindConstant(id)) {
                found = {constant->name, nullptr, 0, description_.helpFile};
            } else {
                return TYPE_E_ELEMENTNOTFOUND;
            }
            return StoreDocumentation(found, name, docString, helpContext, helpFile);
        });
    }

    HRESULT GetRefTypeInfo(HREFTYPE reference, ITypeInfo** typeInfo) override {
        if (typeInfo == nullptr) return E_POINTER;
        *typeInfo = nullptr;
        if (types_.Own(reference) == nullptr && types_.Imported(reference) == nullptr) return TYPE_E_ELEMENTNOTFOUND;
        return MakeTypeInfo(library_, description_, reference, typeInfo);
    }

    HRESULT GetContainingTypeLib(ITypeLib** library, UINT* index) override {
        if (imported_ != nullptr) return TYPE_E_CANTLOADLIBRARY;
        if (library != nullptr) {
            library_->AddRef();
            *library = library_;
        }
        if (index != nullptr) *index = self_;
        return S_OK;
    }

    void ReleaseTypeAttr(TYPEATTR* attributes) override { delete attributes; }

    void ReleaseFuncDesc(FUNCDESC* description) override {
        if (description == nullptr) return;
        for (SHORT i = 0; i < description->cParams; ++i) FreeTypeChain(description->lprgelemdescParam[i].tdesc);
        delete[] description->lprgelemdescParam;
        FreeTypeChain(description->elemdescFunc.tdesc);
        delete description;
    }

    void ReleaseVarDesc(VARDESC* description) override {
        if (description == nullptr) return;
        if (description->lpvarValue != nullptr) VariantClear(description->lpvarValue);
        delete description->lpvarValue;
        delete description;
    }

private:
    ~TypeInfo() override { library_->Release(); }

    const TypeLibraryInterface* OwnInterface() const {
        return own_ != nullptr ? std::get_if<TypeLibraryInterface>(&own_->body) : nullptr;
    }
    const TypeLibraryEnum* OwnEnum() const {
        return own_ != nullptr ? std::get_if<TypeLibraryEnum>(&own_->body) : nullptr;
    }

    // Of an interface, own or imported: its base (GUID_NULL for none).
    const IID* Base() const {
        if (imported_ != nullptr) return &imported_->base;
        const TypeLibraryInterface* interface = OwnInterface();
        return interface != nullptr ? &interface->base : nullptr;
    }

    // An interface implements its base alone, without flags; a coclass its list.
    std::optional<TypeLibraryImplementedInterface> Implemented(UINT index) const {
        if (const IID* base = Base()) {
            if (index == 0 && *base != GUID_NULL) return TypeLibraryImplementedInterface{*base, 0};
            return std::nullopt;
        }
        const auto* coclass = own_ != nullptr ? std::get_if<TypeLibraryCoclass>(&own_->body) : nullptr;
        if (coclass == nullptr || index >= coclass->interfaces.size()) return std::nullopt;
        return coclass->interfaces[index];
    }

    // The first function with that id: a property's getter stands before its setter.
    const TypeLibraryFunction* FindFunction(MEMBERID id) const {
        const TypeLibraryInterface* interface = OwnInterface();
        if (interface == nullptr) return nullptr;
        const auto found = std::find_if(interface->functions.begin(), interface->functions.end(),
                                        [id](const TypeLibraryFunction& function) { return function.id == id; });
        return found != interface->functions.end() ? &*found : nullptr;
    }

    const TypeLibraryConstant* FindConstant(MEMBERID id) const {
        const TypeLibraryEnum* enumeration = OwnEnum();
        if (enumeration == nullptr || id < kFirstConstantId) return nullptr;
        const auto index = static_cast<std::size_t>(id - kFirstConstantId);
        return index < enumeration->constants.size() ? &enumeration->constants[index] : nullptr;
    }

    // Throws std::bad_alloc; what it made before a failure stays in `made` for ReleaseFuncDesc.
    HRESULT FillFunction(const TypeLibraryFunction& function, std::size_t entry, FUNCDESC& made) const {
        made.memid = function.id;
        made.funckind = FUNC_PUREVIRTUAL;
        made.invkind = function.kind;
        made.callconv = CC_STDCALL;
        made.oVft = static_cast<SHORT>(entry * kPointerSize);
        made.elemdescFunc.tdesc.vt = VT_HRESULT;
        if (function.parameters.empty()) return S_OK;
        made.lprgelemdescParam = new ELEMDESC[function.parameters.size()]{};
        made.cParams = static_cast<SHORT>(function.parameters.size());
        for (std::size_t i = 0; i < function.parameters.size(); ++i) {
            const TypeLibraryParameter& parameter = function.parameters[i];
            made.lprgelemdescParam[i].paramdesc.wParamFlags = parameter.flags;
            const HRESULT hr = FillType(parameter.type, made.lprgelemdescParam[i].tdesc);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }

    // Throws std::bad_alloc; each link is counted in `made` before the next is allocated.
    HRESULT FillType(const TypeLibraryParameterType& type, TYPEDESC& made) const {
        TYPEDESC* link = &made;
        for (uint8_t level = 0; level < type.pointers; ++level) {
            link->vt = VT_PTR;
            link->lptdesc = new TYPEDESC{};
            link = link->lptdesc;
        }
        link->vt = type.vt;
        if (type.vt == VT_SAFEARRAY) {
            link->lptdesc = new TYPEDESC{};
            link->lptdesc->vt = type.element;
        } else if (type.vt == VT_USERDEFINED) {
            const std::optional<HREFTYPE> reference = types_.Find(type.userDefined);
            if (!reference) return TYPE_E_ELEMENTNOTFOUND;
            link->hreftype = *reference;
        }
        return S_OK;
    }

    ITypeLib* library_;
    const TypeLibraryDescription& description_;
    Catalog types_;
    HREFTYPE self_;
    const TypeLibraryType* own_;
    const TypeLibraryImportedInterface* imported_;
};

HRESULT MakeTypeInfo(ITypeLib* library, const TypeLibraryDescription& description, HREFTYPE reference,
                     ITypeInfo** typeInfo) {
    *typeInfo = new (std::nothrow) TypeInfo(library, description, reference);
    return *typeInfo != nullptr ? S_OK : E_OUTOFMEMORY;
}

class TypeLib final : public detail::RefCountedObject<ITypeLib> {
public:
    explicit TypeLib(const TypeLibraryDescription& description) : description_(description), types_(description) {}

    UINT GetTypeInfoCount() override { return static_cast<UINT>(description_.types.size()); }

    HRESULT GetTypeInfo(UINT index, ITypeInfo** typeInfo) override {
        if (typeInfo == nullptr) return E_POINTER;
        *typeInfo = nullptr;
        if (index >= description_.types.size()) return TYPE_E_ELEMENTNOTFOUND;
        return MakeTypeInfo(this, description_, index, typeInfo);
    }

    HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) override {
        if (kind == nullptr) return E_POINTER;
        if (index >= description_.types.size()) return TYPE_E_ELEMENTNOTFOUND;
        *kind = KindOf(description_.types[index]);
        return S_OK;
    }

    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** typeInfo) override {
        if (typeInfo == nullptr) return E_POINTER;
        *typeInfo = nullptr;
        const std::optional<HREFTYPE> found = types_.Find(guid);
        if (!found || types_.Own(*found) == nullptr) return TYPE_E_ELEMENTNOTFOUND;
        return MakeTypeInfo(this, description_, *found, typeInfo);
    }

    HRESULT GetLibAttr(TLIBATTR** attributes) override {
        if (attributes == nullptr) return E_POINTER;
        *attributes =
            new (std::nothrow) TLIBATTR{description_.libid,        description_.lcid,         SYS_WIN64,
                                        description_.majorVersion, description_.minorVersion, description_.flags};
        return *attributes != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) override {
        return Guarded([&] {
            Documentation found{description_.name, description_.helpString, description_.helpContext,
                                description_.helpFile};
            if (index != MEMBERID_NIL) {
                if (index < 0 || static_cast<std::size_t>(index) >= description_.types.size()) {
                    return TYPE_E_ELEMENTNOTFOUND;
                }
                const TypeLibraryType& type = description_.types[static_cast<std::size_t>(index)];
                found = {type.name, type.helpString, type.helpContext, description_.helpFile};
            }
            return StoreDocumentation(found, name, docString, helpContext, helpFile);
        });
    }

    void ReleaseTLibAttr(TLIBATTR* attributes) override { delete attributes; }

private:
    const TypeLibraryDescription& description_;
    Catalog types_;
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

    ForkSafeMutex mutex_;
    std::vector<const TypeLibraryDescription*> libraries_;
};

// Never destroyed, as the classes that it describes are not (platform/com/activation.cpp).
KnownLibraries& Known() {
    static KnownLibraries& known = *new KnownLibraries();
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
