// Resolving the resource name with the IVI configuration store and loading what the store holds for it.
#include <strings.h>

#include <string>
#include <type_traits>

#include "driver/framework/driver.h"
#include "driver/framework/inherent_flags_internal.h"
#include "driver/framework/text_trim_internal.h"
#include "driver/initialize/option_words_internal.h"
#include "platform/com/activation.h"
#include "platform/com/com_ref.h"
#include "platform/com/ole_run.h"
#include "platform/com/text_conversion.h"
#include "platform/ivicfg/ivicfg.h"

using detail::Lower;

namespace {

constexpr char kInitialSettingsName[] = "Configurable Initial Settings";
constexpr char kNoSoftwareModule[] = "Software module could not be loaded from the IVI Configuration Store.";

// Reads one text property into narrow text.
template <typename Object>
HRESULT ReadText(Object* object, HRESULT (Object::*get)(BSTR*), std::string& text) {
    // The string is freed on both outcomes, as SysFreeString accepts null. `text` changes only
    // when the getter succeeds.
    BSTR value = nullptr;
    const HRESULT hr = (object->*get)(&value);
    if (SUCCEEDED(hr)) text = Utf8FromUtf16(BstrView(value));
    SysFreeString(value);
    return hr;
}

// The caller keeps ownership of `text`; nothing is freed here.
std::string Narrow(BSTR text) {
    return Utf8FromUtf16(BstrView(text));
}

// A collection index: 1-based position or name.
class ItemIndex {
public:
    explicit ItemIndex(LONG position) {
        VariantInit(&value_);
        value_.vt = VT_I4;
        value_.lVal = position;
    }
    explicit ItemIndex(const std::string& name) {
        const std::u16string wide = Utf16FromUtf8(name);
        VariantInit(&value_);
        value_.vt = VT_BSTR;
        // The VARIANT owns this string, and the destructor's VariantClear frees it. The length is
        // passed explicitly, so the copy does not depend on a terminator.
        value_.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    }
    // A copy would hold the same BSTR, and both destructors would free it.
    ItemIndex(const ItemIndex&) = delete;
    ItemIndex& operator=(const ItemIndex&) = delete;
    ~ItemIndex() { VariantClear(&value_); }
    const VARIANT& get() const { return value_; }

private:
    VARIANT value_;
};

// Left undefined on purpose of type checking: only an IIviCollection has an item type, so passing
// the helpers below any other collection type fails to compile.
template <typename Collection>
struct CollectionItem;
template <typename Item, const IID& Iid>
struct CollectionItem<IIviCollection<Item, Iid>> {
    using type = Item;
};

// Calls `body` with each item of the collection that `getCollection` of `owner` gives, from index 1; stops at
// the first failure.
template <typename Owner, typename Collection, typename Body>
HRESULT ForEachItem(Owner* owner, HRESULT (Owner::*getCollection)(Collection**), Body body) {
    ComRef<Collection> collection;
    HRESULT hr = (owner->*getCollection)(collection.put());
    if (FAILED(hr)) return hr;
    LONG count = 0;
    // When the count cannot be read, the loop condition is false from the start and that failure
    // is returned. An empty collection gives the success code of get_Count.
    hr = collection->get_Count(&count);
    for (LONG index = 1; SUCCEEDED(hr) && index <= count; ++index) {
        // The reference is released at the end of each round, so a body that wants to keep the
        // item must take its own reference.
        ComRef<typename CollectionItem<Collection>::type> item;
        hr = collection->get_Item(ItemIndex(index).get(), item.put());
        if (SUCCEEDED(hr)) hr = body(item.get());
    }
    return hr;
}

// The item of that name, or none when the lookup fails.
template <typename Owner, typename Collection>
ComRef<typename CollectionItem<Collection>::type> FindItem(Owner* owner, HRESULT (Owner::*getCollection)(Collection**),
                                                           const std::string& name) {
    ComRef<Collection> collection;
    ComRef<typename CollectionItem<Collection>::type> item;
    // The failure code is not passed on, so callers cannot tell a missing name from a failed
    // lookup; both arrive as an empty reference.
    if (FAILED((owner->*getCollection)(collection.put())) || !collection) return item;
    if (FAILED(collection->get_Item(ItemIndex(name).get(), item.put()))) return {};
    return item;
}

// The store, created, run and read from its process-default location, else its master location.
HRESULT OpenConfigStore(ComRef<IIviConfigStore>& store) {
    ComRef<IUnknown> object;
    // The three steps share one failure code, E_POINTER, whatever the failing call returned.
    // ResolveResourceName tests only for failure and then works without the store.
    if (FAILED(CoCreateInstance(CLSID_IviConfigStore, nullptr, CLSCTX_ALL, IID_IUnknown, object.putVoid())) ||
        FAILED(OleRun(object.get())) || FAILED(object->QueryInterface(store.put()))) {
        store = {};
        return E_POINTER;
    }
    BSTR location = nullptr;
    HRESULT hr = store->get_ProcessDefaultLocation(&location);
    // SysStringLen gives 0 for null as well as for an empty string, so both lead to the master
    // location. The first string is freed before the variable is reused for the second call.
    if (SUCCEEDED(hr) && SysStringLen(location) == 0) {
        SysFreeString(location);
        location = nullptr;
        hr = store->get_MasterLocation(&location);
    }
    if (SUCCEEDED(hr)) hr = store->Deserialize(location);
    SysFreeString(location);
    // The reference is dropped on failure, so a caller holding a non-empty store knows that its
    // content was read.
    if (FAILED(hr)) store = {};
    return hr;
}

// One typed setting: the value of the component's face for its type, kept in `Slot` of a VARIANT of `Vt`. A
// component without that face fails the load with E_POINTER.
template <typename Face, typename Value, VARTYPE Vt, Value VARIANT::*Slot>
HRESULT ReadTypedSetting(IIviDataComponent* component, VARIANT* setting) {
    // `setting` must come in empty, since its old content is not freed. Type and value are written
    // only after get_Value succeeds, so a failed read leaves it empty; a BSTR that was read then
    // belongs to the VARIANT.
    ComRef<Face> face;
    if (FAILED(component->QueryInterface(face.put()))) return E_POINTER;
    Value value{};
    const HRESULT hr = face->get_Value(&value);
    if (FAILED(hr)) return hr;
    setting->vt = Vt;
    setting->*Slot = value;
    return S_OK;
}

// The types of initial settings that are kept; the Type text matches in any case. A truth value is kept as a
// 16-bit integer holding -1 or 0.
struct SettingType {
    const char* type;
    HRESULT (*read)(IIviDataComponent* component, VARIANT* setting);
};

// `Slot` must have exactly the type that get_Value writes. VARIANT_BOOL is a 16-bit integer, which
// is why the Boolean row can use iVal together with VT_I2.
constexpr SettingType kSettingTypes[] = {
    {"String", ReadTypedSetting<IIviString, BSTR, VT_BSTR, &VARIANT::bstrVal>},
    {"Integer", ReadTypedSetting<IIviInteger, LONG, VT_I4, &VARIANT::lVal>},
    {"Real", ReadTypedSetting<IIviReal, double, VT_R8, &VARIANT::dblVal>},
    {"Boolean", ReadTypedSetting<IIviBoolean, VARIANT_BOOL, VT_I2, &VARIANT::iVal>},
};

}  // namespace

// Without a usable store, the resource name is the I/O descriptor and only the option string is
// processed. With a store but no session of that name, it is still the descriptor, and settings
// come from the software module. With a session, it is a logical name and the session supplies the
// descriptor. The option string is processed after the stored settings in both store cases, so
// that it can override them.
HRESULT CDriver::ResolveResourceName(BSTR resourceName, BSTR optionString) {
    // With the bytes a caller of the C face wrote kept: the file names it passes reach the system unchanged.
    optionString_ = BytesKeptFromUtf16(BstrView(optionString));
    ioResourceDescriptor_.clear();
    logicalName_.clear();
    options_.clear();
    driverSetupValues_.clear();
    // The library must never get the slots or log file of an earlier Initialize, nor the trace file the trace
    // settings of one: a session without trace keys would otherwise write over the earlier session's file.
    driverSetup_.clear();
    traceFile_->GetSettings() = CTraceFile::Settings();
    initialSettings_.clear();
    virtualNames_.Clear();
    // The defaults go in first, so a flag that neither the session nor the option string sets
    // keeps its default.
    for (const InherentFlag& flag : InherentFlags()) this->*flag.flag = flag.defaultValue;

    ComRef<IIviConfigStore> store;
    HRESULT hr = S_OK;
    if (FAILED(OpenConfigStore(store))) {
        ioResourceDescriptor_ = Narrow(resourceName);
        hr = ProcessOptionString(optionString_);
    } else {
        ComRef<IIviDriverSession> session;
        // A failed lookup is not an error: it means that the name is not a session of the store
        // and is to be used as a descriptor.
        if (FAILED(store->GetDriverSession(resourceName, session.put()))) session = {};
        if (!session) {
            ioResourceDescriptor_ = Narrow(resourceName);
            const ComRef<IIviSoftwareModule> module =
                FindItem(store.get(), &IIviConfigStore::get_SoftwareModules, identity_.softwareModuleName);
            // Once the store has opened, it must contain this driver's software module; the option
            // string is not even processed without it.
            if (!module) {
                hr = GetErrorReporter()->ReportUnrecoverableFailure(kNoSoftwareModule);
            } else {
                hr = LoadSoftwareModuleInitialSettings(module.get());
                if (SUCCEEDED(hr)) hr = ProcessOptionString(optionString_);
                if (SUCCEEDED(hr)) hr = LoadSoftwareModuleNames(module.get());
            }
        } else {
            logicalName_ = Narrow(resourceName);
            hr = LoadDriverConfiguration(session.get());
            if (SUCCEEDED(hr)) hr = LoadSessionInitialSettings(session.get());
            if (SUCCEEDED(hr)) hr = ProcessOptionString(optionString_);
            if (SUCCEEDED(hr)) {
                ComRef<IIviSoftwareModule> module;
                const HRESULT read = session->get_SoftwareModule(module.put());
                if (FAILED(read)) return read;
                // A session without a software module is accepted, and just the physical names are
                // left out.
                if (module) hr = LoadSoftwareModuleNames(module.get());
            }
        }
    }
    // This waits until the store and the option string have been processed, because a "model"
    // setting may have filled in the model; the default is used only where it is still empty.
    if (simulate_ && instrumentModel_.empty()) instrumentModel_ = identity_.defaultModel;
    // The initial values are copied last, so that they record the flags after defaults, session
    // and option string have all been applied.
    for (const InherentFlag& flag : InherentFlags()) this->*flag.initialValue = this->*flag.flag;
    return hr;
}

// The steps run in a fixed order: virtual names, descriptor, flags, driver setup. The first
// failure ends the load, and what earlier steps stored stays in place.
HRESULT CDriver::LoadDriverConfiguration(IIviDriverSession* session) {
    if (session == nullptr) return ReportInvalidValue("LoadDriverConfiguration", "pDriverSession", LONG{0});
    HRESULT hr = LoadVirtualNames(session);
    if (FAILED(hr)) return hr;
    ioResourceDescriptor_.clear();
    ComRef<IIviHardwareAsset> asset;
    hr = session->get_HardwareAsset(asset.put());
    // A session without a hardware asset is no failure: the descriptor stays empty and the load
    // goes on.
    if (SUCCEEDED(hr) && asset)
        hr = ReadText(asset.get(), &IIviHardwareAsset::get_IOResourceDescriptor, ioResourceDescriptor_);
    for (const InherentFlag& flag : InherentFlags()) {
        // This check covers the asset read on the first round and the previous flag on later ones.
        // A failure on the last flag is caught by the test before the driver setup is read.
        if (FAILED(hr)) return hr;
        VARIANT_BOOL value = VARIANT_FALSE;
        hr = (session->*flag.sessionSetting)(&value);
        // Any non-zero value counts as true, not only VARIANT_TRUE (-1).
        this->*flag.flag = value != VARIANT_FALSE;
    }
    std::string driverSetup;
    if (SUCCEEDED(hr)) hr = ReadText(session, &IIviDriverSession::get_DriverSetup, driverSetup);
    return SUCCEEDED(hr) ? ProcessDriverSetup(driverSetup) : hr;
}

HRESULT CDriver::LoadVirtualNames(IIviDriverSession* session) {
    virtualNames_.Clear();
    // Entries are added in the store's order, and lookups prefer the later one, so the order of
    // this walk decides which of two clashing names wins.
    return ForEachItem(session, &IIviDriverSession::get_VirtualNames, [&](IIviVirtualName* name) {
        std::string virtualName;
        std::string mapTo;
        HRESULT hr = ReadText(name, &IIviVirtualName::get_Name, virtualName);
        if (SUCCEEDED(hr)) hr = ReadText(name, &IIviVirtualName::get_MapTo, mapTo);
        if (FAILED(hr)) return hr;
        // Records whether the name has any range. A name with two ranges gives two range entries
        // and no plain one, so the bare name then resolves to nothing through them.
        bool ranged = false;
        hr = ForEachItem(name, &IIviVirtualName::get_VirtualRanges, [&](IIviVirtualRange* range) {
            ranged = true;
            LONG low = 0;
            LONG high = 0;
            LONG start = 0;
            HRESULT read = range->get_Min(&low);
            if (SUCCEEDED(read)) read = range->get_Max(&high);
            if (SUCCEEDED(read)) read = range->get_StartingPhysicalIndex(&start);
            if (FAILED(read)) return read;
            // A physical index beyond 32 bits fails the load.
            return virtualNames_.AddRange(virtualName, mapTo, low, high, start) ? S_OK : E_INVALIDARG;
        });
        // Only a name without ranges stands for `mapTo` as a whole.
        if (SUCCEEDED(hr) && !ranged) virtualNames_.Add(virtualName, mapTo);
        return hr;
    });
}

namespace {

// The "Configurable Initial Settings" structure of a session or software module; none when it is missing.
template <typename Owner>
ComRef<IIviStructure> FindInitialSettings(Owner* owner) {
    // A missing component and one that is not a structure give the same empty result, which both
    // callers treat as having no settings to load.
    const ComRef<IIviDataComponent> component =
        FindItem(owner, &Owner::get_DataComponents, std::string(kInitialSettingsName));
    ComRef<IIviStructure> structure;
    if (!component || FAILED(component->QueryInterface(structure.put()))) return {};
    return structure;
}

}  // namespace

HRESULT CDriver::LoadSessionInitialSettings(IIviDriverSession* session) {
    if (session == nullptr) return ReportInvalidValue("LoadDriverConfiguration", "spDriverSession", LONG{0});
    const ComRef<IIviStructure> settings = FindInitialSettings(session);
    // Having no settings is a success. ReadModelSetting is then not reached either, so the model
    // stays as it was.
    return settings ? LoadConfigurableInitialSettings(settings.get()) : S_OK;
}

HRESULT CDriver::LoadSoftwareModuleInitialSettings(IIviSoftwareModule* module) {
    if (module == nullptr) {
        return ReportInvalidValue("LoadConfigurableInitialSettings", "spSoftwareModule", LONG{0});
    }
    const ComRef<IIviStructure> settings = FindInitialSettings(module);
    return settings ? LoadConfigurableInitialSettings(settings.get()) : S_OK;
}

HRESULT CDriver::LoadConfigurableInitialSettings(IIviStructure* settings) {
    if (settings == nullptr) {
        return ReportInvalidValue("LoadConfigurableInitialSettings", "spConfigSettings", LONG{0});
    }
    // Components are stored one by one as they are read, so a failure midway keeps the earlier
    // ones but skips the model setting.
    const HRESULT hr = ForEachItem(settings, &IIviStructure::get_DataComponents, [this](IIviDataComponent* component) {
        std::string name;
        std::string type;
        HRESULT read = ReadText(component, &IIviDataComponent::get_Name, name);
        if (SUCCEEDED(read)) read = ReadText(component, &IIviDataComponent::get_Type, type);
        if (FAILED(read)) return read;
        for (const SettingType& row : kSettingTypes) {
            // A component whose type matches no row falls through the loop and is passed over
            // without an error.
            if (strcasecmp(type.c_str(), row.type) != 0) continue;
            VariantValue value;
            read = row.read(component, value.get());
            if (FAILED(read)) return read;
            // The key is trimmed and lower-cased, so " Model " is stored as "model", the spelling
            // ReadModelSetting asks for. The entry is created only after the read succeeded, so a
            // failure adds no empty setting. A repeated name replaces the earlier value, which the
            // clear below frees.
            VariantValue& setting = initialSettings_[Lower(detail::Trim(name))];
            VariantClear(setting.get());
            *setting.get() = *value.get();
            // The assignment copied the raw VARIANT, so both now hold the same BSTR. Resetting the
            // source without freeing leaves the map as sole owner; otherwise the destructor of
            // `value` would free a string that the map still uses.
            VariantInit(value.get());
        }
        return S_OK;
    });
    if (FAILED(hr)) return hr;
    return ReadModelSetting();
}

HRESULT CDriver::ReadModelSetting() {
    std::string model;
    // The model is optional: when there is no such setting, or it does not convert to text,
    // instrumentModel_ keeps its value and the result is still S_OK.
    if (GetInitialSettingString("model", model)) instrumentModel_ = std::move(model);
    return S_OK;
}

HRESULT CDriver::LoadSoftwareModuleNames(IIviSoftwareModule* module) {
    return ForEachItem(module, &IIviSoftwareModule::get_PhysicalNames, [this](IIviPhysicalName* name) {
        std::string physical;
        std::string repeatedCapability;
        HRESULT hr = ReadText(name, &IIviPhysicalName::get_Name, physical);
        if (SUCCEEDED(hr)) hr = ReadText(name, &IIviPhysicalName::get_RCName, repeatedCapability);
        // The physical name is the key exactly as stored, without lower-casing. If the module
        // lists a name twice, the later repeated capability replaces the earlier one.
        if (SUCCEEDED(hr)) qualifiedNames_[physical] = repeatedCapability;
        return hr;
    });
}
