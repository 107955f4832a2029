// The IVI Configuration Server: the configuration store of driver sessions, software modules, hardware assets
// and logical names, as a COM class. Only what a driver reads at Initialize is offered. The store lives in
// one XML file of our own, <root>/ivi/IviConfigurationStore.xml (README: "IVI configuration store"); the
// class enters the activation table when the process loads, as if the shared components were installed.
// Collections are read by 1-based index or by name; the typed faces of a data component are reached by
// QueryInterface. The CLSID and IIDs are values of this stand-in.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

// Defined beside the class's registration, so that a program that names the class has it registered.
extern const CLSID CLSID_IviConfigStore;

inline constexpr IID IID_IIviConfigStore = MakeGuid("6F2B4D11-3A51-4C8E-9E0B-5C1D7A2E4F01");
inline constexpr IID IID_IIviDriverSession = MakeGuid("6F2B4D12-3A51-4C8E-9E0B-5C1D7A2E4F01");
inline constexpr IID IID_IIviSoftwareModule = MakeGuid("6F2B4D13-3A51-4C8E-9E0B-5C1D7A2E4F01");
inline constexpr IID IID_IIviHardwareAsset = MakeGuid("6F2B4D14-3A51-4C8E-9E0B-5C1D7A2E4F01");
inline constexpr IID IID_IIviVirtualName = MakeGuid("6F2B4D15-3A51-4C8E-9E0B-5C1D7A2E4F01");
inline constexpr IID IID_IIviVirtualRange = MakeGuid("6F2B4D16-3A51-4C8E-9E0B-5C1D7A2E4F01");
inline constexpr IID IID_IIviPhysicalName = MakeGuid("6F2B4D17-3A51-4C8E-9E0B-5C1D7A2E4F01");
inline constexpr IID IID_IIviDataComponent = MakeGuid("6F2B4D18-3A51-4C8E-9E0B-5C1D7A2E4F01");
inline constexpr IID IID_IIviStructure = MakeGuid("6F2B4D19-3A51-4C8E-9E0B-5C1D7A2E4F01");
inline constexpr IID IID_IIviString = MakeGuid("6F2B4D1A-3A51-4C8E-9E0B-5C1D7A2E4F01");
inline constexpr IID IID_IIviInteger = MakeGuid("6F2B4D1B-3A51-4C8E-9E0B-5C1D7A2E4F01");
inline constexpr IID IID_IIviReal = MakeGuid("6F2B4D1C-3A51-4C8E-9E0B-5C1D7A2E4F01");
inline constexpr IID IID_IIviBoolean = MakeGuid("6F2B4D1D-3A51-4C8E-9E0B-5C1D7A2E4F01");
inline constexpr IID IID_IIviSoftwareModuleCollection = MakeGuid("6F2B4D20-3A51-4C8E-9E0B-5C1D7A2E4F01");
inline constexpr IID IID_IIviVirtualNameCollection = MakeGuid("6F2B4D21-3A51-4C8E-9E0B-5C1D7A2E4F01");
inline constexpr IID IID_IIviVirtualRangeCollection = MakeGuid("6F2B4D22-3A51-4C8E-9E0B-5C1D7A2E4F01");
inline constexpr IID IID_IIviPhysicalNameCollection = MakeGuid("6F2B4D23-3A51-4C8E-9E0B-5C1D7A2E4F01");
inline constexpr IID IID_IIviDataComponentCollection = MakeGuid("6F2B4D24-3A51-4C8E-9E0B-5C1D7A2E4F01");

// A collection: Item takes a 1-based index (VT_I2 or VT_I4) or a name (VT_BSTR, exact match) and fails with
// E_INVALIDARG when there is no such item.
template <typename Item, const IID& Iid>
struct IIviCollection : IUnknown {
    static constexpr const IID& kIid = Iid;

    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT get_Item(VARIANT index, Item** item) = 0;

protected:
    ~IIviCollection() = default;
};

// A named, typed value. Type is "Structure", "String", "Integer", "Real", "Boolean" or any other text.
struct IIviDataComponent : IUnknown {
    static constexpr const IID& kIid = IID_IIviDataComponent;

    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT get_Type(BSTR* type) = 0;

protected:
    ~IIviDataComponent() = default;
};
using IIviDataComponentCollection = IIviCollection<IIviDataComponent, IID_IIviDataComponentCollection>;

struct IIviStructure : IIviDataComponent {
    static constexpr const IID& kIid = IID_IIviStructure;
    virtual HRESULT get_DataComponents(IIviDataComponentCollection** components) = 0;

protected:
    ~IIviStructure() = default;
};

// The four value faces: one get_Value each.
template <typename Value, const IID& Iid>
struct IIviValue : IIviDataComponent {
    static constexpr const IID& kIid = Iid;
    virtual HRESULT get_Value(Value* value) = 0;

protected:
    ~IIviValue() = default;
};
using IIviString = IIviValue<BSTR, IID_IIviString>;
using IIviInteger = IIviValue<LONG, IID_IIviInteger>;
using IIviReal = IIviValue<double, IID_IIviReal>;
using IIviBoolean = IIviValue<VARIANT_BOOL, IID_IIviBoolean>;

// The software module's name of a repeated-capability instance and the repeated capability it belongs to.
struct IIviPhysicalName : IUnknown {
    static constexpr const IID& kIid = IID_IIviPhysicalName;

    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT get_RCName(BSTR* name) = 0;

protected:
    ~IIviPhysicalName() = default;
};
using IIviPhysicalNameCollection = IIviCollection<IIviPhysicalName, IID_IIviPhysicalNameCollection>;

// Virtual names Min..Max map to physical names from StartingPhysicalIndex on.
struct IIviVirtualRange : IUnknown {
    static constexpr const IID& kIid = IID_IIviVirtualRange;

    virtual HRESULT get_Min(LONG* value) = 0;
    virtual HRESULT get_Max(LONG* value) = 0;
    virtual HRESULT get_StartingPhysicalIndex(LONG* value) = 0;

protected:
    ~IIviVirtualRange() = default;
};
using IIviVirtualRangeCollection = IIviCollection<IIviVirtualRange, IID_IIviVirtualRangeCollection>;

struct IIviVirtualName : IUnknown {
    static constexpr const IID& kIid = IID_IIviVirtualName;

    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT get_MapTo(BSTR* name) = 0;
    virtual HRESULT get_VirtualRanges(IIviVirtualRangeCollection** ranges) = 0;

protected:
    ~IIviVirtualName() = default;
};
using IIviVirtualNameCollection = IIviCollection<IIviVirtualName, IID_IIviVirtualNameCollection>;

struct IIviSoftwareModule : IUnknown {
    static constexpr const IID& kIid = IID_IIviSoftwareModule;

    virtual HRESULT get_DataComponents(IIviDataComponentCollection** components) = 0;
    virtual HRESULT get_PhysicalNames(IIviPhysicalNameCollection** names) = 0;

protected:
    ~IIviSoftwareModule() = default;
};
using IIviSoftwareModuleCollection = IIviCollection<IIviSoftwareModule, IID_IIviSoftwareModuleCollection>;

struct IIviHardwareAsset : IUnknown {
    static constexpr const IID& kIid = IID_IIviHardwareAsset;
    virtual HRESULT get_IOResourceDescriptor(BSTR* descriptor) = 0;

protected:
    ~IIviHardwareAsset() = default;
};

// A driver session. HardwareAsset and SoftwareModule give null (S_OK) when the session names none.
struct IIviDriverSession : IUnknown {
    static constexpr const IID& kIid = IID_IIviDriverSession;

    virtual HRESULT get_HardwareAsset(IIviHardwareAsset** asset) = 0;
    virtual HRESULT get_SoftwareModule(IIviSoftwareModule** module) = 0;
    virtual HRESULT get_VirtualNames(IIviVirtualNameCollection** names) = 0;
    virtual HRESULT get_DataComponents(IIviDataComponentCollection** components) = 0;
    virtual HRESULT get_Cache(VARIANT_BOOL* value) = 0;
    virtual HRESULT get_InterchangeCheck(VARIANT_BOOL* value) = 0;
    virtual HRESULT get_QueryInstrStatus(VARIANT_BOOL* value) = 0;
    virtual HRESULT get_RangeCheck(VARIANT_BOOL* value) = 0;
    virtual HRESULT get_RecordCoercions(VARIANT_BOOL* value) = 0;
    virtual HRESULT get_Simulate(VARIANT_BOOL* value) = 0;
    virtual HRESULT get_DriverSetup(BSTR* text) = 0;

protected:
    ~IIviDriverSession() = default;
};

struct IIviConfigStore : IUnknown {
    static constexpr const IID& kIid = IID_IIviConfigStore;

    // Empty: there is no store of the process's own.
    virtual HRESULT get_ProcessDefaultLocation(BSTR* location) = 0;
    // <root>/ivi/IviConfigurationStore.xml; empty when no system root is known.
    virtual HRESULT get_MasterLocation(BSTR* location) = 0;
    // Reads the store file; a missing file or one that does not parse fails and leaves the store empty.
    virtual HRESULT Deserialize(BSTR location) = 0;
    virtual HRESULT get_SoftwareModules(IIviSoftwareModuleCollection** modules) = 0;
    // The session of that name, or of the logical name of that name; E_INVALIDARG when there is none.
    virtual HRESULT GetDriverSession(BSTR name, IIviDriverSession** session) = 0;

protected:
    ~IIviConfigStore() = default;
};

// The class object function, for a test that revokes the class from the activation table and restores it.
HRESULT IviConfigStoreGetClassObject(REFCLSID clsid, REFIID iid, void** object);
