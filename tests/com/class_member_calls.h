// The members of the IviDmm class interfaces that reach the driver's own members (Forward and Adapter in the
// interface table), each called through its face with the arguments of one call: every In value distinct,
// unless the test sets it by name, and every Out pointer at a variable of its own, which holds a value the
// call must not hand on (the class wrapper empties it first).
#pragma once

#include <map>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "driver/interfaces/member_table.h"
#include "driver/quordmm/quordmm.h"
#include "scripted_quordmm.h"

class ClassArguments {
public:
    ClassArguments() = default;
    ClassArguments(const ClassArguments&) = delete;
    ClassArguments& operator=(const ClassArguments&) = delete;
    // The arrays the caller's variables started with stay the caller's: they are freed here.
    ~ClassArguments();

    // The value the next call passes for the In parameter `name`.
    void Set(const std::string& name, LONG value) { chosen_[name] = value; }

    template <class V>
    V In(const char* name);
    template <class V>
    V* Out(const char* name);

    // What the call passed, parameter by parameter in the member's declaration order.
    std::vector<ScriptedArgument> Passed(const MemberRow& member) const;

private:
    std::map<std::string, LONG> chosen_;
    std::map<std::string, ScriptedArgument> passed_;
    LONG next_ = 1000;
    std::map<std::string, LONG> longs_;
    std::map<std::string, double> doubles_;
    std::map<std::string, VARIANT_BOOL> bools_;
    std::map<std::string, SAFEARRAY*> arrays_;
    std::vector<SAFEARRAY*> madeArrays_;
};

struct ClassCall {
    const MemberRow* member;
    // The driver's member of the same name.
    const MemberRow* reached;
    HRESULT (*call)(QUORDmm& driver, ClassArguments& arguments);
};

// The 63, in the order of the member table.
std::span<const ClassCall> ClassCalls();
void PrintTo(const ClassCall& call, std::ostream* out);

// Whether every pointer among `arguments` points at an empty value (0, 0.0, VARIANT_FALSE, null).
bool PointeesEmpty(const std::vector<ScriptedArgument>& arguments);
