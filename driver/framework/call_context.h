// Call contexts: which COM interface member is running on a driver object. Each member's wrapper keeps one
// record for the whole process; the driver keeps a stack of the records of the calls in progress, innermost
// first, which the error reporter reads.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/com/guid.h"
#include "platform/com/hresult_error.h"

class CCallContext {
public:
    CCallContext(const IID& iid, std::string interfaceName, std::string memberName);
    // The driver's stack holds pointers to the records, so they never move.
    CCallContext(const CCallContext&) = delete;
    CCallContext& operator=(const CCallContext&) = delete;

    const IID& Iid() const { return iid_; }
    const std::string& InterfaceName() const { return interfaceName_; }
    // As declared, with its get_ or put_ prefix.
    const std::string& MemberName() const { return memberName_; }
    // "<interface>.<member without a get_ or put_ prefix>", as the attribute cache keys are.
    const std::string& QualifiedName() const { return qualifiedName_; }

private:
    IID iid_;
    std::string interfaceName_;
    std::string memberName_;
    std::string qualifiedName_;
};

// Builds a member's record in place (the wrappers keep one per member for the process, com/method_wrapper.h):
//     new CCallContext(MakeCallContext(IID_IQUORDmm, "IQUORDmm", "get_Range"))
inline CCallContext MakeCallContext(const IID& iid, std::string interfaceName, std::string memberName) {
    return CCallContext(iid, std::move(interfaceName), std::move(memberName));
}

// Gives the innermost call context of a driver object.
class ICallContextProvider {
public:
    // Raises E_FAIL when no call is in progress.
    virtual const CCallContext* GetCallContext() = 0;

protected:
    ~ICallContextProvider() = default;
};

// The driver's stack of call contexts. It has no lock of its own: the wrappers push and pop under the driver
// object's lock, and the error reporter reads it only from inside a call, so under that lock too. An empty stack
// raises E_FAIL; memory exhaustion raises std::bad_alloc, which the COM boundary turns into E_OUTOFMEMORY.
class CallContextList {
public:
    void Push(const CCallContext& context) { contexts_.push_back(&context); }
    void Pop() {
        if (contexts_.empty()) throw HResultError(E_FAIL);
        contexts_.pop_back();
    }
    const CCallContext* Head() const {
        if (contexts_.empty()) throw HResultError(E_FAIL);
        return contexts_.back();
    }

private:
    std::vector<const CCallContext*> contexts_;  // innermost last
};
