// A stand-in for the driver's class that answers all its interfaces: every property keeps what was put and
// gives it back, every call is recorded, and a script says what each property call answers (with an error
// object of the script's text). Initialize and Close succeed, so that C sessions open and close on it; other
// members are not implemented. Registered under the driver's CLSID in place of the real class, it shows what
// the attribute callbacks call and with what, without the driver core beneath.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "driver/errors/error_object.h"
#include "driver/errors/error_slot_test.h"
#include "driver/interfaces/guids.h"
#include "driver/interfaces/interface_rows.h"
#include "driver/interfaces/interfaces.h"
#include "driver/module/exports.h"
#include "driver/module/module.h"
#include "ivic/QUORDmm.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "support/factory_double.h"

namespace property_double {

using Value = std::variant<LONG, double, VARIANT_BOOL, std::u16string>;

struct Script {
    // What every property call answers; its error object carries `text` when that is not empty.
    HRESULT answer = S_OK;
    std::string text;
    // What each property holds, by "<interface>.<property>"; a property never put reads as empty.
    std::map<std::string, Value> values;
    // The interfaces the objects do not offer, by name.
    std::set<std::string> refused;
    // The members called, as "<interface>.<member>", in order; Initialize and Close are not recorded.
    std::vector<std::string> calls;
    // The objects alive.
    std::atomic<int> alive{0};
};

inline Script* gScript = nullptr;

// One template per interface, as the driver's own faces are built: an interface that derives from another
// driver interface derives from that interface's template made for itself, so that IIviDriver's members are
// answered once for IQUORDmm and once for IIviDmm.
// clang-format off
#define PROPERTY_DOUBLE_ARGUMENT(direction, type, name) , name
#define PROPERTY_DOUBLE_MEMBER(interface, member, check, implementation, ...)                            \
    HRESULT member(QUOR_PARAMETER_LIST(__VA_ARGS__)) override {                                          \
        return static_cast<T&>(*this).Call(#interface, #member                                           \
                                           QUOR_EACH(PROPERTY_DOUBLE_ARGUMENT, QUOR_NOTHING __VA_OPT__(, ) __VA_ARGS__)); \
    }
#define PROPERTY_DOUBLE_BASE_IUnknown(T, Face) Face
#define PROPERTY_DOUBLE_BASE_IIviDriver(T, Face) Answer_IIviDriver<T, Face>
#define PROPERTY_DOUBLE_BASE_IIviComponentIdentity(T, Face) Answer_IIviComponentIdentity<T, Face>
#define PROPERTY_DOUBLE_FACE(interface, base, ...)                             \
    template <class T, class Face = interface>                                 \
    class Answer_##interface : public PROPERTY_DOUBLE_BASE_##base(T, Face) {   \
    public:                                                                    \
        QUOR_MEMBERS_##interface(PROPERTY_DOUBLE_MEMBER)                       \
                                                                               \
    protected:                                                                 \
        ~Answer_##interface() = default;                                       \
    };
QUOR_INTERFACES(PROPERTY_DOUBLE_FACE)
#undef PROPERTY_DOUBLE_FACE
#undef PROPERTY_DOUBLE_BASE_IIviComponentIdentity
#undef PROPERTY_DOUBLE_BASE_IIviDriver
#undef PROPERTY_DOUBLE_BASE_IUnknown
#undef PROPERTY_DOUBLE_MEMBER
#undef PROPERTY_DOUBLE_ARGUMENT
// clang-format on

class PropertyDouble final : public Answer_IQUORDmm<PropertyDouble>,
                             public Answer_IIviDriverOperation<PropertyDouble>,
                             public Answer_IIviDriverIdentity<PropertyDouble>,
                             public Answer_IIviDriverUtility<PropertyDouble>,
                             public Answer_IIviDmmAC<PropertyDouble>,
                             public Answer_IQUORDmmAC<PropertyDouble>,
                             public Answer_IIviDmmAdvanced<PropertyDouble>,
                             public Answer_IQUORDmmAdvanced<PropertyDouble>,
                             public Answer_IIviDmmFrequency<PropertyDouble>,
                             public Answer_IQUORDmmFrequency<PropertyDouble>,
                             public Answer_IIviDmmMeasurement<PropertyDouble>,
                             public Answer_IQUORDmmMeasurement<PropertyDouble>,
                             public Answer_IIviDmmRTD<PropertyDouble>,
                             public Answer_IQUORDmmRTD<PropertyDouble>,
                             public Answer_IIviDmmThermocouple<PropertyDouble>,
                             public Answer_IQUORDmmThermocouple<PropertyDouble>,
                             public Answer_IIviDmmThermistor<PropertyDouble>,
                             public Answer_IQUORDmmThermistor<PropertyDouble>,
                             public Answer_IIviDmmTemperature<PropertyDouble>,
                             public Answer_IQUORDmmTemperature<PropertyDouble>,
                             public Answer_IIviDmmMultiPoint<PropertyDouble>,
                             public Answer_IQUORDmmMultiPoint<PropertyDouble>,
                             public Answer_IIviDmmTrigger<PropertyDouble>,
                             public Answer_IQUORDmmTrigger<PropertyDouble>,
                             public Answer_IIviDmm<PropertyDouble>,
                             public Answer_IQUORDmmConfiguration<PropertyDouble>,
                             public Answer_IQUORDmmMath<PropertyDouble>,
                             public Answer_IQUORDmmPlatform<PropertyDouble>,
                             public Answer_IQUORDmmLimit<PropertyDouble>,
                             public Answer_IQUORDmmCalibration<PropertyDouble> {
public:
    PropertyDouble() { ++gScript->alive; }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
#define PROPERTY_DOUBLE_ANSWER(interface, base, ...) \
    if (iid == interface::kIid && !gScript->refused.contains(#interface)) *object = As<interface>();
        QUOR_INTERFACES(PROPERTY_DOUBLE_ANSWER)
#undef PROPERTY_DOUBLE_ANSWER
        if (iid == IID_IUnknown) *object = As<IIviDriver>();
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override {
        return ++references_;
    }
    ULONG Release() override {
        const ULONG count = --references_;
        if (count == 0) delete this;
        return count;
    }

    template <class... Arguments>
    HRESULT Call(const std::string& interface, const std::string& member, Arguments... arguments) {
        if (member == "Initialize" || member == "Close") return S_OK;
        gScript->calls.push_back(interface + "." + member);
        if constexpr (sizeof...(Arguments) == 1) {
            if (member.starts_with("get_") || member.starts_with("put_")) {
                return Property(interface + "." + member.substr(4), arguments...);
            }
        }
        return E_NOTIMPL;
    }

private:
    ~PropertyDouble() {
        --gScript->alive;
    }

    // IIviDriver through IQUORDmm, IIviComponentIdentity through IIviDriverIdentity.
    template <class Interface>
    void* As() {
        if constexpr (std::is_same_v<Interface, IIviDriver>) {
            return static_cast<IIviDriver*>(static_cast<IQUORDmm*>(this));
        } else if constexpr (std::is_same_v<Interface, IIviComponentIdentity>) {
            return static_cast<IIviComponentIdentity*>(static_cast<IIviDriverIdentity*>(this));
        } else {
            return static_cast<Interface*>(this);
        }
    }

    static HRESULT Answer() {
        if (!gScript->text.empty())
            PublishErrorObject(gScript->answer, gScript->text, IID_IUnknown, CLSID_QUORDmm, 0, nullptr);
        return gScript->answer;
    }

    // A get writes what the property holds, unless the answer is a failure.
    template <class V>
    HRESULT Property(const std::string& key, V* value) {
        if constexpr (std::is_same_v<V, BSTR>) {
            const auto held = gScript->values.find(key);
            const std::u16string text =
                held == gScript->values.end() ? std::u16string() : std::get<std::u16string>(held->second);
            if (SUCCEEDED(gScript->answer)) *value = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        } else if constexpr (std::is_same_v<V, LONG> || std::is_same_v<V, double> || std::is_same_v<V, VARIANT_BOOL>) {
            const auto held = gScript->values.find(key);
            if (SUCCEEDED(gScript->answer)) *value = held == gScript->values.end() ? V{} : std::get<V>(held->second);
        } else {
            return E_NOTIMPL;
        }
        return Answer();
    }
    // A put keeps what arrived, whatever it answers.
    template <class V>
    HRESULT Property(const std::string& key, V value) {
        if constexpr (std::is_same_v<V, LONG> || std::is_same_v<V, double> || std::is_same_v<V, VARIANT_BOOL>) {
            gScript->values[key] = value;
            return Answer();
        } else {
            return E_NOTIMPL;
        }
    }

    std::atomic<ULONG> references_{1};
};

inline HRESULT Create(IUnknown** created) {
    *created = static_cast<IQUORDmm*>(new PropertyDouble());
    return S_OK;
}

}  // namespace property_double

// Tests on a session whose driver object is the property double; the driver's own class comes back afterwards.
class PropertyDoubleTest : public ErrorSlotTest {
protected:
    void SetUp() override {
        ErrorSlotTest::SetUp();
        property_double::gScript = &script_;
        ASSERT_TRUE(QUORDmmModule().IsInitialized());
        ASSERT_EQ(CoRevokeInprocClass(CLSID_QUORDmm), S_OK);
        ASSERT_EQ(CoRegisterInprocClass(CLSID_QUORDmm, &GetFactoryDouble<&property_double::Create>), S_OK);
        ASSERT_EQ(QUORDmm_InitWithOptions("TCPIP0::127.0.0.1::INSTR", VI_FALSE, VI_FALSE, "", &vi_), VI_SUCCESS);
    }
    void TearDown() override {
        if (vi_ != VI_NULL) {
            EXPECT_EQ(QUORDmm_close(vi_), VI_SUCCESS);
        }
        EXPECT_EQ(script_.alive, 0) << "a driver object outlived the test";
        EXPECT_EQ(CoRevokeInprocClass(CLSID_QUORDmm), S_OK);
        EXPECT_EQ(CoRegisterInprocClass(CLSID_QUORDmm, &DllGetClassObject), S_OK);
        property_double::gScript = nullptr;
        ErrorSlotTest::TearDown();
    }

    // The script's answer to every property call from now on.
    void Answer(HRESULT hr, std::string text = "") {
        script_.answer = hr;
        script_.text = std::move(text);
    }

    property_double::Script script_;
    ViSession vi_ = VI_NULL;
};
