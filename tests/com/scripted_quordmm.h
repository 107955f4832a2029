// The driver class with every implementation operation of the core scripted: each call is recorded with its
// arguments and answers S_OK, or what the test's hook returns. The wrappers above them, and the interface
// layer's own implementations, are the real ones. Tests override single operations where they need more.
#pragma once

#include <functional>
#include <variant>
#include <vector>

#include "driver/interfaces/interface_rows.h"
#include "driver/interfaces/member_table.h"
#include "driver/interfaces/row_macros.h"
#include "driver/quordmm/quordmm.h"

// An argument as an implementation received it: a value, or the pointer it was handed.
using ScriptedArgument =
    std::variant<LONG, double, VARIANT_BOOL, BSTR, LONG*, double*, VARIANT_BOOL*, BSTR*, SAFEARRAY**>;

class ScriptedQUORDmm : public QUORDmm {
public:
    using CComObjectRootEx::objectLock_;
    using CDriver::cache_;
    using CDriver::initialized_;

// An override for each member the core implements; the layer's own implementations are not the core's.
// clang-format off
#define QUOR_SCRIPTED(interface, member, check, implementation, ...) \
    QUOR_SCRIPTED_##implementation(interface, member __VA_OPT__(, ) __VA_ARGS__)
#define QUOR_SCRIPTED_ARGUMENT(direction, type, name) ScriptedArgument(name)
#define QUOR_SCRIPTED_Core(interface, member, ...)                                                       \
    HRESULT interface##_##member(QUOR_PARAMETER_LIST(__VA_ARGS__)) override {                            \
        return Reached(member_rows::interface##_##member,                                                \
                       {QUOR_EACH(QUOR_SCRIPTED_ARGUMENT, QUOR_COMMA __VA_OPT__(, ) __VA_ARGS__)});       \
    }
#define QUOR_SCRIPTED_Cached(...) QUOR_SCRIPTED_Core(__VA_ARGS__)
#define QUOR_SCRIPTED_SubInterface(...)
#define QUOR_SCRIPTED_Disable(...)
#define QUOR_SCRIPTED_Forward(...)
#define QUOR_SCRIPTED_Adapter(...)
    QUOR_ALL_MEMBERS(QUOR_SCRIPTED)
#undef QUOR_SCRIPTED_Adapter
#undef QUOR_SCRIPTED_Forward
#undef QUOR_SCRIPTED_Disable
#undef QUOR_SCRIPTED_SubInterface
#undef QUOR_SCRIPTED_Cached
#undef QUOR_SCRIPTED_Core
#undef QUOR_SCRIPTED_ARGUMENT
#undef QUOR_SCRIPTED
    // clang-format on

    // The members whose implementation ran, in call order.
    std::vector<const MemberRow*> reached;
    // The arguments of the last implementation that ran, in declaration order.
    std::vector<ScriptedArgument> arguments;
    // When set, it answers every call (and may write through the pointers among `arguments`).
    std::function<HRESULT(const MemberRow&)> onCall;

protected:
    HRESULT Reached(const MemberRow& row, std::vector<ScriptedArgument> received) {
        reached.push_back(&row);
        arguments = std::move(received);
        return onCall ? onCall(row) : S_OK;
    }
};
