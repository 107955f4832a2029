// The exported functions of the DMM class: each one member of a class-compliant interface.
#include "driver/module/exports.h"
#include "ivic/QUORDmm.h"
#include "ivic/call_template.h"

extern "C" {

QUOR_EXPORT ViStatus QUORDmm_ConfigureMeasurement(ViSession Vi, ViInt32 Function, ViReal64 Range, ViReal64 Resolution) {
    // The settings go to the member as given, with no range tested here; only a failed session or
    // interface lookup returns before it is reached.
    return CallMember<&IIviDmm::Configure>(Vi, __func__, Function, Range, Resolution);
}

QUOR_EXPORT ViStatus QUORDmm_ConfigureACBandwidth(ViSession Vi, ViReal64 MinFreq, ViReal64 MaxFreq) {
    return CallMember<&IIviDmmAC::ConfigureBandwidth>(Vi, __func__, MinFreq, MaxFreq);
}

QUOR_EXPORT ViStatus QUORDmm_ConfigureRTD(ViSession Vi, ViReal64 Alpha, ViReal64 Resistance) {
    return CallMember<&IIviDmmRTD::Configure>(Vi, __func__, Alpha, Resistance);
}

QUOR_EXPORT ViStatus QUORDmm_ConfigureThermocouple(ViSession Vi, ViInt32 Type, ViInt32 RefJunctionType) {
    return CallMember<&IIviDmmThermocouple::Configure>(Vi, __func__, Type, RefJunctionType);
}

QUOR_EXPORT ViStatus QUORDmm_ConfigureTrigger(ViSession Vi, ViInt32 TriggerSource, ViReal64 TriggerDelay) {
    return CallMember<&IIviDmmTrigger::Configure>(Vi, __func__, TriggerSource, TriggerDelay);
}

QUOR_EXPORT ViStatus QUORDmm_ConfigureMultiPoint(ViSession Vi, ViInt32 TriggerCount, ViInt32 SampleCount,
                                                 ViInt32 SampleTrigger, ViReal64 SampleInterval) {
    return CallMember<&IIviDmmMultiPoint::Configure>(Vi, __func__, TriggerCount, SampleCount, SampleTrigger,
                                                     SampleInterval);
}

QUOR_EXPORT ViStatus QUORDmm_Initiate(ViSession Vi) {
    // With no parameters the refusal and copy steps are empty, so the mapped status of the member
    // is returned as it is.
    return CallMember<&IIviDmmMeasurement::Initiate>(Vi, __func__);
}

QUOR_EXPORT ViStatus QUORDmm_Abort(ViSession Vi) {
    return CallMember<&IIviDmmMeasurement::Abort>(Vi, __func__);
}

QUOR_EXPORT ViStatus QUORDmm_SendSoftwareTrigger(ViSession Vi) {
    return CallMember<&IIviDmmMeasurement::SendSoftwareTrigger>(Vi, __func__);
}

QUOR_EXPORT ViStatus QUORDmm_Read(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViReal64* Reading) {
    // A NULL Reading is refused as "Parameter Reading is VI_NULL." before the member is called.
    // The macro takes that name from the parameter itself, so renaming the parameter changes the
    // text.
    return CallMember<&IIviDmmMeasurement::Read>(Vi, __func__, MaxTimeMilliseconds, QUOR_OUT(Reading));
}

QUOR_EXPORT ViStatus QUORDmm_Fetch(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViReal64* Reading) {
    return CallMember<&IIviDmmMeasurement::Fetch>(Vi, __func__, MaxTimeMilliseconds, QUOR_OUT(Reading));
}

QUOR_EXPORT ViStatus QUORDmm_ReadMultiPoint(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViInt32 ArraySize,
                                            ViReal64 ReadingArray[], ViInt32* ActualPts) {
    // ArraySize limits only the copy and is not passed to the member: if 25 readings come back and
    // ArraySize is 10, 10 are copied and the other 15 go with the array.
    return CallMember<&IIviDmmMeasurement::ReadMultiPoint>(Vi, __func__, MaxTimeMilliseconds,
                                                           QUOR_READINGS(ArraySize, ReadingArray, ActualPts));
}

QUOR_EXPORT ViStatus QUORDmm_FetchMultiPoint(ViSession Vi, ViInt32 MaxTimeMilliseconds, ViInt32 ArraySize,
                                             ViReal64 ReadingArray[], ViInt32* ActualPts) {
    // The count is tested first, then the size, then the buffer: ArraySize -1 with a NULL
    // ActualPts is answered with IVI_ERROR_NULL_POINTER, not IVI_ERROR_INVALID_VALUE.
    return CallMember<&IIviDmmMeasurement::FetchMultiPoint>(Vi, __func__, MaxTimeMilliseconds,
                                                            QUOR_READINGS(ArraySize, ReadingArray, ActualPts));
}

QUOR_EXPORT ViStatus QUORDmm_IsOverRange(ViSession Vi, ViReal64 MeasurementValue, ViBoolean* IsOverRange) {
    // The member writes a value of the COM type, which ToC converts for the caller once the status
    // is known not to be negative.
    return CallMember<&IIviDmmMeasurement::IsOverRange>(Vi, __func__, MeasurementValue, QUOR_OUT(IsOverRange));
}

}  // extern "C"
