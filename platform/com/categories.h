// Component categories: finding the classes that belong to a category. Membership is given when a class
// is put in the class table (CoRegisterInprocClass).
#pragma once

#include "platform/com/activation.h"
#include "platform/com/unknown.h"

inline constexpr CLSID CLSID_StdComponentCategoriesMgr = MakeGuid("0002E005-0000-0000-C000-000000000046");
inline constexpr IID IID_IEnumGUID = MakeGuid("0002E000-0000-0000-C000-000000000046");
inline constexpr IID IID_ICatInformation = MakeGuid("0002E013-0000-0000-C000-000000000046");

struct IEnumGUID : IUnknown {
    static constexpr const IID& kIid = IID_IEnumGUID;

    // Up to `count` further GUIDs: S_OK when all were there, else S_FALSE. `fetched` may be null only when
    // `count` is 1.
    virtual HRESULT Next(ULONG count, GUID* guids, ULONG* fetched) = 0;

protected:
    ~IEnumGUID() = default;
};
using IEnumCLSID = IEnumGUID;

struct ICatInformation : IUnknown {
    static constexpr const IID& kIid = IID_ICatInformation;

    // The classes that implement at least one of `implemented`. No class here requires categories of its
    // users, so every class passes the `required` test.
    virtual HRESULT EnumClassesOfCategories(ULONG implementedCount, const CATID* implemented, ULONG requiredCount,
                                            const CATID* required, IEnumCLSID** classes) = 0;

protected:
    ~ICatInformation() = default;
};
