// The ten pairs of an IviDmm class enumeration and the driver's enumeration of the same quantity, each as the
// set of values the two share. An adapter lets a value of the set through unchanged, in both directions; the
// driver's other values (the three-wire RTD, the backplane trigger lines) have no class value, and a class
// value outside the set means nothing to the driver. Values are compared as whole 32-bit integers.
#pragma once

#include <algorithm>
#include <span>

#include "driver/interfaces/quordmm_enums.h"
#include "platform/com/types.h"

struct AcceptedSet {
    std::span<const LONG> values;

    constexpr bool Contains(LONG value) const { return std::find(values.begin(), values.end(), value) != values.end(); }
};

namespace accepted_sets {

namespace values {
// Not 102 or 103: the class function values the driver has no function for.
inline constexpr LONG kFunction[] = {
    QUORDmmFunctionDCVolts,       QUORDmmFunctionACVolts,         QUORDmmFunctionDCCurrent,  QUORDmmFunctionACCurrent,
    QUORDmmFunction2WireRes,      QUORDmmFunction4WireRes,        QUORDmmFunctionFreq,       QUORDmmFunctionPeriod,
    QUORDmmFunctionACPlusDCVolts, QUORDmmFunctionACPlusDCCurrent, QUORDmmFunctionTemperature};
inline constexpr LONG kApertureTimeUnits[] = {QUORDmmApertureSeconds, QUORDmmAperturePowerLineCycles};
inline constexpr LONG kAutoZero[] = {QUORDmmAutoZeroOff, QUORDmmAutoZeroOn, QUORDmmAutoZeroOnce};
inline constexpr LONG kThermocoupleType[] = {
    QUORDmmThermocoupleTypeB, QUORDmmThermocoupleTypeC, QUORDmmThermocoupleTypeD, QUORDmmThermocoupleTypeE,
    QUORDmmThermocoupleTypeG, QUORDmmThermocoupleTypeJ, QUORDmmThermocoupleTypeK, QUORDmmThermocoupleTypeN,
    QUORDmmThermocoupleTypeR, QUORDmmThermocoupleTypeS, QUORDmmThermocoupleTypeT, QUORDmmThermocoupleTypeU,
    QUORDmmThermocoupleTypeV};
inline constexpr LONG kRefJunctionType[] = {QUORDmmRefJunctionTypeInternal, QUORDmmRefJunctionTypeFixed};
inline constexpr LONG kTransducerType[] = {QUORDmmTransducerTypeThermocouple, QUORDmmTransducerTypeThermistor,
                                           QUORDmmTransducerType2WireRtd, QUORDmmTransducerType4WireRtd};
inline constexpr LONG kSampleTrigger[] = {QUORDmmSampleTriggerImmediate, QUORDmmSampleTriggerExternal,
                                          QUORDmmSampleTriggerSwTrigFunc, QUORDmmSampleTriggerInterval};
inline constexpr LONG kMeasCompleteDest[] = {QUORDmmMeasCompleteDestNone, QUORDmmMeasCompleteDestExternal};
inline constexpr LONG kTriggerSource[] = {QUORDmmTriggerSourceImmediate, QUORDmmTriggerSourceExternal,
                                          QUORDmmTriggerSourceSwTrigFunc};
// The sample trigger slope of the driver has the same two values.
inline constexpr LONG kTriggerSlope[] = {QUORDmmTriggerSlopePositive, QUORDmmTriggerSlopeNegative};
}  // namespace values

inline constexpr AcceptedSet kFunction{values::kFunction};
inline constexpr AcceptedSet kApertureTimeUnits{values::kApertureTimeUnits};
inline constexpr AcceptedSet kAutoZero{values::kAutoZero};
inline constexpr AcceptedSet kThermocoupleType{values::kThermocoupleType};
inline constexpr AcceptedSet kRefJunctionType{values::kRefJunctionType};
inline constexpr AcceptedSet kTransducerType{values::kTransducerType};
inline constexpr AcceptedSet kSampleTrigger{values::kSampleTrigger};
inline constexpr AcceptedSet kMeasCompleteDest{values::kMeasCompleteDest};
inline constexpr AcceptedSet kTriggerSource{values::kTriggerSource};
inline constexpr AcceptedSet kTriggerSlope{values::kTriggerSlope};

}  // namespace accepted_sets
