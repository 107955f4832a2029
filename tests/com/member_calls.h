// Every member of the 32 interfaces called through its face, with the caller's variables of one call: each Out
// and InOut parameter points at a variable of its own holding a known value, except the one a test names,
// which gets a null pointer. In values are fixed.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/interfaces/member_table.h"
#include "driver/quordmm/quordmm.h"

class CallerVariables {
public:
    // `nullParameter`: the parameter that is passed a null pointer, if any.
    explicit CallerVariables(std::string nullParameter = {}) : nullParameter_(std::move(nullParameter)) {}
    CallerVariables(const CallerVariables&) = delete;
    CallerVariables& operator=(const CallerVariables&) = delete;
    ~CallerVariables();

    template <class V>
    V In() const;
    // The caller's variable of that name (made with its known value on first use), or null for the named one.
    template <class V>
    V* Pointer(const char* name);

    // The caller's variable of that name as it is now; it must have been made.
    template <class V>
    V Current(const char* name) const;
    // The arrays the variables were made with, which stay the caller's whatever a call does.
    const std::vector<SAFEARRAY*>& MadeArrays() const { return madeArrays_; }

    // Every variable still holds the value it was made with; or the one of that name does.
    bool Untouched() const;
    bool Untouched(const char* name) const;

private:
    // Every variable, or only the one named `only`, holds the value it was made with.
    bool Kept(const char* only) const;

    std::string nullParameter_;
    std::map<std::string, LONG> longs_;
    std::map<std::string, double> doubles_;
    std::map<std::string, VARIANT_BOOL> bools_;
    std::map<std::string, BSTR> texts_;
    std::map<std::string, SAFEARRAY*> arrays_;
    std::map<std::string, IUnknown*> interfaces_;
    // What the text and array variables were made with, freed at the end with whatever they hold then; an
    // interface handed out is released.
    std::vector<BSTR> madeTexts_;
    std::vector<SAFEARRAY*> madeArrays_;
};

struct MemberCall {
    const MemberRow* row;
    HRESULT (*call)(QUORDmm& driver, CallerVariables& variables);
};

// All 266, in the order of the member table.
std::span<const MemberCall> MemberCalls();
// The call of one member.
const MemberCall& MemberCallOf(std::string_view interfaceName, std::string_view memberName);

// The first Out or InOut parameter of a member, or null when it has none.
const ParameterRow* FirstPointerParameter(const MemberRow& row);
