// The interface implementation templates of the driver class T: __IQUORDmmAC<T> and its siblings, one per
// interface, each overriding its interface's members with the method wrapper (method_wrapper.h) run on the
// whole driver object. The wrappers stay in these templates: declared in T itself they would also override
// the driver framework's virtual operations of the same name (Reset, Initialize, get_Cache...).
//
// A template whose interface derives from a driver interface (IQUORDmm and IIviDmm from IIviDriver,
// IIviDriverIdentity from IIviComponentIdentity) derives from that interface's template instantiated for
// itself (__IIviDriver<T, IQUORDmm>): the inherited members get their wrappers there, and each member keeps
// one call context whichever face it is reached through.
#pragma once

#include <type_traits>

#include "com/method_wrapper.h"
#include "driver/interfaces/interface_rows.h"
#include "driver/interfaces/interfaces.h"
#include "driver/interfaces/member_table.h"
#include "driver/interfaces/row_macros.h"

// What the wrapper of each implementation kind of the rows calls: the operation <interface>_<member> of T (the
// driver core's; Disable's is the Reset wrapper; for the class-compliant members this layer's own,
// class_compliant_members.h), or the face of T's interface map that the row's value names.
// clang-format off
#define QUOR_IMPLEMENTATION_Core(interface, member) &T::interface##_##member
#define QUOR_IMPLEMENTATION_Cached(interface, member) &T::interface##_##member
#define QUOR_IMPLEMENTATION_SubInterface(interface, member) ::com_wrapper::SubInterface{}
#define QUOR_IMPLEMENTATION_Disable(interface, member) &T::interface##_##member
#define QUOR_IMPLEMENTATION_Forward(interface, member) &T::interface##_##member
#define QUOR_IMPLEMENTATION_Adapter(interface, member) &T::interface##_##member

// A parameter as its kind object: In<double>{"MinFreq", MinFreq}.
#define QUOR_WRAPPER_ARGUMENT(direction, type, name) ::com_wrapper::direction<QUOR_TYPE(type)>{#name, name}

#define QUOR_WRAPPER(interface, member, check, implementation, ...)                                  \
    HRESULT member(QUOR_PARAMETER_LIST(__VA_ARGS__)) override {                                      \
        return ::com_wrapper::RunMember<member_rows::interface##_##member>(                          \
            Self(), QUOR_IMPLEMENTATION_##implementation(interface, member) __VA_OPT__(, )           \
            QUOR_EACH(QUOR_WRAPPER_ARGUMENT, QUOR_COMMA __VA_OPT__(, ) __VA_ARGS__));                \
    }

#define QUOR_FACE_BASE_IUnknown(T, Face) Face
#define QUOR_FACE_BASE_IIviDriver(T, Face) __IIviDriver<T, Face>
#define QUOR_FACE_BASE_IIviComponentIdentity(T, Face) __IIviComponentIdentity<T, Face>

#define QUOR_INTERFACE_TEMPLATE(interface, base, ...)                  \
    template <class T, class Face = interface>                         \
    class __##interface : public QUOR_FACE_BASE_##base(T, Face) {      \
        T& Self() { return static_cast<T&>(*this); }                   \
                                                                       \
    public:                                                            \
        QUOR_MEMBERS_##interface(QUOR_WRAPPER)                         \
                                                                       \
    protected:                                                         \
        __##interface() = default;                                     \
        ~__##interface() = default;                                    \
    };
// clang-format on
QUOR_INTERFACES(QUOR_INTERFACE_TEMPLATE)

#undef QUOR_INTERFACE_TEMPLATE
#undef QUOR_FACE_BASE_IIviComponentIdentity
#undef QUOR_FACE_BASE_IIviDriver
#undef QUOR_FACE_BASE_IUnknown
#undef QUOR_WRAPPER
#undef QUOR_WRAPPER_ARGUMENT
#undef QUOR_IMPLEMENTATION_Adapter
#undef QUOR_IMPLEMENTATION_Forward
#undef QUOR_IMPLEMENTATION_Disable
#undef QUOR_IMPLEMENTATION_SubInterface
#undef QUOR_IMPLEMENTATION_Cached
#undef QUOR_IMPLEMENTATION_Core

// The wrapper of a member called on the driver object T itself, as a member calls another member of its own
// object: a qualified call of the template's wrapper, through neither QueryInterface nor an interface pointer,
// so it reaches this object's wrapper even when the object is aggregated. The IIviDriver and
// IIviComponentIdentity members have their wrappers in the templates of the faces that carry them and are not
// called this way.
template <const MemberRow& Row>
struct MemberWrapper;

// clang-format off
#define QUOR_MEMBER_WRAPPER(interface, member, ...)                      \
    template <>                                                          \
    struct MemberWrapper<member_rows::interface##_##member> {            \
        template <class T, class... Arguments>                           \
        static HRESULT Call(T& object, Arguments... arguments) {         \
            static_assert(std::is_base_of_v<__##interface<T>, T>);       \
            return object.__##interface<T>::member(arguments...);        \
        }                                                                \
    };
// clang-format on
QUOR_ALL_MEMBERS(QUOR_MEMBER_WRAPPER)
#undef QUOR_MEMBER_WRAPPER

// The driver object's faces: one template per interface, except IIviDriver and IIviComponentIdentity,
// whose members the faces of IQUORDmm, IIviDmm and IIviDriverIdentity carry.
template <class T>
class QUORDmmFaces : public __IQUORDmm<T>,
                     public __IIviDriverOperation<T>,
                     public __IIviDriverIdentity<T>,
                     public __IIviDriverUtility<T>,
                     public __IIviDmmAC<T>,
                     public __IQUORDmmAC<T>,
                     public __IIviDmmAdvanced<T>,
                     public __IQUORDmmAdvanced<T>,
                     public __IIviDmmFrequency<T>,
                     public __IQUORDmmFrequency<T>,
                     public __IIviDmmMeasurement<T>,
                     public __IQUORDmmMeasurement<T>,
                     public __IIviDmmRTD<T>,
                     public __IQUORDmmRTD<T>,
                     public __IIviDmmThermocouple<T>,
                     public __IQUORDmmThermocouple<T>,
                     public __IIviDmmThermistor<T>,
                     public __IQUORDmmThermistor<T>,
                     public __IIviDmmTemperature<T>,
                     public __IQUORDmmTemperature<T>,
                     public __IIviDmmMultiPoint<T>,
                     public __IQUORDmmMultiPoint<T>,
                     public __IIviDmmTrigger<T>,
                     public __IQUORDmmTrigger<T>,
                     public __IIviDmm<T>,
                     public __IQUORDmmConfiguration<T>,
                     public __IQUORDmmMath<T>,
                     public __IQUORDmmPlatform<T>,
                     public __IQUORDmmLimit<T>,
                     public __IQUORDmmCalibration<T> {
protected:
    QUORDmmFaces() = default;
    ~QUORDmmFaces() = default;
};

// Every instantiation of the templates that a driver class T makes: its faces and the templates of the
// inherited members. The driver class instantiates them in one place and declares them extern elsewhere,
// so that the 266 wrappers are compiled once.
#define QUOR_FACE_TEMPLATES(X, T)                     \
    X(__IIviDriver<T, IQUORDmm>)                      \
    X(__IIviDriver<T, IIviDmm>)                       \
    X(__IIviComponentIdentity<T, IIviDriverIdentity>) \
    X(__IQUORDmm<T>)                                  \
    X(__IIviDriverOperation<T>)                       \
    X(__IIviDriverIdentity<T>)                        \
    X(__IIviDriverUtility<T>)                         \
    X(__IIviDmmAC<T>)                                 \
    X(__IQUORDmmAC<T>)                                \
    X(__IIviDmmAdvanced<T>)                           \
    X(__IQUORDmmAdvanced<T>)                          \
    X(__IIviDmmFrequency<T>)                          \
    X(__IQUORDmmFrequency<T>)                         \
    X(__IIviDmmMeasurement<T>)                        \
    X(__IQUORDmmMeasurement<T>)                       \
    X(__IIviDmmRTD<T>)                                \
    X(__IQUORDmmRTD<T>)                               \
    X(__IIviDmmThermocouple<T>)                       \
    X(__IQUORDmmThermocouple<T>)                      \
    X(__IIviDmmThermistor<T>)                         \
    X(__IQUORDmmThermistor<T>)                        \
    X(__IIviDmmTemperature<T>)                        \
    X(__IQUORDmmTemperature<T>)                       \
    X(__IIviDmmMultiPoint<T>)                         \
    X(__IQUORDmmMultiPoint<T>)                        \
    X(__IIviDmmTrigger<T>)                            \
    X(__IQUORDmmTrigger<T>)                           \
    X(__IIviDmm<T>)                                   \
    X(__IQUORDmmConfiguration<T>)                     \
    X(__IQUORDmmMath<T>)                              \
    X(__IQUORDmmPlatform<T>)                          \
    X(__IQUORDmmLimit<T>)                             \
    X(__IQUORDmmCalibration<T>)
