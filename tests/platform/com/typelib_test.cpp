/*
 * Builds a small type library from constant tables and checks what its COM interfaces answer about
 * it. The tables describe an enumeration, two interfaces, a coclass and the interfaces imported
 * from other libraries; CreateTypeLib turns them into the ITypeLib under test. One group of tests
 * follows registration, where loading needs both a registry entry and a description registered in
 * the process. The others read attributes, functions, constants, names and references back and
 * compare them with the tables, so a change to a table usually needs a matching change in the
 * expected values.
 */
#include "platform/com/typelib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/typelib_reading.h"
#include "platform/registry/registry_fixture.h"

namespace {

using namespace typelib_reading;

constexpr GUID kLibid = MakeGuid("7D1B0A00-0000-4000-8000-00000000AB01");
constexpr CLSID kClsid = MakeGuid("7D1B0A00-0000-4000-8000-00000000AB02");
constexpr GUID kRangeEnum = MakeGuid("7D1B0A00-0000-4000-8000-00000000AB03");
constexpr IID kIMeter = MakeGuid("7D1B0A00-0000-4000-8000-00000000AB04");
constexpr IID kIMeterChild = MakeGuid("7D1B0A00-0000-4000-8000-00000000AB05");
constexpr GUID kBaseLibid = MakeGuid("7D1B0A00-0000-4000-8000-00000000AB06");
constexpr IID kIBase = MakeGuid("7D1B0A00-0000-4000-8000-00000000AB07");
constexpr IID kIOther = MakeGuid("7D1B0A00-0000-4000-8000-00000000AB08");

// The last number is how many functions the interface adds itself, without those of its base.
// Vtable sizes and offsets are computed from it: IOther has 3 from IUnknown and 4 of its own, so 7
// slots.
constexpr TypeLibraryImportedInterface kBaseInterfaces[] = {
    {"IBase", kIBase, IID_IUnknown, 2},
    {"IOther", kIOther, IID_IUnknown, 4},
};
constexpr TypeLibraryImportedInterface kOleInterfaces[] = {{"IUnknown", IID_IUnknown, GUID_NULL, 3}};
// An own interface may derive from an imported one, and the chain can cross libraries: IMeter
// derives from IBase in base.tlb, which derives from IUnknown in stdole2.tlb. Each link has to be
// listed for the vtable to be measured.
constexpr TypeLibraryImport kImports[] = {
    {kBaseLibid, 1, 0, "base.tlb", kBaseInterfaces},
    {LIBID_stdole, 2, 0, "stdole2.tlb", kOleInterfaces},
};

// The -1 checks that values are kept as signed.
constexpr TypeLibraryConstant kRanges[] = {{"RangeAuto", -1}, {"RangeLow", 1}, {"RangeHigh", 1000}};

// A type gives its base type, its pointer depth, the element type for a SAFEARRAY and the GUID for
// a user-defined type. So {VT_SAFEARRAY, 1, VT_R8} reads back as VT_PTR to VT_SAFEARRAY to VT_R8,
// and a depth of 0 adds no VT_PTR.
constexpr TypeLibraryParameterType kRange{VT_USERDEFINED, 0, VT_EMPTY, kRangeEnum};
constexpr TypeLibraryParameter kConfigureParameters[] = {
    {"Range", kRange, PARAMFLAG_FIN},
    {"Resolution", {VT_R8}, PARAMFLAG_FIN},
};
constexpr TypeLibraryParameter kGetRange[] = {
    {"Val", {VT_USERDEFINED, 1, VT_EMPTY, kRangeEnum}, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL}};
constexpr TypeLibraryParameter kPutRange[] = {{nullptr, kRange, PARAMFLAG_FIN}};
constexpr TypeLibraryParameter kReadParameters[] = {
    {"MaxTime", {VT_I4}, PARAMFLAG_FIN},
    {"Readings", {VT_SAFEARRAY, 1, VT_R8}, PARAMFLAG_FIN | PARAMFLAG_FOUT},
    {"Count", {VT_I4, 1}, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL},
};
// Two levels of pointer: the caller passes the address of an interface pointer.
constexpr TypeLibraryParameter kGetChild[] = {
    {"Val", {VT_USERDEFINED, 2, VT_EMPTY, kIMeterChild}, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL}};

// The low digits follow the function's place in kMeterFunctions. The getter and setter of Range
// share the getter's id, so 0x60020002 is not used and Read has 0x60020003.
constexpr MEMBERID kConfigureId = 0x60020000;
constexpr MEMBERID kRangeId = 0x60020001;
constexpr MEMBERID kReadId = 0x60020003;
constexpr MEMBERID kChildId = 0x60020004;
// The order is the vtable order: entry n takes slot 5 + n, after the three functions of IUnknown
// and the two of IBase. Moving an entry changes the expected offsets.
constexpr TypeLibraryFunction kMeterFunctions[] = {
    {"Configure", kConfigureId, INVOKE_FUNC, kConfigureParameters, 31, "Configures the meter."},
    {"Range", kRangeId, INVOKE_PROPERTYGET, kGetRange, 32, "The range."},
    {"Range", kRangeId, INVOKE_PROPERTYPUT, kPutRange, 32, "The range."},
    {"Read", kReadId, INVOKE_FUNC, kReadParameters, 33, "Reads."},
    {"Child", kChildId, INVOKE_PROPERTYGET, kGetChild, 34, nullptr},
};
constexpr TypeLibraryFunction kChildFunctions[] = {{"Reset", 0x60030000, INVOKE_FUNC, {}, 40, nullptr}};

// One interface of each kind: the default, one without flags that comes from another library, and
// an event source.
constexpr TypeLibraryImplementedInterface kMeterInterfaces[] = {
    {kIMeter, IMPLTYPEFLAG_FDEFAULT},
    {kIOther, 0},
    {kIMeterChild, IMPLTYPEFLAG_FSOURCE},
};

// A type's place here is its index in the library. The interface entries also name their base and
// their version, so IMeter derives from IBase and is version 1.2.
constexpr TypeLibraryType kTypes[] = {
    {"MeterRange", kRangeEnum, 0, 20, "Ranges", TypeLibraryEnum{kRanges}},
    {"IMeter", kIMeter, TYPEFLAG_FOLEAUTOMATION, 30, "The meter.", TypeLibraryInterface{kIBase, 1, 2, kMeterFunctions}},
    {"IMeterChild", kIMeterChild, TYPEFLAG_FOLEAUTOMATION, 0, nullptr,
     TypeLibraryInterface{kIMeter, 0, 0, kChildFunctions}},
    {"Meter", kClsid, TYPEFLAG_FCANCREATE, 1000, nullptr, TypeLibraryCoclass{kMeterInterfaces}},
};
// Places in kTypes, to be kept in step with its order.
constexpr UINT kRangeIndex = 0;
constexpr UINT kMeterIndex = 1;
constexpr UINT kChildIndex = 2;
constexpr UINT kCoclassIndex = 3;

constexpr TypeLibraryDescription kLibrary{
    kLibid, "MeterLib", 3, 13, 0, LIBFLAG_FHASDISKIMAGE, "Meter 3.13 Type Library", "Meter.chm", 1, kImports, kTypes};

// The path as it stands below a Software\Classes key; the machine-wide and per-user checks add
// that prefix for their own root.
const std::string kVersionKey = "TypeLib\\" + GuidToString(kLibid) + "\\3.13";
const std::string kMachineVersionKey = "Software\\Classes\\" + kVersionKey;

// Gives each test a created library in library_ and the same description registered in the
// process. The registry holds no entry for it until a test calls RegisterTypeLib or
// RegisterTypeLibForUser.
class TypeLibTest : public RegistryTest {
protected:
    void SetUp() override {
        // Makes the description available to LoadRegTypeLib but writes no registry entry. Without
        // the entry a load fails with TYPE_E_LIBNOTREGISTERED; with the entry but without this
        // call it fails with TYPE_E_CANTLOADLIBRARY.
        ASSERT_EQ(CoRegisterTypeLibrary(kLibrary), S_OK);
        ASSERT_EQ(CreateTypeLib(kLibrary, &library_), S_OK);
    }
    void TearDown() override {
        library_->Release();
        // The process-wide registration outlives library_, and registering the same library twice
        // gives E_INVALIDARG, so leaving it in place would make the next SetUp fail.
        CoRevokeTypeLibrary(kLibid);
    }

    // The library LoadRegTypeLib gives, or its failure.
    static HRESULT Load(ITypeLib** loaded) { return LoadRegTypeLib(kLibid, 3, 13, 0, loaded); }

    // The returned reference owns the type information, so a temporary such as Info(index).get()
    // lasts until the end of the full expression.
    ComRef<ITypeInfo> Info(UINT index) { return TypeAt(library_, index); }

    ITypeLib* library_ = nullptr;
};

TEST_F(TypeLibTest, MachineWideRegistrationRecordsNameModuleAndHelpFolder) {
    ASSERT_EQ(RegisterTypeLib(library_, u"/opt/meter/libmeter.so", u"/opt/meter/help/"), S_OK);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kMachineVersionKey.c_str(), nullptr), "MeterLib");
    // The module path sits below the locale, 0, and the platform, win64.
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, (kMachineVersionKey + "\\0\\win64").c_str(), nullptr), "/opt/meter/libmeter.so");
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, (kMachineVersionKey + "\\HELPDIR").c_str(), nullptr), "/opt/meter/help/");

    ITypeLib* loaded = nullptr;
    ASSERT_EQ(Load(&loaded), S_OK);
    EXPECT_EQ(Attributes(TypeOf(loaded, kClsid).get()).typekind, TKIND_COCLASS);
    ComRef<ITypeInfo> info;
    // The library's own GUID names no type in it.
    EXPECT_EQ(loaded->GetTypeInfoOfGuid(kLibid, info.put()), TYPE_E_ELEMENTNOTFOUND);
    loaded->Release();

    ASSERT_EQ(UnRegisterTypeLib(kLibid, 3, 13, 0, SYS_WIN64), S_OK);
    // With its last version gone, the key of the whole library goes too, not just 3.13. Text
    // reports the missing key as error 2, ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, ("Software\\Classes\\TypeLib\\" + GuidToString(kLibid)).c_str(), nullptr),
              "<error 2>");
    // loaded still holds the old pointer, already released, so the null check after this call
    // shows that a failed load overwrites it.
    EXPECT_EQ(Load(&loaded), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(loaded, nullptr);
}

TEST_F(TypeLibTest, PerUserRegistrationStaysWithTheUser) {
    ASSERT_EQ(RegisterTypeLibForUser(library_, u"/home/u/libmeter.so", nullptr), S_OK);
    const std::string userKey = "Software\\Classes\\" + kVersionKey;
    EXPECT_EQ(Text(HKEY_CURRENT_USER, userKey.c_str(), nullptr), "MeterLib");
    // A null help folder still leaves an empty HELPDIR text.
    EXPECT_EQ(Text(HKEY_CURRENT_USER, (userKey + "\\HELPDIR").c_str(), nullptr), "");
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kMachineVersionKey.c_str(), nullptr), "<error 2>");
    ITypeLib* loaded = nullptr;
    ASSERT_EQ(Load(&loaded), S_OK);
    loaded->Release();

    // Machine-wide unregistration leaves the user's alone.
    EXPECT_EQ(UnRegisterTypeLib(kLibid, 3, 13, 0, SYS_WIN64), S_OK);
    EXPECT_EQ(Text(HKEY_CURRENT_USER, userKey.c_str(), nullptr), "MeterLib");
    EXPECT_EQ(UnRegisterTypeLibForUser(kLibid, 3, 13, 0, SYS_WIN64), S_OK);
    EXPECT_EQ(Load(&loaded), TYPE_E_LIBNOTREGISTERED);
}

TEST_F(TypeLibTest, AnotherRegisteredVersionKeepsTheLibraryKey) {
    ASSERT_EQ(RegisterTypeLib(library_, u"/m.so", nullptr), S_OK);
    // A second version beside 3.13. Unregistering 3.13 must take away its own key alone, so the
    // shared parent has to stay.
    ASSERT_EQ(Write(HKEY_CLASSES_ROOT, ("TypeLib\\" + GuidToString(kLibid) + "\\2.0").c_str(), nullptr, "old"),
              ERROR_SUCCESS);
    ASSERT_EQ(UnRegisterTypeLib(kLibid, 3, 13, 0, SYS_WIN64), S_OK);
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, ("TypeLib\\" + GuidToString(kLibid) + "\\2.0").c_str(), nullptr), "old");
}

TEST_F(TypeLibTest, ARegisteredLibraryNoLoadedModuleHasCannotBeLoaded) {
    ASSERT_EQ(RegisterTypeLib(library_, u"/m.so", nullptr), S_OK);
    // Takes the description away while the registry entry stays, so the load gets past the
    // registry and fails on the library itself.
    ASSERT_EQ(CoRevokeTypeLibrary(kLibid), S_OK);
    ITypeLib* loaded = nullptr;
    EXPECT_EQ(Load(&loaded), TYPE_E_CANTLOADLIBRARY);
    // Registers it again so that TearDown finds the state SetUp left, then shows that a duplicate
    // is refused.
    EXPECT_EQ(CoRegisterTypeLibrary(kLibrary), S_OK);
    EXPECT_EQ(CoRegisterTypeLibrary(kLibrary), E_INVALIDARG);
}

TEST_F(TypeLibTest, TheLibraryItsAttributesAndItsTypesInOrder) {
    // MEMBERID_NIL asks about the library itself, while an index from 0 up, as in the loop below,
    // asks about the type at that place.
    EXPECT_EQ(Documentation(library_, MEMBERID_NIL), (Docs{"MeterLib", "Meter 3.13 Type Library", 1, "Meter.chm"}));
    TLIBATTR* attributes = nullptr;
    ASSERT_EQ(library_->GetLibAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->guid, kLibid);
    EXPECT_EQ(attributes->syskind, SYS_WIN64);
    EXPECT_EQ(attributes->wLibFlags, LIBFLAG_FHASDISKIMAGE);
    library_->ReleaseTLibAttr(attributes);

    struct Expected {
        Docs docs;
        TYPEKIND kind;
        GUID guid;
    };
    // The help file is the library's for each type, and a missing doc string comes back as a null
    // BSTR, which the reading helper shows as "<null>".
    const Expected types[] = {
        {{"MeterRange", "Ranges", 20, "Meter.chm"}, TKIND_ENUM, kRangeEnum},
        {{"IMeter", "The meter.", 30, "Meter.chm"}, TKIND_INTERFACE, kIMeter},
        {{"IMeterChild", "<null>", 0, "Meter.chm"}, TKIND_INTERFACE, kIMeterChild},
        {{"Meter", "<null>", 1000, "Meter.chm"}, TKIND_COCLASS, kClsid},
    };
    ASSERT_EQ(library_->GetTypeInfoCount(), std::size(types));
    for (UINT index = 0; index < std::size(types); ++index) {
        const Expected& expected = types[index];
        EXPECT_EQ(Documentation(library_, static_cast<MEMBERID>(index)), expected.docs);
        // TKIND_ALIAS is the kind of none of the types, so an output left unwritten fails the
        // comparison. The 99 below does the same for the index.
        TYPEKIND kind = TKIND_ALIAS;
        EXPECT_EQ(library_->GetTypeInfoType(index, &kind), S_OK);
        EXPECT_EQ(kind, expected.kind);
        EXPECT_EQ(Attributes(Info(index).get()).guid, expected.guid);
        ITypeLib* containing = nullptr;
        UINT containingIndex = 99;
        ASSERT_EQ(TypeOf(library_, expected.guid)->GetContainingTypeLib(&containing, &containingIndex), S_OK);
        // A type information leads back to the very library object it came from. The call hands
        // out a counted reference, hence the Release.
        EXPECT_EQ(containing, library_);
        EXPECT_EQ(containingIndex, index) << expected.docs.name;
        containing->Release();
    }

    // The first index after the last type, 4 here, must be refused by each call that takes one.
    const UINT past = std::size(types);
    ITypeInfo* none = nullptr;
    TYPEKIND kind = TKIND_ALIAS;
    EXPECT_EQ(library_->GetTypeInfo(past, &none), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(library_->GetTypeInfoType(past, &kind), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(library_->GetDocumentation(static_cast<INT>(past), nullptr, nullptr, nullptr, nullptr),
              TYPE_E_ELEMENTNOTFOUND);
    // Imported interfaces are not the library's own.
    EXPECT_EQ(library_->GetTypeInfoOfGuid(kIBase, &none), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(none, nullptr);
}

TEST_F(TypeLibTest, AttributesCountMembersAndPlaceTheVtableAfterEveryBase) {
    const TYPEATTR range = Attributes(Info(kRangeIndex).get());
    EXPECT_EQ(range.typekind, TKIND_ENUM);
    EXPECT_EQ(range.cVars, 3);
    EXPECT_EQ(range.cFuncs, 0);
    // An enumeration's value takes four bytes, as a VT_I4 does.
    EXPECT_EQ(range.cbSizeInstance, 4u);

    // IUnknown (3) and the imported IBase (2) before its own five.
    const TYPEATTR meter = Attributes(Info(kMeterIndex).get());
    EXPECT_EQ(meter.typekind, TKIND_INTERFACE);
    EXPECT_EQ(meter.cFuncs, 5);
    EXPECT_EQ(meter.cVars, 0);
    // For an interface this counts its direct base, so it is 1 however long the chain is; for a
    // coclass it counts the interfaces listed, 3 below.
    EXPECT_EQ(meter.cImplTypes, 1);
    // The size is in bytes, 8 for each slot on the 64-bit platform: 10 slots make 80.
    EXPECT_EQ(meter.cbSizeVft, (3 + 2 + 5) * 8);
    EXPECT_EQ(meter.wTypeFlags, TYPEFLAG_FOLEAUTOMATION);
    EXPECT_EQ(meter.wMajorVerNum, 1);
    EXPECT_EQ(meter.wMinorVerNum, 2);
    EXPECT_EQ(meter.lcid, 0u);
    EXPECT_EQ(meter.memidConstructor, MEMBERID_NIL);

    // An own base counts with all of its own bases.
    EXPECT_EQ(Attributes(Info(kChildIndex).get()).cbSizeVft, (3 + 2 + 5 + 1) * 8);

    const TYPEATTR coclass = Attributes(Info(kCoclassIndex).get());
    EXPECT_EQ(coclass.cImplTypes, 3);
    // A coclass has no vtable of its own.
    EXPECT_EQ(coclass.cbSizeVft, 0);
    EXPECT_EQ(coclass.wTypeFlags, TYPEFLAG_FCANCREATE);
}

TEST_F(TypeLibTest, FunctionsInVtableOrderWithTheirParameterTypes) {
    const ComRef<ITypeInfo> meter = Info(kMeterIndex);
    struct Expected {
        MEMBERID id;
        INVOKEKIND kind;
        // Counts the [retval] parameter too, since the function itself returns an HRESULT: Read
        // has 3, with Count among them.
        SHORT parameters;
    };
    const Expected functions[] = {{kConfigureId, INVOKE_FUNC, 2},
                                  {kRangeId, INVOKE_PROPERTYGET, 1},
                                  {kRangeId, INVOKE_PROPERTYPUT, 1},
                                  {kReadId, INVOKE_FUNC, 3},
                                  {kChildId, INVOKE_PROPERTYGET, 1}};
    for (UINT index = 0; index < std::size(functions); ++index) {
        FUNCDESC* function = nullptr;
        ASSERT_EQ(meter->GetFuncDesc(index, &function), S_OK);
        EXPECT_EQ(function->memid, functions[index].id);
        // Both accessors of Range answer with the same id, so the invoke kind is what tells them
        // apart.
        EXPECT_EQ(function->invkind, functions[index].kind);
        EXPECT_EQ(function->cParams, functions[index].parameters);
        // The offset is in bytes and starts after the five inherited slots: Configure is at 40,
        // Child, at index 4, at 72.
        EXPECT_EQ(function->oVft, static_cast<SHORT>((5 + index) * 8)) << index;
        EXPECT_EQ(function->funckind, FUNC_PUREVIRTUAL);
        EXPECT_EQ(function->callconv, CC_STDCALL);
        EXPECT_EQ(function->elemdescFunc.tdesc.vt, VT_HRESULT);
        EXPECT_EQ(function->cParamsOpt, 0);
        EXPECT_EQ(function->wFuncFlags, 0);
        meter->ReleaseFuncDesc(function);
    }
    FUNCDESC* none = nullptr;
    EXPECT_EQ(meter->GetFuncDesc(std::size(functions), &none), TYPE_E_ELEMENTNOTFOUND);
    // An enumeration has no functions, so even index 0 is past the end.
    EXPECT_EQ(Info(kRangeIndex)->GetFuncDesc(0, &none), TYPE_E_ELEMENTNOTFOUND);

    // Read(long MaxTime, SAFEARRAY(double)* Readings, long* Count).
    FUNCDESC* read = nullptr;
    ASSERT_EQ(meter->GetFuncDesc(3, &read), S_OK);
    // These descriptions belong to the FUNCDESC, nested ones included, and may be read only until
    // ReleaseFuncDesc.
    const ELEMDESC* parameters = read->lprgelemdescParam;
    EXPECT_EQ(parameters[0].tdesc.vt, VT_I4);
    EXPECT_EQ(parameters[0].paramdesc.wParamFlags, PARAMFLAG_FIN);
    EXPECT_EQ(parameters[1].tdesc.vt, VT_PTR);
    // Each VT_PTR or VT_SAFEARRAY leads through lptdesc to the type it wraps, from the outside in.
    EXPECT_EQ(parameters[1].tdesc.lptdesc->vt, VT_SAFEARRAY);
    EXPECT_EQ(parameters[1].tdesc.lptdesc->lptdesc->vt, VT_R8);
    EXPECT_EQ(parameters[1].paramdesc.wParamFlags, PARAMFLAG_FIN | PARAMFLAG_FOUT);
    EXPECT_EQ(parameters[2].tdesc.vt, VT_PTR);
    EXPECT_EQ(parameters[2].tdesc.lptdesc->vt, VT_I4);
    EXPECT_EQ(parameters[2].paramdesc.wParamFlags, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
    meter->ReleaseFuncDesc(read);

    // A user-defined type's reference names the enumeration or interface.
    FUNCDESC* configure = nullptr;
    ASSERT_EQ(meter->GetFuncDesc(0, &configure), S_OK);
    ASSERT_EQ(configure->lprgelemdescParam[0].tdesc.vt, VT_USERDEFINED);
    // An HREFTYPE has meaning for the type information that gave it, so it is resolved through the
    // same meter.
    EXPECT_EQ(Name(Referenced(meter.get(), configure->lprgelemdescParam[0].tdesc.hreftype).get()), "MeterRange");
    meter->ReleaseFuncDesc(configure);
    FUNCDESC* child = nullptr;
    ASSERT_EQ(meter->GetFuncDesc(4, &child), S_OK);
    // A reference into child's memory, so the release has to come after the last use of pointer.
    const TYPEDESC& pointer = child->lprgelemdescParam[0].tdesc;
    ASSERT_EQ(pointer.vt, VT_PTR);
    ASSERT_EQ(pointer.lptdesc->vt, VT_PTR);
    ASSERT_EQ(pointer.lptdesc->lptdesc->vt, VT_USERDEFINED);
    EXPECT_EQ(Name(Referenced(meter.get(), pointer.lptdesc->lptdesc->hreftype).get()), "IMeterChild");
    meter->ReleaseFuncDesc(child);

    // The derived interface's functions follow all of its base's.
    const ComRef<ITypeInfo> derived = Info(kChildIndex);
    FUNCDESC* reset = nullptr;
    // Index 0 is the first function the interface adds itself; inherited functions are reached
    // through the base. Its offset is 80, right after the ten inherited slots.
    ASSERT_EQ(derived->GetFuncDesc(0, &reset), S_OK);
    EXPECT_EQ(reset->oVft, (3 + 2 + 5) * 8);
    EXPECT_EQ(reset->cParams, 0);
    // With no parameters the array pointer is null, so callers must go by cParams.
    EXPECT_EQ(reset->lprgelemdescParam, nullptr);
    derived->ReleaseFuncDesc(reset);
}

TEST_F(TypeLibTest, ConstantsAreSignedLongValuesWithNamesAndIds) {
    const ComRef<ITypeInfo> range = Info(kRangeIndex);
    for (UINT index = 0; index < std::size(kRanges); ++index) {
        VARDESC* constant = nullptr;
        ASSERT_EQ(range->GetVarDesc(index, &constant), S_OK);
        EXPECT_EQ(constant->varkind, VAR_CONST);
        EXPECT_EQ(constant->elemdescVar.tdesc.vt, VT_I4);
        ASSERT_EQ(constant->lpvarValue->vt, VT_I4);
        EXPECT_EQ(constant->lpvarValue->lVal, kRanges[index].value);
        BSTR name = nullptr;
        UINT count = 0;
        // Names are looked up by member id, not by index. A constant has one name and no
        // parameters.
        EXPECT_EQ(range->GetNames(constant->memid, &name, 1, &count), S_OK);
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(Take(name), kRanges[index].name);
        // A constant has no doc string or help context of its own but still answers with the
        // library's help file.
        EXPECT_EQ(Documentation(range.get(), constant->memid), (Docs{kRanges[index].name, "<null>", 0, "Meter.chm"}));
        range->ReleaseVarDesc(constant);
    }
    VARDESC* none = nullptr;
    EXPECT_EQ(range->GetVarDesc(std::size(kRanges), &none), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(Info(kMeterIndex)->GetVarDesc(0, &none), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(TypeLibTest, MemberNamesAndDocumentation) {
    const ComRef<ITypeInfo> meter = Info(kMeterIndex);
    struct Expected {
        MEMBERID id;
        // The room the caller offers. GetNames fills up to that many entries, the member's own
        // name first, so 2 cuts Configure after its first parameter. The 8 exceeds the longest
        // list, the four names of Read.
        UINT maxNames;
        std::vector<std::string> names;
    };
    const Expected cases[] = {
        {kConfigureId, 8, {"Configure", "Range", "Resolution"}},
        {kConfigureId, 2, {"Configure", "Range"}},
        // The getter comes first; the setter's value has no name.
        {kRangeId, 8, {"Range", "Val"}},
        {kReadId, 8, {"Read", "MaxTime", "Readings", "Count"}},
    };
    for (const Expected& expected : cases) {
        BSTR names[8] = {};
        UINT count = 0;
        ASSERT_EQ(meter->GetNames(expected.id, names, expected.maxNames, &count), S_OK);
        std::vector<std::string> read;
        // Just the first count entries were filled; Take copies and frees each one.
        for (UINT i = 0; i < count; ++i) read.push_back(Take(names[i]));
        EXPECT_EQ(read, expected.names);
    }
    BSTR name = nullptr;
    // Starts at 7 to show that a failed lookup sets it to 0.
    UINT count = 7;
    EXPECT_EQ(meter->GetNames(0x60029999, &name, 1, &count), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(count, 0u);

    EXPECT_EQ(Documentation(meter.get(), kConfigureId), (Docs{"Configure", "Configures the meter.", 31, "Meter.chm"}));
    EXPECT_EQ(Documentation(meter.get(), kChildId), (Docs{"Child", "<null>", 34, "Meter.chm"}));
    // The outputs may be null; the unknown id is what makes the call fail.
    EXPECT_EQ(meter->GetDocumentation(0x60029999, nullptr, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(TypeLibTest, ImplementedAndBaseInterfacesOwnOrImported) {
    const ComRef<ITypeInfo> coclass = Info(kCoclassIndex);
    const INT flags[] = {IMPLTYPEFLAG_FDEFAULT, 0, IMPLTYPEFLAG_FSOURCE};
    const char* names[] = {"IMeter", "IOther", "IMeterChild"};
    for (UINT index = 0; index < std::size(flags); ++index) {
        // -1 matches none of the expected flags, so an output left unwritten shows up.
        INT read = -1;
        EXPECT_EQ(coclass->GetImplTypeFlags(index, &read), S_OK);
        EXPECT_EQ(read, flags[index]);
        EXPECT_EQ(Name(Implemented(coclass.get(), index).get()), names[index]);
    }
    HREFTYPE reference = 0;
    INT read = 0;
    // The coclass lists three interfaces, so 3 is the first index past the end.
    EXPECT_EQ(coclass->GetRefTypeOfImplType(3, &reference), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(coclass->GetImplTypeFlags(3, &read), TYPE_E_ELEMENTNOTFOUND);

    // An imported interface answers its name, its IID and its place in the vtable, nothing of its members.
    const ComRef<ITypeInfo> other = Implemented(coclass.get(), 1);
    const TYPEATTR attributes = Attributes(other.get());
    EXPECT_EQ(attributes.guid, kIOther);
    EXPECT_EQ(attributes.typekind, TKIND_INTERFACE);
    // Its own 4 slots after the 3 of IUnknown, so 56 bytes.
    EXPECT_EQ(attributes.cbSizeVft, (3 + 4) * 8);
    EXPECT_EQ(Documentation(other.get(), MEMBERID_NIL), (Docs{"IOther", "<null>", 0, "<null>"}));
    EXPECT_EQ(Name(Implemented(other.get(), 0).get()), "IUnknown");
    FUNCDESC* none = nullptr;
    EXPECT_EQ(other->GetFuncDesc(0, &none), TYPE_E_ELEMENTNOTFOUND);
    ITypeLib* containing = nullptr;
    EXPECT_EQ(other->GetContainingTypeLib(&containing, nullptr), TYPE_E_CANTLOADLIBRARY);

    // An interface implements its base alone, own or imported, without flags; IUnknown has none.
    const ComRef<ITypeInfo> meter = Info(kMeterIndex);
    const ComRef<ITypeInfo> base = Implemented(meter.get(), 0);
    EXPECT_EQ(Name(base.get()), "IBase");
    EXPECT_EQ(Attributes(base.get()).guid, kIBase);
    EXPECT_EQ(meter->GetImplTypeFlags(0, &read), S_OK);
    EXPECT_EQ(read, 0);
    // An interface has a single base, at index 0.
    EXPECT_EQ(meter->GetRefTypeOfImplType(1, &reference), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(Name(Implemented(Info(kChildIndex).get(), 0).get()), "IMeter");
    // Follows the chain to its end: IMeter, IBase, IUnknown. IUnknown has 3 slots and no base, so
    // asking for one fails rather than yielding an empty reference.
    const ComRef<ITypeInfo> unknown = Implemented(base.get(), 0);
    EXPECT_EQ(Attributes(unknown.get()).cbSizeVft, 3 * 8);
    EXPECT_EQ(unknown->GetRefTypeOfImplType(0, &reference), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(Info(kRangeIndex)->GetRefTypeOfImplType(0, &reference), TYPE_E_ELEMENTNOTFOUND);

    ITypeInfo* invalid = nullptr;
    // Numbers that this type information never gave out are refused instead of being resolved to
    // some type.
    EXPECT_EQ(meter->GetRefTypeInfo(0x7777, &invalid), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(meter->GetRefTypeInfo(0x80050000, &invalid), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(TypeLibTest, ATypeInformationKeepsItsLibrary) {
    ITypeInfo* meter = nullptr;
    ASSERT_EQ(library_->GetTypeInfo(kMeterIndex, &meter), S_OK);
    // Gives up the fixture's reference, leaving meter to keep the old library alive. library_ gets
    // a new library at once, because TearDown releases it.
    library_->Release();
    ASSERT_EQ(CreateTypeLib(kLibrary, &library_), S_OK);
    ITypeLib* containing = nullptr;
    ASSERT_EQ(meter->GetContainingTypeLib(&containing, nullptr), S_OK);
    // Asks the old library, reached through meter, and not the one just made.
    EXPECT_EQ(containing->GetTypeInfoCount(), std::size(kTypes));
    containing->Release();
    meter->Release();
}

// A description naming types it does not hold fails where it is read, not when the library is made.
TEST(TypeLibReferencesTest, ATypeTheLibraryDoesNotKnowIsNotFound) {
    // Appears neither among the types nor in the imports, which are empty here, so no lookup can
    // find it.
    constexpr IID kMissing = MakeGuid("7D1B0A00-0000-4000-8000-00000000AB99");
    static constexpr TypeLibraryParameter kParameters[] = {{"Missing", {VT_USERDEFINED, 0, VT_EMPTY, kMissing}, 0}};
    static constexpr TypeLibraryFunction kFunctions[] = {{"Use", 0x60010000, INVOKE_FUNC, kParameters, 0, nullptr}};
    static constexpr TypeLibraryImplementedInterface kImplemented[] = {{kMissing, IMPLTYPEFLAG_FDEFAULT}};
    // Three ways to name the missing type: as a base, as a parameter's type, and as an interface
    // of a coclass. IUsing has GUID_NULL as its base, so its parameter alone is at fault.
    static constexpr TypeLibraryType kBroken[] = {
        {"IBroken", kIMeter, 0, 0, nullptr, TypeLibraryInterface{kMissing, 0, 0, kFunctions}},
        {"IUsing", kIBase, 0, 0, nullptr, TypeLibraryInterface{GUID_NULL, 0, 0, kFunctions}},
        {"Broken", kClsid, 0, 0, nullptr, TypeLibraryCoclass{kImplemented}},
    };
    static constexpr TypeLibraryDescription kBrokenLibrary{kLibid,  "BrokenLib", 1, 0,  0,      0,
                                                           nullptr, nullptr,     0, {}, kBroken};
    ITypeLib* library = nullptr;
    ASSERT_EQ(CreateTypeLib(kBrokenLibrary, &library), S_OK);
    ITypeInfo* types[3] = {};
    for (UINT index = 0; index < 3; ++index) ASSERT_EQ(library->GetTypeInfo(index, &types[index]), S_OK);

    TYPEATTR* attributes = nullptr;
    HREFTYPE reference = 0;
    FUNCDESC* function = nullptr;
    // The attributes include the vtable's size, which needs the whole base chain, so an unknown
    // base already fails here.
    EXPECT_EQ(types[0]->GetTypeAttr(&attributes), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(types[0]->GetRefTypeOfImplType(0, &reference), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(types[0]->GetFuncDesc(0, &function), TYPE_E_ELEMENTNOTFOUND);
    // Without a base to look up, this failure comes from the parameter's type.
    EXPECT_EQ(types[1]->GetFuncDesc(0, &function), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(function, nullptr);
    EXPECT_EQ(types[2]->GetRefTypeOfImplType(0, &reference), TYPE_E_ELEMENTNOTFOUND);

    // Each type information came with its own reference, separate from the library's.
    for (ITypeInfo* type : types) type->Release();
    library->Release();
}

}  // namespace
