// Trigger settings of the DMM and, owned by it, the multipoint settings: how many triggers a measurement
// accepts and how many samples each takes.
#pragma once

#include <cstdint>
#include <memory>

#include "libquor/inherent/property_entry.h"
#include "libquor/libdmm/cached_setting.h"
#include "libquor/libdmm/imp_dmm_state.h"
#include "libquor/libdmm/lib_dmm_capabilities.h"
#include "libquor/session/driver_session.h"

// Holds the multipoint settings and their start values. It derives from LibDmmMultiPoint alone and
// knows nothing of the trigger object that owns it.
class ImpDmmMultiPoint : public LibDmmMultiPoint {
public:
    // With the default sample count this gives one trigger of one sample, a single reading.
    static constexpr int32_t kDefaultCount = 1;
    // Lies outside the non-negative values used by the other defaults here, so a test for zero
    // does not detect this state.
    static constexpr int32_t kDefaultMeasurementComplete = -1;  // None
    static constexpr int32_t kDefaultSampleCount = 1;
    static constexpr int32_t kDefaultSampleTrigger = 1;       // Immediate
    static constexpr int32_t kDefaultSampleTriggerSlope = 0;  // Positive

    ImpDmmMultiPoint(DriverSession& session, ImpDmmState& state);

    // Count, SampleCount, SampleTrigger, SampleInterval in that order, while none failed.
    int32_t Configure(int32_t triggerCount, int32_t sampleCount, int32_t sampleTrigger, double sampleInterval) override;
    int32_t get_Count(int32_t* val) override;
    int32_t put_Count(int32_t val) override;
    int32_t get_MeasurementComplete(int32_t* val) override;
    int32_t put_MeasurementComplete(int32_t val) override;
    int32_t get_SampleCount(int32_t* val) override;
    int32_t put_SampleCount(int32_t val) override;
    int32_t get_SampleInterval(double* val) override;
    int32_t put_SampleInterval(double val) override;
    int32_t get_SampleTrigger(int32_t* val) override;
    int32_t put_SampleTrigger(int32_t val) override;
    int32_t get_SampleDelay(double* val) override;
    int32_t put_SampleDelay(double val) override;
    int32_t get_SampleTriggerSlope(int32_t* val) override;
    int32_t put_SampleTriggerSlope(int32_t val) override;

    // Each entry's name and value type match a getter and setter pair above; an entry with the
    // wrong type would not fit the member functions it is built from.
    PropertyEntry<LibDmmMultiPoint, int32_t> Count;
    PropertyEntry<LibDmmMultiPoint, int32_t> MeasurementComplete;
    PropertyEntry<LibDmmMultiPoint, int32_t> SampleCount;
    PropertyEntry<LibDmmMultiPoint, double> SampleDelay;
    PropertyEntry<LibDmmMultiPoint, double> SampleInterval;
    PropertyEntry<LibDmmMultiPoint, int32_t> SampleTrigger;
    PropertyEntry<LibDmmMultiPoint, int32_t> SampleTriggerSlope;

private:
    DmmLink link_;
    // The start values are set without any call to the link, so constructing the object does not
    // go through a setter.
    int32_t count_ = kDefaultCount;
    int32_t measurementComplete_ = kDefaultMeasurementComplete;
    int32_t sampleCount_ = kDefaultSampleCount;
    double sampleDelay_ = 0.0;
    double sampleInterval_ = 0.0;
    int32_t sampleTrigger_ = kDefaultSampleTrigger;
    int32_t sampleTriggerSlope_ = kDefaultSampleTriggerSlope;
};

// Holds the trigger's own four settings and owns the multipoint object, which is built separately
// and handed over with SetMultiPoint.
class ImpDmmTrigger : public LibDmmTrigger {
public:
    static constexpr int32_t kDefaultSlope = 0;      // Positive
    static constexpr int32_t kDefaultSource = 1000;  // BPL0

    // Leaves the multipoint pointer null; whoever creates the trigger must call SetMultiPoint
    // before anyone uses the result of MultiPoint.
    ImpDmmTrigger(DriverSession& session, ImpDmmState& state);

    // Source, then Delay unless the source failed.
    int32_t Configure(int32_t triggerSource, double triggerDelay) override;
    int32_t get_Delay(double* val) override;
    int32_t put_Delay(double val) override;
    int32_t get_Slope(int32_t* val) override;
    int32_t put_Slope(int32_t val) override;
    int32_t get_Source(int32_t* val) override;
    int32_t put_Source(int32_t val) override;
    int32_t get_Buffered(bool* val) override;
    int32_t put_Buffered(bool val) override;

    // The trigger object owns the multipoint object from here on.
    void SetMultiPoint(std::unique_ptr<ImpDmmMultiPoint> multiPoint) { multiPoint_ = std::move(multiPoint); }
    // A borrowed pointer, null before the first SetMultiPoint. A later SetMultiPoint destroys the
    // previous object, so a pointer obtained earlier dangles from then on; callers must not delete
    // it.
    ImpDmmMultiPoint* MultiPoint() const { return multiPoint_.get(); }

    PropertyEntry<LibDmmTrigger, double> Delay;
    PropertyEntry<LibDmmTrigger, int32_t> Slope;
    PropertyEntry<LibDmmTrigger, int32_t> Source;
    PropertyEntry<LibDmmTrigger, bool> Buffered;

private:
    DmmLink link_;
    // Sole owner, which also makes the trigger object impossible to copy.
    std::unique_ptr<ImpDmmMultiPoint> multiPoint_;
    bool buffered_ = false;
    double delay_ = 0.0;
    int32_t slope_ = kDefaultSlope;
    // Source 1000 goes with an unbuffered trigger, no delay and a positive slope as the start
    // state.
    int32_t source_ = kDefaultSource;
};
