// A coclass for the object-model tests: two interfaces, a third IID answered by the first, and a
// FinalConstruct whose outcome each test chooses.
#pragma once

#include <atomic>
#include <span>
#include <stdexcept>

#include "platform/atl/interface_map.h"
#include "platform/atl/object_map.h"
#include "platform/atl/object_root.h"
#include "platform/com/hresult_error.h"

namespace atl_test {

inline constexpr CLSID CLSID_TestCoclass = MakeGuid("0A7C1E55-0000-4000-8000-00000000C0C1");
inline constexpr IID IID_ICounter = MakeGuid("0A7C1E55-0000-4000-8000-0000000000C1");
inline constexpr IID IID_INamed = MakeGuid("0A7C1E55-0000-4000-8000-0000000000C2");
inline constexpr IID IID_ICounterAlias = MakeGuid("0A7C1E55-0000-4000-8000-0000000000C3");

struct ICounter : IUnknown {
    static constexpr const IID& kIid = IID_ICounter;
    virtual LONG Increment() = 0;

protected:
    // The destructor is protected and not virtual, so deleting through an interface pointer does
    // not compile. Callers give up an object with Release instead.
    ~ICounter() = default;
};

struct INamed : IUnknown {
    static constexpr const IID& kIid = IID_INamed;
    virtual const char* Name() = 0;

protected:
    ~INamed() = default;
};

// Asked for by its own IID, answered by the ICounter face.
struct ICounterAlias : ICounter {
    // This hides the inherited kIid. The struct adds no virtual methods, so the ICounter face
    // already has everything a caller of this type can use.
    static constexpr const IID& kIid = IID_ICounterAlias;
};

enum class Construct { kSucceed, kFail, kThrowHResult, kThrowOther };

// FinalConstruct reads this without resetting it, so a failing or throwing choice stays in force
// for later objects until a test stores kSucceed again.
inline std::atomic<Construct> gConstruct{Construct::kSucceed};
// Nothing here sets the two counters back to zero, so a test must reset them or compare against an
// earlier reading.
inline std::atomic<int> gFinalConstructs{0};
inline std::atomic<int> gFinalReleases{0};

class TestCoclass : public CComObjectRootEx,
                    public CComCoClass<TestCoclass, &CLSID_TestCoclass>,
                    public ICounter,
                    public INamed {
public:
    static const InterfaceMap& GetInterfaceMap() {
        // The third row pairs the alias's IID with the ICounter base. The rows, table and map are
        // static, so the returned reference stays valid after the call.
        static constexpr InterfaceMapEntry kRows[] = {
            InterfaceEntry<TestCoclass, ICounter>(),
            InterfaceEntry<TestCoclass, INamed>(),
            InterfaceEntry<TestCoclass, ICounterAlias, ICounter>(),
        };
        static constexpr auto kTable = MakeInterfaceMap(kRows);
        static constexpr InterfaceMap kMap = kTable;
        return kMap;
    }

    HRESULT FinalConstruct() {
        // Counted before the outcome is chosen, so failed and throwing constructions count as
        // well.
        ++gFinalConstructs;
        switch (gConstruct.load()) {
            case Construct::kFail:
                return E_FAIL;
            case Construct::kThrowHResult:
                throw HResultError(E_INVALIDARG);
            case Construct::kThrowOther:
                // This exception carries no HRESULT, unlike the HResultError above, so the two
                // choices exercise different kinds of throw.
                throw std::runtime_error("construction");
            case Construct::kSucceed:
                break;
        }
        return S_OK;
    }
    void FinalRelease() { ++gFinalReleases; }

    LONG Increment() override {
        // The lock is held until the return value has been computed, so two threads incrementing
        // together get different numbers.
        ObjectLock lock(this);
        return ++count_;
    }
    const char* Name() override { return "test"; }

private:
    LONG count_ = 0;
};

}  // namespace atl_test
