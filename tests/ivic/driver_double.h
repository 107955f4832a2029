// A stand-in for the driver's class: registered under the driver's CLSID in place of the real class, it answers
// IIviDriver and IIviDriverIdentity as a test scripts it, records what it is given, and counts its objects.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "class_double.h"
#include "driver/errors/error_object.h"
#include "driver/interfaces/guids.h"
#include "driver/interfaces/interfaces.h"
#include "platform/com/hresult.h"

namespace driver_double {

struct Script {
    // The class object's answer; with S_OK and `createNothing` it makes no object all the same.
    HRESULT create = S_OK;
    bool createNothing = false;
    bool answersDriver = true;
    bool answersIdentity = true;
    // Each member's result and the text of the error object it leaves (none when empty).
    HRESULT initialize = S_OK;
    std::string initializeText;
    HRESULT close = S_OK;
    std::string closeText;
    std::function<void()> onClose;

    // What the objects saw; a null BSTR is recorded as none.
    std::atomic<int> created{0};
    std::atomic<int> alive{0};
    std::atomic<int> initializeCalls{0};
    std::atomic<int> closeCalls{0};
    std::optional<std::u16string> resourceName;
    std::optional<std::u16string> optionString;
    VARIANT_BOOL idQuery = 0;
    VARIANT_BOOL reset = 0;
};

// The one script of the test that runs; the fixture makes it anew for each test.
inline Script* gScript = nullptr;

// clang-format off
#define DOUBLE_PARAMETER(direction, type, name) QUOR_ARGUMENT_TYPE(direction, type)
#define DOUBLE_UNIMPLEMENTED(interface, member, check, implementation, ...) \
    HRESULT member(QUOR_EACH(DOUBLE_PARAMETER, QUOR_COMMA __VA_OPT__(, ) __VA_ARGS__)) override { return E_NOTIMPL; }

// Every member of the two interfaces, unimplemented.
class UnimplementedDriver : public IIviDriver, public IIviDriverIdentity {
public:
    QUOR_MEMBERS_IIviDriver(DOUBLE_UNIMPLEMENTED)
    QUOR_MEMBERS_IIviComponentIdentity(DOUBLE_UNIMPLEMENTED)
    QUOR_MEMBERS_IIviDriverIdentity(DOUBLE_UNIMPLEMENTED)

protected:
    ~UnimplementedDriver() = default;
};
// clang-format on
#undef DOUBLE_UNIMPLEMENTED
#undef DOUBLE_PARAMETER

inline std::optional<std::u16string> Text(BSTR text) {
    return text == nullptr ? std::nullopt : std::optional(std::u16string(BstrView(text)));
}

inline HRESULT Answer(HRESULT hr, const std::string& text) {
    if (!text.empty()) PublishErrorObject(hr, text, IID_IIviDriver, CLSID_QUORDmm, 0, nullptr);
    return hr;
}

class DriverDouble final : public UnimplementedDriver {
public:
    DriverDouble() {
        ++gScript->created;
        ++gScript->alive;
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        void* found = nullptr;
        if (iid == IID_IUnknown || (iid == IID_IIviDriver && gScript->answersDriver)) {
            found = static_cast<IIviDriver*>(this);
        } else if ((iid == IID_IIviDriverIdentity || iid == IID_IIviComponentIdentity) && gScript->answersIdentity) {
            found = static_cast<IIviDriverIdentity*>(this);
        }
        return HandOut(*static_cast<IIviDriver*>(this), found, object);
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG count = --references_;
        if (count == 0) delete this;
        return count;
    }

    HRESULT Initialize(BSTR ResourceName, VARIANT_BOOL IdQuery, VARIANT_BOOL Reset, BSTR OptionString) override {
        ++gScript->initializeCalls;
        gScript->resourceName = Text(ResourceName);
        gScript->optionString = Text(OptionString);
        gScript->idQuery = IdQuery;
        gScript->reset = Reset;
        return Answer(gScript->initialize, gScript->initializeText);
    }
    HRESULT Close() override {
        ++gScript->closeCalls;
        if (gScript->onClose) gScript->onClose();
        return Answer(gScript->close, gScript->closeText);
    }

    // The class object's answer, as the script asks.
    static HRESULT Create(REFIID iid, void** object) {
        *object = nullptr;
        if (FAILED(gScript->create) || gScript->createNothing) return gScript->create;
        return NewObjectFor<DriverDouble>(iid, object);
    }

private:
    ~DriverDouble() { --gScript->alive; }

    std::atomic<ULONG> references_{1};
};

}  // namespace driver_double
