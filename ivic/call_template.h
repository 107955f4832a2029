// The one sequence behind every exported C function that reaches the driver: the parameters' own refusals
// (call_parameters.h), the session's driver object, the member's interface, the member with the converted
// inputs, its HRESULT mapped to the status, and the outputs copied when that status is not negative. Each
// exported function is one call of CallMember naming its member and its parameters.
#pragma once

#include "driver/interfaces/interfaces.h"
#include "ivic/QUORDmm.h"
#include "ivic/argument_conversions.h"
#include "ivic/call_parameters.h"
#include "ivic/export_boundary.h"
#include "ivic/member_traits.h"
#include "ivic/session_bridge.h"
#include "ivic/status_mapping.h"
#include "platform/com/com_ref.h"

// The lookups that the calibration-date, math and time-stamped functions run: the same steps for their
// interfaces.
inline constexpr auto* QueryCalibrationInterface = &QueryDriverInterface<IQUORDmmCalibration>;
inline constexpr auto* QueryMathInterface = &QueryDriverInterface<IQUORDmmMath>;
inline constexpr auto* QueryMeasurementInterface = &QueryDriverInterface<IQUORDmmMeasurement>;

namespace c_call {

// Calls `Member` on `object` with the parameters' arguments and returns the mapped status, the outputs copied
// when it is not negative: each copy's result counts while the status is still 0, so a warning, or the first
// copy that did not fit, is what the caller sees.
template <auto Member, class Interface, class... Parameters>
ViStatus Invoke(ViSession vi, Interface& object, Parameters&... parameters) {
    (parameters.Prepare(), ...);
    ViStatus status = MapHResultToStatus(vi, (object.*Member)(parameters.Argument()...));
    if (status >= VI_SUCCESS) ((status = AfterCopy(status, parameters.CopyOut())), ...);
    return status;
}

template <auto Member, class Interface, class... Parameters>
ViStatus Call(ViSession vi, [[maybe_unused]] const char* function, Parameters&&... parameters) {
    ViStatus status = VI_SUCCESS;
    const auto refused = [&status](ViStatus result) {
        status = result;
        return result != VI_SUCCESS;
    };
    if ((refused(parameters.RefuseNullPointer(vi)) || ...)) return status;
    if ((refused(parameters.RefuseSize(vi, function)) || ...)) return status;
    if ((refused(parameters.RefuseBuffer()) || ...)) return status;
    ComRef<Interface> object;
    if (refused(QueryDriverInterface(vi, object))) return status;
    if ((refused(parameters.RefuseValue(vi)) || ...)) return status;
    return Invoke<Member>(vi, *object.get(), parameters...);
}

}  // namespace c_call

// The body of an exported function: `Member` of `Interface` (by default the interface that declares it) on the
// session's driver object, with `parameters` in C order. `function` is the exported name, for the texts that
// name it. No exception leaves it, only a cancellation that the call held back (CallOnSession); every array
// received is destroyed with its parameter.
template <auto Member, class Interface = c_call::InterfaceOf<Member>, class... Parameters>
[[nodiscard]] ViStatus CallMember(ViSession vi, const char* function, Parameters&&... parameters) {
    return CallOnSession(vi, [&] {
        return c_call::Call<Member, Interface>(vi, function, c_call::Kind(std::forward<Parameters>(parameters))...);
    });
}
