// IUnknown, the root of every interface. Each interface names its IID as the static member `kIid`.
// Interfaces are abstract structs with a protected destructor: an object dies only through Release.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/hresult.h"

inline constexpr IID IID_IUnknown = MakeGuid("00000000-0000-0000-C000-000000000046");

struct IUnknown {
    static constexpr const IID& kIid = IID_IUnknown;

    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    template <typename Interface>
    HRESULT QueryInterface(Interface** object) {
        return QueryInterface(Interface::kIid, reinterpret_cast<void**>(object));
    }

protected:
    ~IUnknown() = default;
};
