/*
 * Carries each read or write of a trigger or multipoint setting to a DmmLink. An operation hands
 * the link three things: a constant that describes the setting, the member that holds its value,
 * and the caller's value or result pointer. The two Configure operations add no logic of their
 * own; they pass the link the formatted arguments and a list of steps that call the ordinary
 * setters. Both classes are built from a session and a state given by the creator, yet each has
 * its own link carrying its own class name.
 */
#include "libquor/libdmm/imp_dmm_trigger.h"

namespace {

// The delay, the buffered flag, both counts, the sample interval and the sample delay name
// Output::kAlways. The slopes, the sources and measurement-complete leave that argument at the
// default of CachedSetting, so a change of that default reaches just those five.
constexpr CachedSetting<double> kDelay{DmmSetting::kTriggerDelay, Output::kAlways};
constexpr CachedSetting<int32_t> kSlope{DmmSetting::kTriggerSlope};
constexpr CachedSetting<int32_t> kSource{DmmSetting::kTriggerSource};
constexpr CachedSetting<bool> kBuffered{DmmSetting::kTriggerBuffered, Output::kAlways};

// The template argument has to match the type of the member passed with the constant. The setting
// itself is not checked that way: kSampleDelay and kSampleInterval are both double, so exchanging
// them compiles and addresses the wrong setting.
constexpr CachedSetting<int32_t> kCount{DmmSetting::kMultiPointCount, Output::kAlways};
constexpr CachedSetting<int32_t> kMeasurementComplete{DmmSetting::kMeasurementComplete};
constexpr CachedSetting<int32_t> kSampleCount{DmmSetting::kSampleCount, Output::kAlways};
constexpr CachedSetting<double> kSampleInterval{DmmSetting::kSampleInterval, Output::kAlways};
constexpr CachedSetting<int32_t> kSampleTrigger{DmmSetting::kSampleTrigger};
constexpr CachedSetting<double> kSampleDelay{DmmSetting::kSampleDelay, Output::kAlways};
constexpr CachedSetting<int32_t> kSampleTriggerSlope{DmmSetting::kSampleTriggerSlope};

}  // namespace

// The entries are bound to the interface's getters and setters, which are virtual, so a call
// through them arrives at the overrides below. They are initialized before link_, which those
// overrides need, so no entry may be used until the constructor has finished. The multipoint
// object is not made here; its pointer stays null until SetMultiPoint.
ImpDmmTrigger::ImpDmmTrigger(DriverSession& session, ImpDmmState& state)
    : Delay(ReadWriteProperty<&LibDmmTrigger::get_Delay, &LibDmmTrigger::put_Delay>(this)),
      Slope(ReadWriteProperty<&LibDmmTrigger::get_Slope, &LibDmmTrigger::put_Slope>(this)),
      Source(ReadWriteProperty<&LibDmmTrigger::get_Source, &LibDmmTrigger::put_Source>(this)),
      Buffered(ReadWriteProperty<&LibDmmTrigger::get_Buffered, &LibDmmTrigger::put_Buffered>(this)),
      link_(session, state, "ImpDmmTrigger") {}

// Goes through put_Source and put_Delay, so a value set here takes the same path as one set alone.
// With (1000, 0.5) the source becomes 1000 first and the delay 0.5 second; if the source fails,
// the delay step is not run. The steps capture the parameters by reference and so must run before
// this call returns.
int32_t ImpDmmTrigger::Configure(int32_t triggerSource, double triggerDelay) {
    return link_.Configure(
        "Configure",
        {link_.FormatValue("TriggerSource", triggerSource), link_.FormatValue("TriggerDelay", triggerDelay)},
        [&] { return put_Source(triggerSource); }, [&] { return put_Delay(triggerDelay); });
}

int32_t ImpDmmTrigger::get_Delay(double* val) {
    return link_.Get(kDelay, delay_, val);
}
// The member is handed over together with the new value and is not assigned here, so what delay_
// holds after a failure is decided by the link.
int32_t ImpDmmTrigger::put_Delay(double val) {
    return link_.Put(kDelay, delay_, val);
}
int32_t ImpDmmTrigger::get_Slope(int32_t* val) {
    return link_.Get(kSlope, slope_, val);
}
int32_t ImpDmmTrigger::put_Slope(int32_t val) {
    return link_.Put(kSlope, slope_, val);
}
int32_t ImpDmmTrigger::get_Source(int32_t* val) {
    return link_.Get(kSource, source_, val);
}
int32_t ImpDmmTrigger::put_Source(int32_t val) {
    return link_.Put(kSource, source_, val);
}
int32_t ImpDmmTrigger::get_Buffered(bool* val) {
    return link_.Get(kBuffered, buffered_, val);
}
int32_t ImpDmmTrigger::put_Buffered(bool val) {
    return link_.Put(kBuffered, buffered_, val);
}

// The initializers follow the declaration order in the class, which is the order C++ uses whatever
// is written here. A new setting needs its entry in both places, and before link_.
ImpDmmMultiPoint::ImpDmmMultiPoint(DriverSession& session, ImpDmmState& state)
    : Count(ReadWriteProperty<&LibDmmMultiPoint::get_Count, &LibDmmMultiPoint::put_Count>(this)),
      MeasurementComplete(
          ReadWriteProperty<&LibDmmMultiPoint::get_MeasurementComplete, &LibDmmMultiPoint::put_MeasurementComplete>(
              this)),
      SampleCount(ReadWriteProperty<&LibDmmMultiPoint::get_SampleCount, &LibDmmMultiPoint::put_SampleCount>(this)),
      SampleDelay(ReadWriteProperty<&LibDmmMultiPoint::get_SampleDelay, &LibDmmMultiPoint::put_SampleDelay>(this)),
      SampleInterval(
          ReadWriteProperty<&LibDmmMultiPoint::get_SampleInterval, &LibDmmMultiPoint::put_SampleInterval>(this)),
      SampleTrigger(
          ReadWriteProperty<&LibDmmMultiPoint::get_SampleTrigger, &LibDmmMultiPoint::put_SampleTrigger>(this)),
      SampleTriggerSlope(
          ReadWriteProperty<&LibDmmMultiPoint::get_SampleTriggerSlope, &LibDmmMultiPoint::put_SampleTriggerSlope>(
              this)),
      link_(session, state, "ImpDmmMultiPoint") {}

// With (2, 5, 1, 0.01) a measurement accepts 2 triggers of 5 samples each, 10 samples in all. The
// first three parameters share one type, so their order is not checked by the compiler. No step
// undoes an earlier one: if the sample count fails, the trigger count stays as it was just set.
int32_t ImpDmmMultiPoint::Configure(int32_t triggerCount, int32_t sampleCount, int32_t sampleTrigger,
                                    double sampleInterval) {
    return link_.Configure(
        "Configure",
        {link_.FormatValue("TriggerCount", triggerCount), link_.FormatValue("SampleCount", sampleCount),
         link_.FormatValue("SampleTrigger", sampleTrigger), link_.FormatValue("SampleInterval", sampleInterval)},
        [&] { return put_Count(triggerCount); }, [&] { return put_SampleCount(sampleCount); },
        [&] { return put_SampleTrigger(sampleTrigger); }, [&] { return put_SampleInterval(sampleInterval); });
}

int32_t ImpDmmMultiPoint::get_Count(int32_t* val) {
    return link_.Get(kCount, count_, val);
}
int32_t ImpDmmMultiPoint::put_Count(int32_t val) {
    return link_.Put(kCount, count_, val);
}
// Measurement-complete, the sample delay and the sample trigger slope are not part of Configure
// and change only through their own setters.
int32_t ImpDmmMultiPoint::get_MeasurementComplete(int32_t* val) {
    return link_.Get(kMeasurementComplete, measurementComplete_, val);
}
int32_t ImpDmmMultiPoint::put_MeasurementComplete(int32_t val) {
    return link_.Put(kMeasurementComplete, measurementComplete_, val);
}
int32_t ImpDmmMultiPoint::get_SampleCount(int32_t* val) {
    return link_.Get(kSampleCount, sampleCount_, val);
}
int32_t ImpDmmMultiPoint::put_SampleCount(int32_t val) {
    return link_.Put(kSampleCount, sampleCount_, val);
}
int32_t ImpDmmMultiPoint::get_SampleInterval(double* val) {
    return link_.Get(kSampleInterval, sampleInterval_, val);
}
int32_t ImpDmmMultiPoint::put_SampleInterval(double val) {
    return link_.Put(kSampleInterval, sampleInterval_, val);
}
int32_t ImpDmmMultiPoint::get_SampleTrigger(int32_t* val) {
    return link_.Get(kSampleTrigger, sampleTrigger_, val);
}
int32_t ImpDmmMultiPoint::put_SampleTrigger(int32_t val) {
    return link_.Put(kSampleTrigger, sampleTrigger_, val);
}
// Separate from the trigger's delay: this one uses kSampleDelay and sampleDelay_, the other
// kTriggerDelay and delay_ of ImpDmmTrigger.
int32_t ImpDmmMultiPoint::get_SampleDelay(double* val) {
    return link_.Get(kSampleDelay, sampleDelay_, val);
}
int32_t ImpDmmMultiPoint::put_SampleDelay(double val) {
    return link_.Put(kSampleDelay, sampleDelay_, val);
}
int32_t ImpDmmMultiPoint::get_SampleTriggerSlope(int32_t* val) {
    return link_.Get(kSampleTriggerSlope, sampleTriggerSlope_, val);
}
int32_t ImpDmmMultiPoint::put_SampleTriggerSlope(int32_t val) {
    return link_.Put(kSampleTriggerSlope, sampleTriggerSlope_, val);
}
