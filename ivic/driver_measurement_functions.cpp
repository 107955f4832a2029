// The exported driver-specific functions that configure and take measurements: the driver's own twins of the
// class functions, the time-stamped reads and the math result.
#include "driver/module/exports.h"
#include "ivic/QUORDmm.h"
#include "ivic/call_template.h"

extern "C" {

QUOR_EXPORT ViStatus QUORDmm_Configure(ViSession Vi, ViInt32 Function, ViReal64 Range, ViReal64 Resolution) {
    // The member pointer alone picks the interface: CallMember derives IQUORDmm from it, while
    // QUORDmm_ConfigureMeasurement sends the same arguments to IIviDmm.
    return CallMember<&IQUORDmm::Configure>(Vi, __func__, Function, Range, Resolution);
}

QUOR_EXPORT ViStatus QUORDmm_ConfigureBandwidth(ViSession Vi, ViReal64 MinFreq, ViReal64 MaxFreq) {
    return CallMember<&IQUORDmmAC::ConfigureBandwidth>(Vi, __func__, MinFreq, MaxFreq);
}

QUOR_EXPORT ViStatus QUORDmm_ConfigureRTDEx(ViSession Vi, ViReal64 Alpha, ViReal64 Resistance) {
    return CallMember<&IQUORDmmRTD::Configure>(Vi, __func__, Alpha, Resistance);
}

QUOR_EXPORT ViStatus QUORDmm_ConfigureThermocoupleEx(ViSession Vi, ViInt32 Type, ViInt32 RefJunctionType) {
    // Both codes are passed on untested; unlike QUORDmm_ConfigureTransducerType, nothing here
    // narrows them with OneOf.
    return CallMember<&IQUORDmmThermocouple::Configure>(Vi, __func__, Type, RefJunctionType);
}

QUOR_EXPORT ViStatus QUORDmm_ConfigureTriggerEx(ViSession Vi, ViInt32 TriggerSource, ViReal64 TriggerDelay) {
    return CallMember<&IQUORDmmTrigger::Configure>(Vi, __func__, TriggerSource, TriggerDelay);
}

QUOR_EXPORT ViStatus QUORDmm_ConfigureMultipointEx(ViSession Vi, ViInt32 TriggerCount, ViInt32 SampleCount,
                                                   ViInt32 SampleTrigger, ViReal64 SampleInterval) {
    // TriggerCount and SampleCount have the same type, so the compiler would not notice them
    // exchanged; the order must stay the member's.
    return CallMember<&IQUORDmmMultiPoint::Configure>(Vi, __func__, TriggerCount, SampleCount, SampleTrigger,
                                                      SampleInterval);
}

QUOR_EXPORT ViStatus QUORDmm_InitiateEx(ViSession Vi) {
    return CallMember<&IQUORDmmMeasurement::Initiate>(Vi, __func__);
}

QUOR_EXPORT ViStatus QUORDmm_AbortEx(ViSession Vi) {
    return CallMember<&IQUORDmmMeasurement::Abort>(Vi, __func__);
}

QUOR_EXPORT ViStatus QUORDmm_SendSoftwareTriggerEx(ViSession Vi) {
    return CallMember<&IQUORDmmMeasurement::SendSoftwareTrigger>(Vi, __func__);
}

QUOR_EXPORT ViStatus QUORDmm_MeasurementClearFIFO(ViSession Vi) {
    // This one has no counterpart among the class functions, and with no output the status is all
    // the caller learns.
    return CallMember<&IQUORDmmMeasurement::ClearFIFO>(Vi, __func__);
}

QUOR_EXPORT ViStatus QUORDmm_ReadEx(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViReal64* Reading) {
    // The member writes to a local that starts at zero, and Reading is assigned only when the
    // mapped status is 0 or positive. After an error the caller's variable still holds its earlier
    // number, so the status has to be looked at first.
    return CallMember<&IQUORDmmMeasurement::Read>(Vi, __func__, MaxTimeMilliseconds, QUOR_OUT(Reading));
}

QUOR_EXPORT ViStatus QUORDmm_FetchEx(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViReal64* Reading) {
    return CallMember<&IQUORDmmMeasurement::Fetch>(Vi, __func__, MaxTimeMilliseconds, QUOR_OUT(Reading));
}

QUOR_EXPORT ViStatus QUORDmm_ReadMultiPointEx(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViInt32 ArraySize,
                                              ViReal64 ReadingArray[], ViInt32* ReadingArrayActualSize) {
    // The parameter names reach the refusal texts: ArraySize -5 is recorded with -5,
    // QUORDmm_ReadMultiPointEx and ArraySize, and a NULL count with ReadingArrayActualSize, where
    // the class function says ActualPts.
    return CallMember<&IQUORDmmMeasurement::ReadMultiPoint>(
        Vi, __func__, MaxTimeMilliseconds, QUOR_READINGS(ArraySize, ReadingArray, ReadingArrayActualSize));
}

QUOR_EXPORT ViStatus QUORDmm_FetchMultiPointEx(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViInt32 ArraySize,
                                               ViReal64 ReadingArray[], ViInt32* ReadingArrayActualSize) {
    // ArraySize 0 is not refused, but ReadingArray must not be NULL even then: unlike a text
    // output, a NULL buffer does not ask for the size needed. It is answered with kUnmappedStatus
    // and no text is recorded.
    return CallMember<&IQUORDmmMeasurement::FetchMultiPoint>(
        Vi, __func__, MaxTimeMilliseconds, QUOR_READINGS(ArraySize, ReadingArray, ReadingArrayActualSize));
}

QUOR_EXPORT ViStatus QUORDmm_IsOverRangeEx(ViSession Vi, ViReal64 MeasurementValue, ViBoolean* Val) {
    return CallMember<&IQUORDmmMeasurement::IsOverRange>(Vi, __func__, MeasurementValue, QUOR_OUT(Val));
}

QUOR_EXPORT ViStatus QUORDmm_MeasurementReadTimeStamped(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViReal64* Reading,
                                                        ViReal64* TimeSeconds, ViReal64* TimeFraction) {
    // The outputs are tested from left to right and the first NULL ends the call: with TimeSeconds
    // and TimeFraction both NULL, only TimeSeconds is named. One member call fills all three, and
    // they are copied together or not at all.
    return CallMember<&IQUORDmmMeasurement::ReadTimeStamped>(Vi, __func__, MaxTimeMilliseconds, QUOR_OUT(Reading),
                                                             QUOR_OUT(TimeSeconds), QUOR_OUT(TimeFraction));
}

QUOR_EXPORT ViStatus QUORDmm_MeasurementFetchTimeStamped(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViReal64* Reading,
                                                         ViReal64* TimeSeconds, ViReal64* TimeFraction) {
    return CallMember<&IQUORDmmMeasurement::FetchTimeStamped>(Vi, __func__, MaxTimeMilliseconds, QUOR_OUT(Reading),
                                                              QUOR_OUT(TimeSeconds), QUOR_OUT(TimeFraction));
}

// "Mutli": the name programs link against.
QUOR_EXPORT ViStatus QUORDmm_MeasurementReadMutliPointTimeStamped(
    ViSession Vi, ViInt32 MaxTimeMilliseconds, ViInt32 ReadingArraySize, ViReal64 ReadingArray[],
    ViInt32* ReadingArrayActualSize, ViInt32 TimeSecondsArraySize, ViReal64 TimeSeconds[],
    ViInt32* TimeSecondsActualSize, ViInt32 TimeFractionArraySize, ViReal64 TimeFraction[],
    ViInt32* TimeFractionActualSize) {
    // The ten C parameters after the session become four member arguments: the time limit and one
    // array slot per group. Each refusal step covers all three groups before the next begins, so
    // ReadingArraySize -1 together with a NULL TimeFractionActualSize is answered as the null
    // pointer.
    return CallMember<&IQUORDmmMeasurement::ReadMultiPointTimeStamped>(
        Vi, __func__, MaxTimeMilliseconds, QUOR_READINGS(ReadingArraySize, ReadingArray, ReadingArrayActualSize),
        QUOR_READINGS(TimeSecondsArraySize, TimeSeconds, TimeSecondsActualSize),
        QUOR_READINGS(TimeFractionArraySize, TimeFraction, TimeFractionActualSize));
}

QUOR_EXPORT ViStatus QUORDmm_MeasurementFetchMultiPointTimeStamped(
    ViSession Vi, ViInt32 MaxTimeMilliseconds, ViInt32 ReadingArraySize, ViReal64 ReadingArray[],
    ViInt32* ReadingArrayActualSize, ViInt32 TimeSecondsArraySize, ViReal64 TimeSeconds[],
    ViInt32* TimeSecondsActualSize, ViInt32 TimeFractionArraySize, ViReal64 TimeFraction[],
    ViInt32* TimeFractionActualSize) {
    // Each array is cut by its own size: with 80 entries in each and sizes 100, 50 and 100, the
    // counts are 80, 50 and 80, and an index is good in all three only below the smallest. All
    // three copies run even when one does not fit; its result is returned if the status was still
    // 0.
    return CallMember<&IQUORDmmMeasurement::FetchMultiPointTimeStamped>(
        Vi, __func__, MaxTimeMilliseconds, QUOR_READINGS(ReadingArraySize, ReadingArray, ReadingArrayActualSize),
        QUOR_READINGS(TimeSecondsArraySize, TimeSeconds, TimeSecondsActualSize),
        QUOR_READINGS(TimeFractionArraySize, TimeFraction, TimeFractionActualSize));
}

QUOR_EXPORT ViStatus QUORDmm_FetchCalculation(ViSession Vi, ViInt32 Request, ViReal64* TimeSeconds,
                                              ViReal64* TimeFraction, ViReal64* RetVal) {
    // The times come before the value here, while the time-stamped reads put Reading first; all
    // are ViReal64, so a wrong order would still compile. Request goes in untested.
    return CallMember<&IQUORDmmMath::FetchCalculation>(Vi, __func__, Request, QUOR_OUT(TimeSeconds),
                                                       QUOR_OUT(TimeFraction), QUOR_OUT(RetVal));
}

}  // extern "C"
