/*
 * Builds the table of class member calls from the interface table's rows and makes the arguments
 * for each. An entry's lambda asks In or Out for one argument per parameter; both note it under
 * the parameter's name, and Passed lists the notes for comparison with what the driver received.
 * Out pointers lead into the ClassArguments object, which must outlive their use.
 */
#include "class_member_calls.h"

#include <type_traits>
#include <variant>

#include "driver_object.h"
#include "platform/com/safearray.h"

ClassArguments::~ClassArguments() {
    for (SAFEARRAY* array : madeArrays_) SafeArrayDestroy(array);
}

template <class V>
V ClassArguments::In(const char* name) {
    // With nothing chosen, a LONG and then a double get 1000 and 1001.25; a chosen value uses up
    // no number.
    V value{};
    if constexpr (std::is_same_v<V, LONG>) {
        const auto chosen = chosen_.find(name);
        value = chosen != chosen_.end() ? chosen->second : next_++;
    } else {
        value = 0.25 + next_++;
    }
    passed_.insert_or_assign(name, ScriptedArgument(value));
    return value;
}

template <class V>
V* ClassArguments::Out(const char* name) {
    // Map nodes stay put as others are added, so pointers handed out earlier remain valid.
    V* pointer = nullptr;
    if constexpr (std::is_same_v<V, LONG>) {
        pointer = &(longs_[name] = 4711);
    } else if constexpr (std::is_same_v<V, double>) {
        pointer = &(doubles_[name] = 47.11);
    } else if constexpr (std::is_same_v<V, VARIANT_BOOL>) {
        pointer = &(bools_[name] = VARIANT_TRUE);
    } else {
        // Kept apart from arrays_, whose entry the called member may overwrite, so the destructor
        // still finds the original.
        madeArrays_.push_back(SafeArrayCreateVector(VT_R8, 0, 1));
        pointer = &(arrays_[name] = madeArrays_.back());
    }
    passed_.insert_or_assign(name, ScriptedArgument(pointer));
    return pointer;
}

// The call must have run first: at() throws for a parameter not yet passed.
std::vector<ScriptedArgument> ClassArguments::Passed(const MemberRow& member) const {
    std::vector<ScriptedArgument> passed;
    for (const ParameterRow& parameter : member.parameters) passed.push_back(passed_.at(parameter.name));
    return passed;
}

bool PointeesEmpty(const std::vector<ScriptedArgument>& arguments) {
    for (const ScriptedArgument& argument : arguments) {
        const bool empty = std::visit(
            [](auto value) {
                // A BSTR is a pointer too but counts as a plain value; other pointers are read and
                // must not be null.
                if constexpr (std::is_pointer_v<decltype(value)> && !std::is_same_v<decltype(value), BSTR>) {
                    return *value == std::remove_pointer_t<decltype(value)>{};
                } else {
                    return true;
                }
            },
            argument);
        if (!empty) return false;
    }
    return true;
}

// clang-format off
#define QUOR_CLASS_ARGUMENT(direction, type, name) arguments.direction<QUOR_TYPE(type)>(#name)
// Pastes the row's implementation word onto the macro name: an empty macro drops the row, a word
// without one does not compile.
#define QUOR_CLASS_CALL(interface, member, check, implementation, ...) \
    QUOR_CLASS_CALL_##implementation(interface, member __VA_OPT__(, ) __VA_ARGS__)
#define QUOR_CLASS_CALL_Core(...)
#define QUOR_CLASS_CALL_Cached(...)
#define QUOR_CLASS_CALL_SubInterface(...)
#define QUOR_CLASS_CALL_Disable(...)
#define QUOR_CLASS_CALL_Forward(interface, member, ...)                                                  \
    ClassCall{&member_rows::interface##_##member, &QUOR_REACHED_ROW(interface, member),                  \
              [](QUORDmm& driver, ClassArguments& arguments) {                                            \
                  static_cast<void>(arguments);                                                           \
                  return Face<interface>(driver).member(                                                  \
                      QUOR_EACH(QUOR_CLASS_ARGUMENT, QUOR_COMMA __VA_OPT__(, ) __VA_ARGS__));             \
              }},
#define QUOR_CLASS_CALL_Adapter(...) QUOR_CLASS_CALL_Forward(__VA_ARGS__)
// clang-format on

std::span<const ClassCall> ClassCalls() {
    // Static, so the span outlives the return.
    static const ClassCall kCalls[] = {QUOR_ALL_MEMBERS(QUOR_CLASS_CALL)};
    return kCalls;
}

void PrintTo(const ClassCall& call, std::ostream* out) {
    *out << call.member->interfaceName << "::" << call.member->memberName;
}
