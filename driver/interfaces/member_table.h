// The rows of interface_rows.h as constant data, one MemberRow per member (member_rows::<interface>_<member>)
// and the tables of all members and all interfaces: what the wrappers name in call contexts and traces, and
// what the type library describes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "driver/interfaces/guids.h"
#include "driver/interfaces/interface_rows.h"
#include "driver/interfaces/row_macros.h"

enum class ParameterDirection : uint8_t { kIn, kOut, kInOut };
enum class ParameterType : uint8_t { kLong, kDouble, kBool, kBstr, kDoubleArray, kEnum, kInterface };

struct ParameterRow {
    ParameterDirection direction;
    ParameterType type;
    // The enumeration or interface of kEnum and kInterface, else null.
    const char* typeName;
    const char* name;
};

// How a member is implemented beneath its wrapper; the column of the same name in interface_rows.h.
enum class MemberImplementation : uint8_t { kCore, kCached, kSubInterface, kDisable, kForward, kAdapter };

struct MemberRow {
    const IID* iid;
    const char* interfaceName;
    // As the interface spells it, get_ or put_ included.
    const char* memberName;
    // False for the members that work before Initialize.
    bool initCheck;
    MemberImplementation implementation;
    std::span<const ParameterRow> parameters;
};

struct InterfaceRow {
    const IID* iid;
    const char* name;
    // "IUnknown" or the driver interface it derives from.
    const char* baseName;
    // Its own members, in vtable order.
    std::span<const MemberRow* const> members;
};

#define QUOR_PARAMETER_TYPE_Long ParameterType::kLong, nullptr
#define QUOR_PARAMETER_TYPE_Double ParameterType::kDouble, nullptr
#define QUOR_PARAMETER_TYPE_Bool ParameterType::kBool, nullptr
#define QUOR_PARAMETER_TYPE_Bstr ParameterType::kBstr, nullptr
#define QUOR_PARAMETER_TYPE_DoubleArray ParameterType::kDoubleArray, nullptr
#define QUOR_PARAMETER_TYPE_Enum(enumeration) ParameterType::kEnum, #enumeration
#define QUOR_PARAMETER_TYPE_Interface(interface) ParameterType::kInterface, #interface
#define QUOR_INIT_CHECK_Checked true
#define QUOR_INIT_CHECK_AnyTime false

// clang-format off
#define QUOR_PARAMETER_ROW(direction, type, name) \
    ParameterRow{ParameterDirection::k##direction, QUOR_PARAMETER_TYPE_##type, #name}
#define QUOR_MEMBER_ROW(interface, member, check, implementation, ...)                                      \
    inline constexpr std::array<ParameterRow, QUOR_COUNT(__VA_ARGS__)> interface##_##member##_parameters{{ \
        QUOR_EACH(QUOR_PARAMETER_ROW, QUOR_COMMA __VA_OPT__(, ) __VA_ARGS__)}};                           \
    inline constexpr MemberRow interface##_##member{&IID_##interface, #interface, #member,                 \
                                                    QUOR_INIT_CHECK_##check,                              \
                                                    MemberImplementation::k##implementation,              \
                                                    interface##_##member##_parameters};
// clang-format on
#define QUOR_MEMBER_POINTER(interface, member, ...) &member_rows::interface##_##member,
#define QUOR_INTERFACE_MEMBERS(interface, base, ...) \
    inline constexpr const MemberRow* interface##_members[] = {QUOR_MEMBERS_##interface(QUOR_MEMBER_POINTER)};
#define QUOR_INTERFACE_ROW(interface, base, ...) \
    InterfaceRow{&IID_##interface, #interface, #base, member_rows::interface##_members},

namespace member_rows {
QUOR_ALL_MEMBERS(QUOR_MEMBER_ROW)
QUOR_INTERFACES(QUOR_INTERFACE_MEMBERS)
}  // namespace member_rows

// The row of the driver's own member that a Forward or Adapter member of an IviDmm class interface reaches:
// QUOR_REACHED_ROW(IIviDmm, get_Range) is member_rows::IQUORDmm_get_Range.
#define QUOR_REACHED_ROW(interface, member) QUOR_REACHED_ROW_(QUOR_REACHES_##interface, member)
#define QUOR_REACHED_ROW_(own, member) QUOR_REACHED_ROW__(own, member)
#define QUOR_REACHED_ROW__(own, member) member_rows::own##_##member

// Every member, interface by interface in the order of QUOR_INTERFACES.
inline constexpr const MemberRow* kMemberTable[] = {QUOR_ALL_MEMBERS(QUOR_MEMBER_POINTER)};
inline constexpr InterfaceRow kInterfaceTable[] = {QUOR_INTERFACES(QUOR_INTERFACE_ROW)};

#undef QUOR_INTERFACE_ROW
#undef QUOR_INTERFACE_MEMBERS
#undef QUOR_MEMBER_POINTER
#undef QUOR_MEMBER_ROW
#undef QUOR_PARAMETER_ROW

inline constexpr std::size_t kMemberCount = 266;
inline constexpr std::size_t kInterfaceCount = 32;
static_assert(std::size(kMemberTable) == kMemberCount);
static_assert(std::size(kInterfaceTable) == kInterfaceCount);
