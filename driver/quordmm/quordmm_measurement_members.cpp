// QUORDmm members of the interfaces that set up and take measurements: Frequency, Measurement, Trigger,
// MultiPoint, AC and Advanced.
#include "driver/quordmm/member_runner.h"
#include "driver/quordmm/quordmm.h"
#include "driver/quordmm/reading_arrays.h"
#include "libquor/libdmm/imp_dmm_trigger.h"

using enum Habit;
using enum Via;

namespace {
// The library's trigger object owns the multipoint object.
LibDmmMultiPoint& MultiPointOf(LibDmm& dmm) {
    // MultiPoint() is reached through the implementation class, so the interface reference is cast
    // down to it. static_cast makes no run-time check: Trigger must really be an ImpDmmTrigger,
    // and its header must be included for the cast to compile. The result is a borrowed reference
    // to an object the trigger owns, so use it for the call at hand and do not store it.
    return *static_cast<ImpDmmTrigger&>(*dmm.Trigger).MultiPoint();
}
}  // namespace

// Frequency uses kStatus with kCall even for its property, whereas the trigger and multipoint
// properties below use kThrown with kEntry. The pair decides how the library's answer is treated,
// so do not copy it from another group.
HRESULT QUORDmm::IQUORDmmFrequency_get_VoltageRange(double* val) {
    return RunMember<kStatus, kCall, &LibDmmFrequency::get_VoltageRange>(*this, *library_->Frequency, val);
}
HRESULT QUORDmm::IQUORDmmFrequency_put_VoltageRange(double val) {
    return RunMember<kStatus, kCall, &LibDmmFrequency::put_VoltageRange>(*this, *library_->Frequency, val);
}

// The value to judge is passed in by the caller, so no reading is taken by this wrapper. kResult
// goes with the trailing val, as it does for Exists in the Configuration interface.
HRESULT QUORDmm::IQUORDmmMeasurement_IsOverRange(double MeasurementValue, VARIANT_BOOL* val) {
    return RunMember<kResult, kCall, &LibDmmMeasurement::IsOverRange>(*this, *library_->Measurement, MeasurementValue,
                                                                      val);
}
HRESULT QUORDmm::IQUORDmmMeasurement_SendSoftwareTrigger() {
    return RunMember<kThrown, kCall, &LibDmmMeasurement::SendSoftwareTrigger>(*this, *library_->Measurement);
}
// Array readings go through RunReadingArray instead of RunMember, because the caller's side is a
// SAFEARRAY. No Habit or Via is chosen here, so a change to how array calls treat failures belongs
// in that helper and affects FetchMultiPoint too.
HRESULT QUORDmm::IQUORDmmMeasurement_ReadMultiPoint(LONG MaxTimeMilliseconds, SAFEARRAY** ReadingArray) {
    return RunReadingArray<&LibDmmMeasurement::ReadMultiPoint>(*this, *library_->Measurement, MaxTimeMilliseconds,
                                                               ReadingArray);
}
// Read and Fetch have identical signatures, so the member pointer is all that separates them. The
// time limit is in milliseconds and is not converted here: ten seconds is passed as 10000.
HRESULT QUORDmm::IQUORDmmMeasurement_Read(LONG MaxTimeMilliseconds, double* Reading) {
    return RunMember<kThrown, kCall, &LibDmmMeasurement::Read>(*this, *library_->Measurement, MaxTimeMilliseconds,
                                                               Reading);
}
// This shares its helper with ReadMultiPoint, so both treat the array and the time limit alike and
// differ only in the library member that is called.
HRESULT QUORDmm::IQUORDmmMeasurement_FetchMultiPoint(LONG MaxTimeMilliseconds, SAFEARRAY** ReadingArray) {
    return RunReadingArray<&LibDmmMeasurement::FetchMultiPoint>(*this, *library_->Measurement, MaxTimeMilliseconds,
                                                                ReadingArray);
}
HRESULT QUORDmm::IQUORDmmMeasurement_Fetch(LONG MaxTimeMilliseconds, double* Reading) {
    return RunMember<kThrown, kCall, &LibDmmMeasurement::Fetch>(*this, *library_->Measurement, MaxTimeMilliseconds,
                                                                Reading);
}
// Abort, Initiate, ClearFIFO and SendSoftwareTrigger take no arguments, so one can be named in
// place of another without a compile error.
HRESULT QUORDmm::IQUORDmmMeasurement_Abort() {
    return RunMember<kThrown, kCall, &LibDmmMeasurement::Abort>(*this, *library_->Measurement);
}
HRESULT QUORDmm::IQUORDmmMeasurement_Initiate() {
    return RunMember<kThrown, kCall, &LibDmmMeasurement::Initiate>(*this, *library_->Measurement);
}
// The three outputs are all double*, so their order matters: reading, seconds, fraction. Keep the
// two time parts apart, because in a single double near 4000000000 seconds neighbouring values lie
// about 0.0000005 apart.
HRESULT QUORDmm::IQUORDmmMeasurement_FetchTimeStamped(LONG MaxTimeMilliseconds, double* Reading, double* TimeSeconds,
                                                      double* TimeFraction) {
    return RunMember<kThrown, kCall, &LibDmmMeasurement::FetchTimeStamped>(
        *this, *library_->Measurement, MaxTimeMilliseconds, Reading, TimeSeconds, TimeFraction);
}
// The parameters are in the same order as in FetchTimeStamped, so a client can switch between the
// two calls without rearranging its outputs.
HRESULT QUORDmm::IQUORDmmMeasurement_ReadTimeStamped(LONG MaxTimeMilliseconds, double* Reading, double* TimeSeconds,
                                                     double* TimeFraction) {
    return RunMember<kThrown, kCall, &LibDmmMeasurement::ReadTimeStamped>(
        *this, *library_->Measurement, MaxTimeMilliseconds, Reading, TimeSeconds, TimeFraction);
}
// Three arrays are filled by one library call, which is why this does not use the single-array
// helper. All three are SAFEARRAY**, so the order of readings, seconds and fractions has to match
// the library member's.
HRESULT QUORDmm::IQUORDmmMeasurement_FetchMultiPointTimeStamped(LONG MaxTimeMilliseconds, SAFEARRAY** ReadingArray,
                                                                SAFEARRAY** TimeSeconds, SAFEARRAY** TimeFraction) {
    return RunTimeStampedArrays<&LibDmmMeasurement::FetchMultiPointTimeStamped>(
        *this, *library_->Measurement, MaxTimeMilliseconds, ReadingArray, TimeSeconds, TimeFraction);
}
// The count is a value from the moment of the call. Readings that arrive or are removed afterwards
// are not reflected in it.
HRESULT QUORDmm::IQUORDmmMeasurement_get_FIFOCount(LONG* val) {
    return RunMember<kThrown, kEntry, &LibDmmMeasurement::get_FIFOCount>(*this, *library_->Measurement, val);
}
HRESULT QUORDmm::IQUORDmmMeasurement_get_Input(LONG* val) {
    return RunMember<kThrown, kEntry, &LibDmmMeasurement::get_Input>(*this, *library_->Measurement, val);
}
// The input is given as a LONG and goes on to RunMember without a range check in this wrapper.
HRESULT QUORDmm::IQUORDmmMeasurement_put_Input(LONG val) {
    return RunMember<kThrown, kEntry, &LibDmmMeasurement::put_Input>(*this, *library_->Measurement, val);
}
// This uses the same helper as FetchMultiPointTimeStamped, so a change there to the handling of
// the three arrays reaches both members.
HRESULT QUORDmm::IQUORDmmMeasurement_ReadMultiPointTimeStamped(LONG MaxTimeMilliseconds, SAFEARRAY** ReadingArray,
                                                               SAFEARRAY** TimeSeconds, SAFEARRAY** TimeFraction) {
    return RunTimeStampedArrays<&LibDmmMeasurement::ReadMultiPointTimeStamped>(
        *this, *library_->Measurement, MaxTimeMilliseconds, ReadingArray, TimeSeconds, TimeFraction);
}
HRESULT QUORDmm::IQUORDmmMeasurement_ClearFIFO() {
    return RunMember<kThrown, kCall, &LibDmmMeasurement::ClearFIFO>(*this, *library_->Measurement);
}

// Configure passes source and delay in one library call, while put_Source and put_Delay need two.
// It uses kStatus, unlike the trigger's properties, so it does not share their habit of ignoring
// the returned status.
HRESULT QUORDmm::IQUORDmmTrigger_Configure(LONG TriggerSource, double TriggerDelay) {
    return RunMember<kStatus, kCall, &LibDmmTrigger::Configure>(*this, *library_->Trigger, TriggerSource, TriggerDelay);
}
HRESULT QUORDmm::IQUORDmmTrigger_get_Slope(LONG* val) {
    return RunMember<kThrown, kEntry, &LibDmmTrigger::get_Slope>(*this, *library_->Trigger, val);
}
// Slope and Source are both plain LONG values, so the compiler cannot catch one being sent to the
// other's put.
HRESULT QUORDmm::IQUORDmmTrigger_put_Slope(LONG val) {
    return RunMember<kThrown, kEntry, &LibDmmTrigger::put_Slope>(*this, *library_->Trigger, val);
}
HRESULT QUORDmm::IQUORDmmTrigger_get_Delay(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmTrigger::get_Delay>(*this, *library_->Trigger, val);
}
// The delay is a double, so fractions are kept on the way to RunMember. No unit is converted here.
HRESULT QUORDmm::IQUORDmmTrigger_put_Delay(double val) {
    return RunMember<kThrown, kEntry, &LibDmmTrigger::put_Delay>(*this, *library_->Trigger, val);
}
HRESULT QUORDmm::IQUORDmmTrigger_get_Source(LONG* val) {
    return RunMember<kThrown, kEntry, &LibDmmTrigger::get_Source>(*this, *library_->Trigger, val);
}
HRESULT QUORDmm::IQUORDmmTrigger_put_Source(LONG val) {
    return RunMember<kThrown, kEntry, &LibDmmTrigger::put_Source>(*this, *library_->Trigger, val);
}
HRESULT QUORDmm::IQUORDmmTrigger_get_Buffered(VARIANT_BOOL* val) {
    return RunMember<kThrown, kEntry, &LibDmmTrigger::get_Buffered>(*this, *library_->Trigger, val);
}
// Buffered is the one VARIANT_BOOL among the trigger properties, with -1 for true and 0 for false.
HRESULT QUORDmm::IQUORDmmTrigger_put_Buffered(VARIANT_BOOL val) {
    return RunMember<kThrown, kEntry, &LibDmmTrigger::put_Buffered>(*this, *library_->Trigger, val);
}

// The target comes from MultiPointOf, which runs while the arguments are evaluated, so Trigger
// must be set and hold a multipoint object before RunMember starts. The first three arguments are
// all LONG: a call with 2, 5, 0 and 0.1 means trigger count 2, sample count 5, sample trigger 0
// and interval 0.1.
HRESULT QUORDmm::IQUORDmmMultiPoint_Configure(LONG TriggerCount, LONG SampleCount, LONG SampleTrigger,
                                              double SampleInterval) {
    return RunMember<kThrown, kCall, &LibDmmMultiPoint::Configure>(*this, MultiPointOf(*library_), TriggerCount,
                                                                   SampleCount, SampleTrigger, SampleInterval);
}
// The multipoint object is looked up anew for each member call, so no pointer to it is kept in the
// driver.
HRESULT QUORDmm::IQUORDmmMultiPoint_get_MeasurementComplete(LONG* val) {
    return RunMember<kThrown, kEntry, &LibDmmMultiPoint::get_MeasurementComplete>(*this, MultiPointOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmMultiPoint_put_MeasurementComplete(LONG val) {
    return RunMember<kThrown, kEntry, &LibDmmMultiPoint::put_MeasurementComplete>(*this, MultiPointOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmMultiPoint_get_Count(LONG* val) {
    return RunMember<kThrown, kEntry, &LibDmmMultiPoint::get_Count>(*this, MultiPointOf(*library_), val);
}
// This Count takes the same type as SampleCount below, and the member pointer alone keeps the two
// settings apart.
HRESULT QUORDmm::IQUORDmmMultiPoint_put_Count(LONG val) {
    return RunMember<kThrown, kEntry, &LibDmmMultiPoint::put_Count>(*this, MultiPointOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmMultiPoint_get_SampleCount(LONG* val) {
    return RunMember<kThrown, kEntry, &LibDmmMultiPoint::get_SampleCount>(*this, MultiPointOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmMultiPoint_put_SampleCount(LONG val) {
    return RunMember<kThrown, kEntry, &LibDmmMultiPoint::put_SampleCount>(*this, MultiPointOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmMultiPoint_get_SampleInterval(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmMultiPoint::get_SampleInterval>(*this, MultiPointOf(*library_), val);
}
// SampleInterval and SampleDelay are separate doubles with their own puts. Setting one through its
// wrapper does not pass the other to the library.
HRESULT QUORDmm::IQUORDmmMultiPoint_put_SampleInterval(double val) {
    return RunMember<kThrown, kEntry, &LibDmmMultiPoint::put_SampleInterval>(*this, MultiPointOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmMultiPoint_get_SampleTrigger(LONG* val) {
    return RunMember<kThrown, kEntry, &LibDmmMultiPoint::get_SampleTrigger>(*this, MultiPointOf(*library_), val);
}
// The sample trigger belongs to the multipoint object and is distinct from the trigger's own
// Source, which is put on the library's Trigger directly.
HRESULT QUORDmm::IQUORDmmMultiPoint_put_SampleTrigger(LONG val) {
    return RunMember<kThrown, kEntry, &LibDmmMultiPoint::put_SampleTrigger>(*this, MultiPointOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmMultiPoint_get_SampleDelay(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmMultiPoint::get_SampleDelay>(*this, MultiPointOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmMultiPoint_put_SampleDelay(double val) {
    return RunMember<kThrown, kEntry, &LibDmmMultiPoint::put_SampleDelay>(*this, MultiPointOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmMultiPoint_get_SampleTriggerSlope(LONG* val) {
    return RunMember<kThrown, kEntry, &LibDmmMultiPoint::get_SampleTriggerSlope>(*this, MultiPointOf(*library_), val);
}
// This slope is also separate from the trigger's Slope: the two puts go to different objects, so
// setting one sends nothing to the other.
HRESULT QUORDmm::IQUORDmmMultiPoint_put_SampleTriggerSlope(LONG val) {
    return RunMember<kThrown, kEntry, &LibDmmMultiPoint::put_SampleTriggerSlope>(*this, MultiPointOf(*library_), val);
}

// Both limits travel in one call, so there is no moment with only one of them changed. They are
// passed on as given, without comparing them here; being two doubles, they are also easy to swap.
HRESULT QUORDmm::IQUORDmmAC_ConfigureBandwidth(double MinFreq, double MaxFreq) {
    return RunMember<kStatus, kCall, &LibDmmAC::ConfigureBandwidth>(*this, *library_->AC, MinFreq, MaxFreq);
}
HRESULT QUORDmm::IQUORDmmAC_get_FrequencyMax(double* val) {
    return RunMember<kStatus, kCall, &LibDmmAC::get_FrequencyMax>(*this, *library_->AC, val);
}
// Setting the limits one at a time creates an in-between pair. Going from 20 and 300 to 1000 and
// 5000, the maximum first gives 20 and 5000, whereas the minimum first gives 1000 and 300.
HRESULT QUORDmm::IQUORDmmAC_put_FrequencyMax(double val) {
    return RunMember<kStatus, kCall, &LibDmmAC::put_FrequencyMax>(*this, *library_->AC, val);
}
HRESULT QUORDmm::IQUORDmmAC_get_FrequencyMin(double* val) {
    return RunMember<kStatus, kCall, &LibDmmAC::get_FrequencyMin>(*this, *library_->AC, val);
}
HRESULT QUORDmm::IQUORDmmAC_put_FrequencyMin(double val) {
    return RunMember<kStatus, kCall, &LibDmmAC::put_FrequencyMin>(*this, *library_->AC, val);
}

// The Advanced members return to kThrown with kEntry after the kStatus of the AC group.
// ActualRange is only read here; it has no matching put in this group.
HRESULT QUORDmm::IQUORDmmAdvanced_get_ActualRange(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmAdvanced::get_ActualRange>(*this, *library_->Advanced, val);
}
HRESULT QUORDmm::IQUORDmmAdvanced_get_ApertureTime(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmAdvanced::get_ApertureTime>(*this, *library_->Advanced, val);
}
// The number is sent without its unit, which is read separately through get_ApertureTimeUnits. A
// client should read that before it interprets or changes the aperture time.
HRESULT QUORDmm::IQUORDmmAdvanced_put_ApertureTime(double val) {
    return RunMember<kThrown, kEntry, &LibDmmAdvanced::put_ApertureTime>(*this, *library_->Advanced, val);
}
HRESULT QUORDmm::IQUORDmmAdvanced_get_ApertureTimeUnits(LONG* val) {
    return RunMember<kThrown, kEntry, &LibDmmAdvanced::get_ApertureTimeUnits>(*this, *library_->Advanced, val);
}
HRESULT QUORDmm::IQUORDmmAdvanced_get_AutoZero(LONG* val) {
    return RunMember<kThrown, kEntry, &LibDmmAdvanced::get_AutoZero>(*this, *library_->Advanced, val);
}
// AutoZero is a LONG, not a VARIANT_BOOL, so it is not limited to two values and should not be
// compared with VARIANT_TRUE.
HRESULT QUORDmm::IQUORDmmAdvanced_put_AutoZero(LONG val) {
    return RunMember<kThrown, kEntry, &LibDmmAdvanced::put_AutoZero>(*this, *library_->Advanced, val);
}
HRESULT QUORDmm::IQUORDmmAdvanced_get_PowerlineFrequency(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmAdvanced::get_PowerlineFrequency>(*this, *library_->Advanced, val);
}
// The frequency is passed as a double with no check against a list of mains frequencies in this
// wrapper.
HRESULT QUORDmm::IQUORDmmAdvanced_put_PowerlineFrequency(double val) {
    return RunMember<kThrown, kEntry, &LibDmmAdvanced::put_PowerlineFrequency>(*this, *library_->Advanced, val);
}
