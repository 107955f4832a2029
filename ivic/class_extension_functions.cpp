// The exported functions of the DMM class extensions. They reach the driver's own interfaces, and five of
// them test their value against a set narrower than the driver's enumeration first: a refused value is
// answered with the driver's unmapped invalid-value code and a text of the function's own.
#include <algorithm>
#include <iterator>
#include <string>

#include "driver/module/exports.h"
#include "ivic/QUORDmm.h"
#include "ivic/call_template.h"

namespace {

using c_call::OneOf;
using c_call::Through;

// The accepted sets. Three-wire RTDs (1001) and the backplane lines (1000 to 1007) have no class value.
constexpr ViInt32 kTransducerTypes[] = {QUORDmmTransducerTypeThermocouple, QUORDmmTransducerTypeThermistor,
                                        QUORDmmTransducerType2WireRtd, QUORDmmTransducerType4WireRtd};
constexpr ViInt32 kPolarities[] = {QUORDmmTriggerSlopePositive, QUORDmmTriggerSlopeNegative};
constexpr ViInt32 kAutoZeroModes[] = {QUORDmmAutoZeroOff, QUORDmmAutoZeroOn, QUORDmmAutoZeroOnce};
constexpr ViInt32 kMeasCompleteDestinations[] = {QUORDmmMeasCompleteDestNone, QUORDmmMeasCompleteDestExternal};
constexpr ViInt32 kApertureTimeUnits[] = {QUORDmmApertureSeconds, QUORDmmAperturePowerLineCycles};

// The driver's code for a value without a class representation, returned unmapped like the refusals above.
constexpr ViStatus kNoIviRepresentation = static_cast<ViStatus>(0x80044001u);

}  // namespace

extern "C" {

QUOR_EXPORT ViStatus QUORDmm_ConfigureFrequencyVoltageRange(ViSession Vi, ViReal64 VoltageRange) {
    return CallMember<&IQUORDmmFrequency::put_VoltageRange>(Vi, __func__, VoltageRange);
}

QUOR_EXPORT ViStatus QUORDmm_ConfigureTransducerType(ViSession Vi, ViInt32 TransducerType) {
    return CallMember<&IQUORDmmTemperature::put_TransducerType>(
        Vi, __func__,
        OneOf(TransducerType, kTransducerTypes,
              "Invalid transducer type (%1) for method QUORDmm_ConfigureTransducerType"));
}

QUOR_EXPORT ViStatus QUORDmm_ConfigureFixedRefJunction(ViSession Vi, ViReal64 FixedRefJunction) {
    return CallMember<&IQUORDmmThermocouple::put_FixedRefJunction>(Vi, __func__, FixedRefJunction);
}

QUOR_EXPORT ViStatus QUORDmm_ConfigureThermistor(ViSession Vi, ViReal64 Resistance) {
    return CallMember<&IQUORDmmThermistor::put_Resistance>(Vi, __func__, Resistance);
}

QUOR_EXPORT ViStatus QUORDmm_ConfigureTriggerSlope(ViSession Vi, ViInt32 Polarity) {
    return CallMember<&IQUORDmmTrigger::put_Slope>(
        Vi, __func__,
        OneOf(Polarity, kPolarities, "Invalid polarity value (%1) for method QUORDmm_ConfigureTriggerSlope"));
}

// The time goes straight into the caller's variable; the units are tested after both reads, and units 0 are
// what a failed read leaves, since the object face empties an output before its member runs.
QUOR_EXPORT ViStatus QUORDmm_GetApertureTimeInfo(ViSession Vi, ViReal64* ApertureTime, ViInt32* ApertureTimeUnits) {
    return CallOnSession(Vi, [&] {
        if (ApertureTimeUnits == nullptr) return c_call::RefuseNullPointer(Vi, "ApertureTimeUnits");
        ComRef<IQUORDmmAdvanced> advanced;
        if (const ViStatus status = QueryDriverInterface(Vi, advanced); status != VI_SUCCESS) return status;
        if (const ViStatus status = MapHResultToStatus(Vi, advanced->get_ApertureTime(ApertureTime));
            status < VI_SUCCESS) {
            return status;
        }
        LONG units = 0;
        const ViStatus status = MapHResultToStatus(Vi, advanced->get_ApertureTimeUnits(&units));
        if (std::ranges::find(kApertureTimeUnits, units) == std::end(kApertureTimeUnits)) {
            const std::string text = c_call::WithValue(
                "The DMM's aperture time units are configured as %1, there is no corresponding IVI enum", units);
            return SetSessionError(Vi, kNoIviRepresentation, text.c_str());
        }
        *ApertureTimeUnits = units;
        return status;
    });
}

QUOR_EXPORT ViStatus QUORDmm_GetAutoRangeValue(ViSession Vi, ViReal64* ActualRange) {
    return CallMember<&IQUORDmmAdvanced::get_ActualRange>(Vi, __func__, Through(ActualRange));
}

QUOR_EXPORT ViStatus QUORDmm_ConfigureAutoZeroMode(ViSession Vi, ViInt32 AutoZero) {
    return CallMember<&IQUORDmmAdvanced::put_AutoZero>(
        Vi, __func__,
        OneOf(AutoZero, kAutoZeroModes, "Invalid autozero value (%1) for method QUORDmm_ConfigureAutoZeroMode"));
}

QUOR_EXPORT ViStatus QUORDmm_ConfigurePowerLineFrequency(ViSession Vi, ViReal64 PowerlineFrequency) {
    return CallMember<&IQUORDmmAdvanced::put_PowerlineFrequency>(Vi, __func__, PowerlineFrequency);
}

QUOR_EXPORT ViStatus QUORDmm_ConfigureMeasCompleteDest(ViSession Vi, ViInt32 MeasCompleteDest) {
    return CallMember<&IQUORDmmMultiPoint::put_MeasurementComplete>(
        Vi, __func__,
        OneOf(MeasCompleteDest, kMeasCompleteDestinations,
              "Invalid measurement complete destination (%1) for method QUORDmm_ConfigureMeasCompleteDest"));
}

}  // extern "C"
