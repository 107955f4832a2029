// The implementations of the IviDmm class members that reach the driver's own interfaces, as operations of the
// driver class T named after interface and member (IIviDmm_get_Range): one per row of the interface table whose
// implementation is Forward or Adapter. Each calls the wrapper of the driver's own member on the same object, so
// a class call runs two wrappers, one inside the other: two call contexts, two trace records, and an error
// raised beneath the inner one names the driver's own interface.
//
// A forwarder hands every argument over unchanged and returns the result unchanged: it takes no lock, checks,
// converts and reports nothing. The reading value of Fetch and Read, an Out value here and an InOut one
// there, therefore arrives as the 0.0 the class wrapper stored; that of FetchMultiPoint and ReadMultiPoint as
// the null array, so the new array becomes the caller's and what the caller's variable held before is left
// alone. An adapter (enumeration_adapters.h) does the same for the values both sides share.
#pragma once

#include "com/enumeration_adapters.h"
#include "com/interface_templates.h"
#include "driver/interfaces/interface_rows.h"
#include "driver/interfaces/member_table.h"
#include "driver/interfaces/row_macros.h"

template <class T>
class ClassCompliantMembers {
    T& Self() { return static_cast<T&>(*this); }

public:
// clang-format off
#define QUOR_CLASS_ARGUMENT(direction, type, name) , name
#define QUOR_CLASS_MEMBER(interface, member, check, implementation, ...) \
    QUOR_CLASS_MEMBER_##implementation(interface, member __VA_OPT__(, ) __VA_ARGS__)
#define QUOR_CLASS_MEMBER_Core(...)
#define QUOR_CLASS_MEMBER_Cached(...)
#define QUOR_CLASS_MEMBER_SubInterface(...)
#define QUOR_CLASS_MEMBER_Disable(...)
#define QUOR_CLASS_MEMBER_Forward(interface, member, ...)                                        \
    HRESULT interface##_##member(QUOR_PARAMETER_LIST(__VA_ARGS__)) {                             \
        return MemberWrapper<QUOR_REACHED_ROW(interface, member)>::Call(                         \
            Self() QUOR_EACH(QUOR_CLASS_ARGUMENT, QUOR_NOTHING __VA_OPT__(, ) __VA_ARGS__));     \
    }
#define QUOR_CLASS_MEMBER_Adapter(interface, member, ...)                                        \
    HRESULT interface##_##member(QUOR_PARAMETER_LIST(__VA_ARGS__)) {                             \
        return ::class_adapters::Adapt<member_rows::interface##_##member>(                       \
            Self() QUOR_EACH(QUOR_CLASS_ARGUMENT, QUOR_NOTHING __VA_OPT__(, ) __VA_ARGS__));     \
    }
    QUOR_ALL_MEMBERS(QUOR_CLASS_MEMBER)
#undef QUOR_CLASS_MEMBER_Adapter
#undef QUOR_CLASS_MEMBER_Forward
#undef QUOR_CLASS_MEMBER_Disable
#undef QUOR_CLASS_MEMBER_SubInterface
#undef QUOR_CLASS_MEMBER_Cached
#undef QUOR_CLASS_MEMBER_Core
#undef QUOR_CLASS_MEMBER
#undef QUOR_CLASS_ARGUMENT
    // clang-format on

protected:
    ClassCompliantMembers() = default;
    ~ClassCompliantMembers() = default;
};
