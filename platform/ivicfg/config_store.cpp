/*
 * Serves the configuration store as a COM class. IviConfigStoreGetClassObject hands out one static
 * factory, whose CreateInstance makes a new ConfigStore with content of its own. Deserialize fills
 * that content through ReadStoreFile, and the lookups answer from it, so GetDriverSession finds no
 * session until a read has succeeded. CopyText and the QueryInterface of DataComponent, which the
 * store's objects rely on, are defined here as well.
 */
#include <filesystem>

#include "platform/com/activation.h"
#include "platform/com/hresult_error.h"
#include "platform/com/text_conversion.h"
#include "platform/ivicfg/store_objects_internal.h"
#include "platform/system_root/system_root.h"

constexpr CLSID CLSID_IviConfigStore = MakeGuid("6F2B4D10-3A51-4C8E-9E0B-5C1D7A2E4F01");

namespace ivicfg::detail {

HRESULT CopyText(const std::u16string& text, BSTR* out) {
    // Empty text still gives an allocated, empty BSTR, so a null here means that the allocation
    // failed.
    if (out == nullptr) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The value that was read decides which typed face is offered. An Integer component whose text was
// "12x" holds no value, so a query for IID_IIviInteger leaves `found` null, while
// IID_IIviDataComponent still succeeds.
HRESULT DataComponent::QueryInterface(REFIID iid, void** object) {
    IUnknown* found = nullptr;
    if (iid == IID_IUnknown || iid == IID_IIviDataComponent) {
        // Each typed face has its own IIviDataComponent base, so the cast must pick one. Using the
        // same one for every IUnknown query keeps the pointer equal, as COM identity requires.
        found = static_cast<IIviStructure*>(this);
    } else if (iid == IID_IIviStructure && std::holds_alternative<ComRef<IIviDataComponentCollection>>(value_)) {
        found = static_cast<IIviStructure*>(this);
    } else if (iid == IID_IIviString && std::holds_alternative<std::u16string>(value_)) {
        found = static_cast<IIviString*>(this);
    } else if (iid == IID_IIviInteger && std::holds_alternative<LONG>(value_)) {
        found = static_cast<IIviInteger*>(this);
    } else if (iid == IID_IIviReal && std::holds_alternative<double>(value_)) {
        found = static_cast<IIviReal*>(this);
    } else if (iid == IID_IIviBoolean && std::holds_alternative<VARIANT_BOOL>(value_)) {
        found = static_cast<IIviBoolean*>(this);
    }
    return ::detail::AnswerQuery(found, object);
}

namespace {

constexpr const char* kStoreFolder = "ivi";
constexpr const char* kStoreFile = "IviConfigurationStore.xml";

// Sessions and logical names match their names exactly.
ComRef<IIviDriverSession> FindSession(const std::vector<std::pair<std::u16string, ComRef<IIviDriverSession>>>& items,
                                      std::u16string_view name) {
    for (const auto& [itemName, session] : items) {
        if (itemName == name) return session;
    }
    return {};
}

class ConfigStore final : public RefCountedObject<IIviConfigStore> {
public:
    HRESULT get_ProcessDefaultLocation(BSTR* location) override { return CopyText({}, location); }

    HRESULT get_MasterLocation(BSTR* location) override {
        return CallAtComBoundary([&] {
            const std::filesystem::path root = SystemRoot();
            // Without this test an empty root would give the relative path
            // ivi/IviConfigurationStore.xml.
            const std::string path = root.empty() ? std::string() : (root / kStoreFolder / kStoreFile).string();
            return CopyText(Utf16FromUtf8(path), location);
        });
    }

    HRESULT Deserialize(BSTR location) override {
        return CallAtComBoundary([&] {
            // Cleared first because ReadStoreFile leaves the content alone on failure; otherwise a
            // failed read would keep the previous store's sessions.
            content_ = StoreContent();
            return ReadStoreFile(Utf8FromUtf16(BstrView(location)), content_);
        });
    }

    HRESULT get_SoftwareModules(IIviSoftwareModuleCollection** modules) override {
        return CopyRef(content_.modules, modules);
    }

    HRESULT GetDriverSession(BSTR name, IIviDriverSession** session) override {
        if (session == nullptr) return E_POINTER;
        // Logical names come first, so one named "Scope" hides a driver session also named
        // "Scope".
        ComRef<IIviDriverSession> found = FindSession(content_.logicalNames, BstrView(name));
        if (!found) found = FindSession(content_.sessions, BstrView(name));
        *session = found.detach();
        return *session != nullptr ? S_OK : E_INVALIDARG;
    }

private:
    StoreContent content_;
};

class ConfigStoreFactory final : public ::detail::StaticObject<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        return CallAtComBoundary([&] {
            // This reference lasts only for the query, so a refused interface also destroys the
            // new store.
            ComRef<IIviConfigStore> store(new ConfigStore());
            return store->QueryInterface(iid, object);
        });
    }
    HRESULT LockServer(int) override { return S_OK; }
};

// The server is part of the system: its class is creatable from the moment the process has loaded.
[[maybe_unused]] const HRESULT kRegistered = CoRegisterInprocClass(CLSID_IviConfigStore, IviConfigStoreGetClassObject);

}  // namespace
}  // namespace ivicfg::detail

HRESULT IviConfigStoreGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    // Built on the first call, so the factory is ready even when the class is asked for during
    // static initialization.
    static ivicfg::detail::ConfigStoreFactory factory;
    if (clsid != CLSID_IviConfigStore) {
        if (object != nullptr) *object = nullptr;
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return factory.QueryInterface(iid, object);
}
