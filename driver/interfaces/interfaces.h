// The 32 interfaces of the driver object, declared from their rows (interface_rows.h): each a struct of pure
// virtual members in vtable order with its IID as `kIid`, derived from its base. The IVI interfaces keep the
// IIDs and member orders their standards publish.
#pragma once

#include "driver/interfaces/guids.h"
#include "driver/interfaces/interface_rows.h"
#include "driver/interfaces/row_macros.h"
#include "platform/com/bstr.h"
#include "platform/com/safearray.h"
#include "platform/com/unknown.h"

#define QUOR_FORWARD_DECLARE(interface, base, ...) struct interface;
QUOR_INTERFACES(QUOR_FORWARD_DECLARE)
#undef QUOR_FORWARD_DECLARE

// clang-format off
#define QUOR_DECLARE_MEMBER(interface, member, check, implementation, ...) \
    virtual HRESULT member(QUOR_PARAMETER_LIST(__VA_ARGS__)) = 0;

#define QUOR_DECLARE_INTERFACE(interface, base, ...)         \
    struct interface : base {                                \
        static constexpr const IID& kIid = IID_##interface;  \
        QUOR_MEMBERS_##interface(QUOR_DECLARE_MEMBER)        \
                                                             \
    protected:                                               \
        ~interface() = default;                              \
    };
// clang-format on
QUOR_INTERFACES(QUOR_DECLARE_INTERFACE)
#undef QUOR_DECLARE_INTERFACE
#undef QUOR_DECLARE_MEMBER
