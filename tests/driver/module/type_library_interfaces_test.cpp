// The driver's sixteen own interfaces in the module's type library, read as a client reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "driver/interfaces/guids.h"
#include "driver/module/type_library.h"
#include "platform/com/typelib_reading.h"

namespace {

using namespace typelib_reading;

// The library's order by index: 25 enumerations at 0 to 24, the sixteen interfaces at 25 to 40 and
// the coclass at 41, which makes 42 types.
constexpr UINT kFirstInterface = 25;
constexpr UINT kCoclassIndex = 41;
constexpr UINT kTypeCount = 42;
// One vtable entry is a 64-bit pointer.
constexpr WORD kEntryBytes = 8;
// QueryInterface, AddRef and Release.
constexpr WORD kUnknownEntries = 3;
// What IIviDriver adds to IUnknown, which only IQUORDmm inherits.
constexpr WORD kDriverEntries = 6;
// The sum of the function counts in the table below, a property's get and put counted as two.
constexpr std::size_t kOwnMemberCount = 149;

// What the library must say of one interface. The count covers its own functions without the
// inherited ones, and a help string of "<null>" means that it has none.
struct OwnInterface {
    const char* name;
    IID iid;
    const char* base;
    WORD functions;
    const char* helpString;
    DWORD helpContext;
};

// gtest finds this overload by the type's namespace and prints the name instead of the raw bytes
// of the row.
void PrintTo(const OwnInterface& row, std::ostream* out) {
    *out << row.name;
}

// In the library's order.
constexpr OwnInterface kOwnInterfaces[] = {
    {"IQUORDmm", IID_IQUORDmm, "IIviDriver", 22, "QUORDmm root interface.", 1001},
    {"IQUORDmmAC", IID_IQUORDmmAC, "IUnknown", 5, "IVI DMM class-compliant AC interface", 1012},
    {"IQUORDmmAdvanced", IID_IQUORDmmAdvanced, "IUnknown", 8, "IVI DMM class-compliant advanced features interface",
     1016},
    {"IQUORDmmFrequency", IID_IQUORDmmFrequency, "IUnknown", 2, "IVI DMM class-compliant frequency interface", 1022},
    {"IQUORDmmMeasurement", IID_IQUORDmmMeasurement, "IUnknown", 16, "IVI DMM class-compliant measurement interface",
     1024},
    {"IQUORDmmTemperature", IID_IQUORDmmTemperature, "IUnknown", 5, "IVI DMM class-compliant temperature interface",
     1044},
    {"IQUORDmmRTD", IID_IQUORDmmRTD, "IUnknown", 11, "IVI DMM class-compliant RTD interface", 1033},
    {"IQUORDmmThermocouple", IID_IQUORDmmThermocouple, "IUnknown", 7, "IVI DMM class-compliant thermocouple interface",
     1037},
    {"IQUORDmmThermistor", IID_IQUORDmmThermistor, "IUnknown", 8, "IVI DMM class-compliant thermistor interface", 1042},
    {"IQUORDmmTrigger", IID_IQUORDmmTrigger, "IUnknown", 10, "IVI DMM class-compliant trigger interface", 1056},
    {"IQUORDmmMultiPoint", IID_IQUORDmmMultiPoint, "IUnknown", 15, "IVI DMM class-compliant multipoint interface",
     1049},
    {"IQUORDmmConfiguration", IID_IQUORDmmConfiguration, "IUnknown", 8,
     "Reference pointer to the IQUORDmmInstrumentSpecificConfig interface.", 1119},
    {"IQUORDmmMath", IID_IQUORDmmMath, "IUnknown", 11, "<null>", 1143},
    {"IQUORDmmPlatform", IID_IQUORDmmPlatform, "IUnknown", 5, "<null>", 1153},
    {"IQUORDmmLimit", IID_IQUORDmmLimit, "IUnknown", 6, "<null>", 1163},
    {"IQUORDmmCalibration", IID_IQUORDmmCalibration, "IUnknown", 10, "<null>", 1179},
};

// One function of an interface as the library describes it; its parameters as "name type flags", the type
// written from the outside in ("PTR SAFEARRAY R8") with user-defined types by name. A property's get and put
// share their id, whose names are the get's, so a put's value is written "-".
struct Function {
    // Not unique within an interface, as a get and a put share it. Name and kind together tell
    // functions apart.
    MEMBERID id = 0;
    INVOKEKIND kind = INVOKE_FUNC;
    // In bytes from the start of the vtable, inherited entries included.
    SHORT vtableOffset = 0;
    // The function's own name comes first, followed by those of its parameters.
    std::vector<std::string> names;
    std::vector<std::string> parameters;
    Docs documentation;
};

// Follows pointers and arrays inwards until it meets a plain or named type: a pointer to an
// interface pointer reads "PTR PTR IQUORDmmAC". A reference to a named type is a handle that only
// has meaning in the type info it was read from, so that type info is passed down unchanged.
std::string TypeText(ITypeInfo* from, const TYPEDESC& type) {
    switch (type.vt) {
        case VT_PTR:
            return "PTR " + TypeText(from, *type.lptdesc);
        case VT_SAFEARRAY:
            return "SAFEARRAY " + TypeText(from, *type.lptdesc);
        case VT_USERDEFINED:
            return Name(Referenced(from, type.hreftype).get());
        case VT_I4:
            return "I4";
        case VT_R8:
            return "R8";
        case VT_BOOL:
            return "BOOL";
        case VT_BSTR:
            return "BSTR";
        default:
            // A type without a word of its own shows its number, so an unexpected one appears in
            // the failed comparison.
            return "vt " + std::to_string(type.vt);
    }
}

std::string FlagsText(USHORT flags) {
    std::string text;
    if ((flags & PARAMFLAG_FIN) != 0) text += "in";
    if ((flags & PARAMFLAG_FOUT) != 0) text += text.empty() ? "out" : ",out";
    // The comma is fixed because a return value is an out parameter as well, giving "out,retval".
    if ((flags & PARAMFLAG_FRETVAL) != 0) text += ",retval";
    return text;
}

// Reads all functions in vtable order into plain values. On the way it checks what holds for each
// of them: a pure virtual stdcall function returning HRESULT, with no optional parameters and no
// flags.
std::vector<Function> Functions(ITypeInfo* info) {
    std::vector<Function> functions;
    for (UINT index = 0; index < Attributes(info).cFuncs; ++index) {
        FUNCDESC* description = nullptr;
        EXPECT_EQ(info->GetFuncDesc(index, &description), S_OK);
        // The failure is already recorded. Stopping here avoids reading through a null description
        // and returns the functions found so far.
        if (description == nullptr) break;
        Function function;
        function.id = description->memid;
        function.kind = description->invkind;
        function.vtableOffset = description->oVft;
        EXPECT_EQ(description->funckind, FUNC_PUREVIRTUAL);
        EXPECT_EQ(description->callconv, CC_STDCALL);
        EXPECT_EQ(description->elemdescFunc.tdesc.vt, VT_HRESULT);
        EXPECT_EQ(description->cParamsOpt, 0);
        EXPECT_EQ(description->wFuncFlags, 0);
        // Room for the function's name and seven parameter names.
        BSTR names[8] = {};
        UINT count = 0;
        EXPECT_EQ(info->GetNames(description->memid, names, std::size(names), &count), S_OK);
        for (UINT name = 0; name < count; ++name) function.names.push_back(Take(names[name]));
        for (SHORT parameter = 0; parameter < description->cParams; ++parameter) {
            const ELEMDESC& element = description->lprgelemdescParam[parameter];
            // Parameter n has its name at n + 1, behind the function's name. The names are looked
            // up by id, so for the put of Range they are "Range" and "Val" from the get. The count
            // alone would then let the put's value pass as "Val", which is why the kind is tested
            // as well.
            const bool named = function.kind != INVOKE_PROPERTYPUT && parameter + 1 < static_cast<SHORT>(count);
            const std::string name = named ? function.names[parameter + 1] : "-";
            function.parameters.push_back(name + " " + TypeText(info, element.tdesc) + " " +
                                          FlagsText(element.paramdesc.wParamFlags));
        }
        // Looked up by id too, so both accessors of a property get the same documentation.
        function.documentation = Documentation(info, description->memid);
        // The parameter descriptions above lie inside this structure, so it is released only after
        // the last of them is read.
        info->ReleaseFuncDesc(description);
        functions.push_back(std::move(function));
    }
    return functions;
}

class OwnInterfacesTest : public testing::Test {
protected:
    // Each test reads a library freshly created from the module's description, and none runs if
    // that fails.
    void SetUp() override { ASSERT_EQ(CreateTypeLib(QUORDmmTypeLibrary(), library_.put()), S_OK); }

    // Finds an interface by its row in the table, which is also its place after the enumerations.
    // An unknown name is recorded as a failure and gives an empty reference.
    ComRef<ITypeInfo> Own(const char* name) {
        for (UINT index = 0; index < std::size(kOwnInterfaces); ++index) {
            if (std::string(kOwnInterfaces[index].name) == name) return TypeAt(library_.get(), kFirstInterface + index);
        }
        ADD_FAILURE() << name;
        return {};
    }
    // The function of that library name and kind.
    Function FunctionOf(const char* interfaceName, const std::string& name, INVOKEKIND kind) {
        for (Function& function : Functions(Own(interfaceName).get())) {
            // The name alone would stop at whichever accessor of a property comes first.
            if (function.names.at(0) == name && function.kind == kind) return function;
        }
        ADD_FAILURE() << interfaceName << "::" << name;
        return {};
    }

    ComRef<ITypeLib> library_;
};

// Runs once for each row of the interface table.
class OwnInterfaceTest : public OwnInterfacesTest, public testing::WithParamInterface<OwnInterface> {};

TEST_P(OwnInterfaceTest, StandsInTheLibrarysOrderWithItsBaseFunctionsAndDocumentation) {
    const OwnInterface& expected = GetParam();
    ASSERT_EQ(library_->GetTypeInfoCount(), kTypeCount);
    // The interface is looked up by its IID and then asked for its index, so the place is the
    // library's own answer and not assumed by the test.
    const ComRef<ITypeInfo> info = TypeOf(library_.get(), expected.iid);
    UINT index = 0;
    ITypeLib* containing = nullptr;
    ASSERT_EQ(info->GetContainingTypeLib(&containing, &index), S_OK);
    // Only the index is wanted, but the call also hands out a reference to the library.
    containing->Release();
    const auto position = std::find_if(std::begin(kOwnInterfaces), std::end(kOwnInterfaces),
                                       [&](const auto& own) { return std::string(own.name) == expected.name; });
    // IQUORDmmRTD, for example, is row 6 counted from 0, so it has to stand at 31.
    EXPECT_EQ(index, kFirstInterface + (position - std::begin(kOwnInterfaces)));

    const TYPEATTR attributes = Attributes(info.get());
    EXPECT_EQ(attributes.typekind, TKIND_INTERFACE);
    EXPECT_EQ(attributes.wTypeFlags, TYPEFLAG_FOLEAUTOMATION);
    EXPECT_EQ(attributes.wMajorVerNum, 0);
    EXPECT_EQ(attributes.wMinorVerNum, 0);
    EXPECT_EQ(attributes.cFuncs, expected.functions);
    const bool root = std::string(expected.base) == "IIviDriver";
    // The size covers inherited entries as well: for IQUORDmm (3 + 6 + 22) * 8 = 248 bytes, for
    // IQUORDmmAC (3 + 0 + 5) * 8 = 64.
    EXPECT_EQ(attributes.cbSizeVft, (kUnknownEntries + (root ? kDriverEntries : 0) + expected.functions) * kEntryBytes);
    // The type an interface implements at index 0 is its base.
    EXPECT_EQ(Name(Implemented(info.get(), 0).get()), expected.base);
    EXPECT_EQ(Documentation(info.get(), MEMBERID_NIL),
              (Docs{expected.name, expected.helpString, expected.helpContext, "QUORDmm.chm"}));
}

INSTANTIATE_TEST_SUITE_P(Library, OwnInterfaceTest, testing::ValuesIn(kOwnInterfaces),
                         [](const auto& info) { return std::string(info.param.name); });

// The rule, read back from the library alone: 0x6000 plus the interfaces in the base chain (IUnknown counted)
// in the high word, the position of the first own function of the same name in the low word.
TEST_F(OwnInterfacesTest, EveryMemberIdFollowsTheRule) {
    std::size_t checked = 0;
    for (UINT index = 0; index < std::size(kOwnInterfaces); ++index) {
        const ComRef<ITypeInfo> info = TypeAt(library_.get(), kFirstInterface + index);
        // The interfaces it derives from, IUnknown counted.
        MEMBERID bases = 1;
        ComRef<ITypeInfo> base = Implemented(info.get(), 0);
        HREFTYPE reference = 0;
        // Climbs until a type has no base, which is IUnknown. IQUORDmm starts at IIviDriver and
        // takes one step, so it counts 2. The others start at IUnknown and keep 1.
        while (base->GetRefTypeOfImplType(0, &reference) == S_OK) {
            base = Referenced(base.get(), reference);
            ++bases;
        }
        const std::vector<Function> functions = Functions(info.get());
        // The vtable entries less the own functions leave the inherited ones: 248 / 8 - 22 = 9 for
        // IQUORDmm, so its first function lies at byte 72.
        const WORD firstEntry = Attributes(info.get()).cbSizeVft / kEntryBytes - functions.size();
        for (std::size_t position = 0; position < functions.size(); ++position) {
            SCOPED_TRACE(std::string(kOwnInterfaces[index].name) + "::" + functions[position].names.at(0));
            // The search needs no bound, as it ends at the function itself at the latest. For the
            // second accessor of a property it ends at the first one, which is how the two come to
            // share an id.
            std::size_t first = 0;
            while (functions[first].names.at(0) != functions[position].names.at(0)) ++first;
            // With 2 bases the high word is 0x6002, so the function at position 3 gets 0x60020003.
            EXPECT_EQ(functions[position].id, ((0x6000 + bases) << 16) | static_cast<MEMBERID>(first));
            EXPECT_EQ(functions[position].vtableOffset, (firstEntry + position) * kEntryBytes);
            ++checked;
        }
    }
    // Shows that the loops really visited every function and did not pass on short lists.
    EXPECT_EQ(checked, kOwnMemberCount);

    // Fixed values that do not depend on the computation above. Calibration ends in 0x15, or 21,
    // the last of IQUORDmm's 22 positions, and the two accessors of FrequencyMin have the same id.
    EXPECT_EQ(FunctionOf("IQUORDmm", "Configure", INVOKE_FUNC).id, 0x60020000);
    EXPECT_EQ(FunctionOf("IQUORDmm", "Function", INVOKE_PROPERTYPUT).id, 0x60020001);
    EXPECT_EQ(FunctionOf("IQUORDmm", "Range", INVOKE_PROPERTYGET).id, 0x60020003);
    EXPECT_EQ(FunctionOf("IQUORDmm", "AC", INVOKE_PROPERTYGET).id, 0x60020007);
    EXPECT_EQ(FunctionOf("IQUORDmm", "Calibration", INVOKE_PROPERTYGET).id, 0x60020015);
    EXPECT_EQ(FunctionOf("IQUORDmmAC", "ConfigureBandwidth", INVOKE_FUNC).id, 0x60010000);
    EXPECT_EQ(FunctionOf("IQUORDmmAC", "FrequencyMin", INVOKE_PROPERTYGET).id, 0x60010003);
    EXPECT_EQ(FunctionOf("IQUORDmmAC", "FrequencyMin", INVOKE_PROPERTYPUT).id, 0x60010003);
}

// One function, picked by interface, name and kind, with the parameter texts it must have.
struct Parameters {
    const char* interfaceName;
    const char* name;
    INVOKEKIND kind;
    std::vector<std::string> expected;
};

void PrintTo(const Parameters& row, std::ostream* out) {
    *out << row.interfaceName << "::" << row.name;
}

// A getter's value is "Val", a setter's has no name; methods name theirs; every type is found.
const Parameters kParameters[] = {
    {"IQUORDmm", "Range", INVOKE_PROPERTYGET, {"Val PTR R8 out,retval"}},
    {"IQUORDmm", "Range", INVOKE_PROPERTYPUT, {"- R8 in"}},
    {"IQUORDmm", "Configure", INVOKE_FUNC, {"Function QUORDmmFunctionEnum in", "Range R8 in", "Resolution R8 in"}},
    {"IQUORDmm", "AC", INVOKE_PROPERTYGET, {"Val PTR PTR IQUORDmmAC out,retval"}},
    {"IQUORDmmMeasurement",
     "FetchMultiPointTimeStamped",
     INVOKE_FUNC,
     {"MaxTimeMilliseconds I4 in", "ReadingArray PTR SAFEARRAY R8 in,out", "TimeSeconds PTR SAFEARRAY R8 in,out",
      "TimeFraction PTR SAFEARRAY R8 in,out"}},
    {"IQUORDmmMeasurement", "IsOverRange", INVOKE_FUNC, {"MeasurementValue R8 in", "val PTR BOOL out,retval"}},
    {"IQUORDmmConfiguration",
     "GetFunction",
     INVOKE_FUNC,
     {"ConfigurationName BSTR in", "val PTR QUORDmmFunctionEnum out,retval"}},
    {"IQUORDmmMath",
     "FetchCalculation",
     INVOKE_FUNC,
     {"Request QUORDmmMathRequestEnum in", "TimeSeconds PTR R8 in,out", "TimeFraction PTR R8 in,out",
      "val PTR R8 out,retval"}},
    {"IQUORDmmCalibration", "LowFreqACCalBypassK2", INVOKE_PROPERTYPUT, {"- BOOL in"}},
};

class OwnParametersTest : public OwnInterfacesTest, public testing::WithParamInterface<Parameters> {};

TEST_P(OwnParametersTest, AreNamedTypedAndFlaggedAsClientsDeclareThem) {
    // The whole list is compared, so a missing, additional or reordered parameter fails as well.
    EXPECT_EQ(FunctionOf(GetParam().interfaceName, GetParam().name, GetParam().kind).parameters, GetParam().expected);
}

// The cases are numbered, and a failure shows the member through PrintTo.
INSTANTIATE_TEST_SUITE_P(Members, OwnParametersTest, testing::ValuesIn(kParameters));

// The documentation expected for a member name, whichever accessors it has.
struct MemberDocs {
    const char* interfaceName;
    const char* name;
    DWORD helpContext;
    const char* helpString;
};

void PrintTo(const MemberDocs& row, std::ostream* out) {
    *out << row.interfaceName << "::" << row.name;
}

// The texts as the library keeps them: cut to 255 characters, misspellings and double blanks included.
const MemberDocs kMemberDocs[] = {
    {"IQUORDmm", "Calibration", 1189, "<null>"},
    {"IQUORDmmMath", "RatioReference", 1145, "<null>"},
    {"IQUORDmmMath", "DBmReference", 1149, "<null>"},
    {"IQUORDmmAC", "FrequencyMin", 1015,
     "The minimum frequency component of the input signal for AC measurements.  The value of this property affects "
     "instrument behavior only when the Function property is set to an AC voltage or AC current measurement. "
     "FrequencyMin&gt;=200Hz  is quantized to 200"},
    {"IQUORDmmThermistor", "C", 1178,
     "Curve fitting constant C. When this value is set it is assumed that a non-standard thermistor is desired. The "
     "value of the resistance paramter is set to -1 (user type)."},
    {"IQUORDmmConfiguration", "Exists", 1125, "Checks whether the specified  DMM configurations exists or not."},
    {"IQUORDmmMeasurement", "ReadTimeStamped", 1079,
     "Initiates a measurement, waits for the DMM to return to the idle state, and returns the measured value.  If an "
     "overrange condition occurrs, the value contains IEEE NaN and the method returns an overrange error."},
    {"IQUORDmmLimit", "High", 1165,
     "The high sample limit. Measurements above this limit will produce an output trigger."},
};

class OwnDocumentationTest : public OwnInterfacesTest, public testing::WithParamInterface<MemberDocs> {};

TEST_P(OwnDocumentationTest, IsSharedByAPropertysAccessors) {
    // Goes through all functions instead of stopping at the first match, so that a property's get
    // and put are both compared with the row.
    for (const Function& function : Functions(Own(GetParam().interfaceName).get())) {
        if (function.names.at(0) != GetParam().name) continue;
        EXPECT_EQ(function.documentation,
                  (Docs{GetParam().name, GetParam().helpString, GetParam().helpContext, "QUORDmm.chm"}))
            << function.kind;
    }
}

INSTANTIATE_TEST_SUITE_P(Members, OwnDocumentationTest, testing::ValuesIn(kMemberDocs));

// Only four member names go without a help string.
TEST_F(OwnInterfacesTest, EveryOtherMemberHasAHelpString) {
    // A set, so that a property without a help string counts once and not once for each accessor.
    std::set<std::string> without;
    for (const OwnInterface& own : kOwnInterfaces) {
        for (const Function& function : Functions(Own(own.name).get())) {
            // A help context is required of every function, even of those without a help string.
            EXPECT_NE(function.documentation.helpContext, 0u) << own.name << "::" << function.names.at(0);
            // The inner parentheses make a std::string first, as two character pointers cannot be
            // added.
            if (function.documentation.docString == "<null>") without.insert(own.name + ("::" + function.names.at(0)));
        }
    }
    EXPECT_EQ(without, (std::set<std::string>{"IQUORDmm::Calibration", "IQUORDmmMath::DBReference",
                                              "IQUORDmmMath::DBmReference", "IQUORDmmMath::RatioReference"}));
}

// Every interface the coclass lists is found, its own ones among the library's types.
TEST_F(OwnInterfacesTest, TheCoclassFindsAllItsInterfaces) {
    const ComRef<ITypeInfo> coclass = TypeAt(library_.get(), kCoclassIndex);
    const TYPEATTR attributes = Attributes(coclass.get());
    ASSERT_EQ(attributes.typekind, TKIND_COCLASS);
    std::set<std::string> own;
    for (UINT index = 0; index < attributes.cImplTypes; ++index) {
        const ComRef<ITypeInfo> listed = Implemented(coclass.get(), index);
        // The imported interfaces are described without functions, so a function count above 0
        // picks out the driver's own.
        if (Attributes(listed.get()).cFuncs > 0) own.insert(Name(listed.get()));
    }
    // The names are distinct, so a size of sixteen means that none of the driver's interfaces is
    // missing.
    EXPECT_EQ(own.size(), std::size(kOwnInterfaces));
    EXPECT_EQ(Name(Implemented(coclass.get(), 0).get()), "IQUORDmm");
}

}  // namespace
