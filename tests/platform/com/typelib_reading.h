// Reading a type library in tests: each helper expects its calls to succeed, copies what it reads and gives
// back what the library handed out.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/com/com_ref.h"
#include "platform/com/text_conversion.h"
#include "platform/com/typelib.h"

namespace typelib_reading {

// The text of a BSTR the caller owns, which is freed; "<null>" for none.
inline std::string Take(BSTR text) {
    if (text == nullptr) return "<null>";
    std::string narrow = Utf8FromUtf16(BstrView(text));
    SysFreeString(text);
    return narrow;
}

struct Docs {
    std::string name;
    std::string docString;
    DWORD helpContext;
    std::string helpFile;

    bool operator==(const Docs&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Docs& docs) {
        return out << "{" << docs.name << ", " << docs.docString << ", " << docs.helpContext << ", " << docs.helpFile
                   << "}";
    }
};

// Of a library or a type information, at `index` (MEMBERID_NIL: itself).
template <typename Described>
Docs Documentation(Described* described, MEMBERID index) {
    BSTR name = nullptr;
    BSTR doc = nullptr;
    BSTR file = nullptr;
    DWORD context = 0;
    EXPECT_EQ(described->GetDocumentation(index, &name, &doc, &context, &file), S_OK) << index;
    return {Take(name), Take(doc), context, Take(file)};
}

inline std::string Name(ITypeInfo* info) {
    return Documentation(info, MEMBERID_NIL).name;
}

inline TYPEATTR Attributes(ITypeInfo* info) {
    TYPEATTR* attributes = nullptr;
    EXPECT_EQ(info->GetTypeAttr(&attributes), S_OK);
    if (attributes == nullptr) return {};
    const TYPEATTR copy = *attributes;
    info->ReleaseTypeAttr(attributes);
    return copy;
}

inline ComRef<ITypeInfo> TypeAt(ITypeLib* library, UINT index) {
    ComRef<ITypeInfo> info;
    EXPECT_EQ(library->GetTypeInfo(index, info.put()), S_OK) << index;
    return info;
}

inline ComRef<ITypeInfo> TypeOf(ITypeLib* library, REFGUID guid) {
    ComRef<ITypeInfo> info;
    EXPECT_EQ(library->GetTypeInfoOfGuid(guid, info.put()), S_OK) << GuidToString(guid);
    return info;
}

inline ComRef<ITypeInfo> Referenced(ITypeInfo* from, HREFTYPE reference) {
    ComRef<ITypeInfo> info;
    EXPECT_EQ(from->GetRefTypeInfo(reference, info.put()), S_OK) << reference;
    return info;
}

// The base of an interface (index 0) or an interface a coclass implements.
inline ComRef<ITypeInfo> Implemented(ITypeInfo* from, UINT index) {
    HREFTYPE reference = 0;
    EXPECT_EQ(from->GetRefTypeOfImplType(index, &reference), S_OK) << index;
    return Referenced(from, reference);
}

struct Constant {
    std::string name;
    int32_t value;

    bool operator==(const Constant&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Constant& constant) {
        return out << constant.name << " = " << constant.value;
    }
};

// An enumeration's constants in order.
inline std::vector<Constant> Constants(ITypeInfo* enumeration) {
    std::vector<Constant> constants;
    for (UINT index = 0; index < Attributes(enumeration).cVars; ++index) {
        VARDESC* constant = nullptr;
        EXPECT_EQ(enumeration->GetVarDesc(index, &constant), S_OK);
        if (constant == nullptr) break;
        EXPECT_EQ(constant->varkind, VAR_CONST);
        EXPECT_EQ(constant->lpvarValue->vt, VT_I4);
        constants.push_back({Documentation(enumeration, constant->memid).name, constant->lpvarValue->lVal});
        enumeration->ReleaseVarDesc(constant);
    }
    return constants;
}

}  // namespace typelib_reading
