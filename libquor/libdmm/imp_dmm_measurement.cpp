/*
 * Carries out the measurement commands and funnels eight reading operations into ReadSingle or
 * ReadArrays, which meet again in FetchReadings. That step takes readings from the module's FIFO
 * or, while simulating, makes them up from the cached range and the multipoint timing. The Read
 * forms wrap the same fetch: Initiate comes before it and AfterRead after it. lastFetch_ links the
 * last two steps, since FetchReadings renews it and AfterRead evaluates it, so no other fetch may
 * come between them.
 */
#include "libquor/libdmm/imp_dmm_measurement.h"

#include <cmath>
#include <string>

#include "libquor/libdmm/dmm_commands.h"
#include "libquor/libdmm/imp_dmm.h"

namespace {

constexpr CachedSetting<int32_t> kInput{DmmSetting::kInput};
constexpr int32_t kUnknownEnumerationValue = status_code(0x80024005);
constexpr const char* kMaxTimeName = "MaxTimeMilliseconds";
constexpr int32_t kOneReading = 1;

// Zero passes unchanged, so a zero trigger or sample count asks for no readings at all. The
// ceiling also keeps the product in range: 10000 x 10000 is 100,000,000, which fits an int32_t.
int32_t ClampedCount(int32_t count) {
    return count < 0 || count > ImpDmmMeasurement::kMaxMultiPointCount ? ImpDmmMeasurement::kMaxMultiPointCount : count;
}

void Empty(std::vector<double>& readings, TimeStamps* stamps) {
    readings.clear();
    if (stamps != nullptr) {
        stamps->seconds.clear();
        stamps->fractions.clear();
    }
}

}  // namespace

// `dmm` is kept as a reference and followed only when readings are taken, so it must outlive this
// object.
ImpDmmMeasurement::ImpDmmMeasurement(DriverSession& session, ImpDmmState& state, ImpDmm& dmm)
    : FIFOCount(ReadOnlyProperty<&LibDmmMeasurement::get_FIFOCount>(this)),
      Input(ReadWriteProperty<&LibDmmMeasurement::get_Input, &LibDmmMeasurement::put_Input>(this)),
      link_(session, state, "ImpDmmMeasurement"),
      dmm_(dmm) {}

int32_t ImpDmmMeasurement::Initiate() {
    return link_.Perform("Initiate", kOpDmmInitiate);
}
int32_t ImpDmmMeasurement::SendSoftwareTrigger() {
    return link_.Perform("SendSoftwareTrigger", kOpDmmSendSoftwareTrigger);
}
int32_t ImpDmmMeasurement::Abort() {
    return link_.Perform("Abort", kOpDmmAbort);
}
int32_t ImpDmmMeasurement::ClearFIFO() {
    return link_.Perform("ClearFIFO", kOpDmmClearFifo);
}

// Over-range is recognised as NaN; an infinite value does not count. The answer is true only if
// the connection check gave exactly 0, so without a connection even NaN gives false.
bool ImpDmmMeasurement::IsOverRange(double value) {
    int32_t connected = 0;
    static_cast<void>(link_.Run([&] {
        connected = link_.state().CheckConnected();
        return connected;
    }));
    return connected == 0 && std::isnan(value);
}

int32_t ImpDmmMeasurement::Fetch(int32_t maxTimeMilliseconds, double* reading) {
    return ReadSingle("Fetch", Form::kFetch, maxTimeMilliseconds, {reading});
}

int32_t ImpDmmMeasurement::Read(int32_t maxTimeMilliseconds, double* reading) {
    return ReadSingle("Read", Form::kRead, maxTimeMilliseconds, {reading});
}

int32_t ImpDmmMeasurement::FetchTimeStamped(int32_t maxTimeMilliseconds, double* reading, double* timeSeconds,
                                            double* timeFraction) {
    // The `true` makes both time pointers mandatory; without it ReadSingle ignores them.
    return ReadSingle("FetchTimeStamped", Form::kFetch, maxTimeMilliseconds,
                      {reading, true, timeSeconds, timeFraction});
}

int32_t ImpDmmMeasurement::ReadTimeStamped(int32_t maxTimeMilliseconds, double* reading, double* timeSeconds,
                                           double* timeFraction) {
    return ReadSingle("ReadTimeStamped", Form::kRead, maxTimeMilliseconds, {reading, true, timeSeconds, timeFraction});
}

int32_t ImpDmmMeasurement::FetchMultiPoint(int32_t maxTimeMilliseconds, std::vector<double>& readings) {
    return ReadArrays("FetchMultiPoint", Form::kFetch, maxTimeMilliseconds, readings, nullptr);
}

int32_t ImpDmmMeasurement::ReadMultiPoint(int32_t maxTimeMilliseconds, std::vector<double>& readings) {
    return ReadArrays("ReadMultiPoint", Form::kRead, maxTimeMilliseconds, readings, nullptr);
}

int32_t ImpDmmMeasurement::FetchMultiPointTimeStamped(int32_t maxTimeMilliseconds, std::vector<double>& readings,
                                                      std::vector<double>& timeSeconds,
                                                      std::vector<double>& timeFraction) {
    TimeStamps stamps{timeSeconds, timeFraction};
    return ReadArrays("FetchMultiPointTimeStamped", Form::kFetch, maxTimeMilliseconds, readings, &stamps);
}

int32_t ImpDmmMeasurement::ReadMultiPointTimeStamped(int32_t maxTimeMilliseconds, std::vector<double>& readings,
                                                     std::vector<double>& timeSeconds,
                                                     std::vector<double>& timeFraction) {
    TimeStamps stamps{timeSeconds, timeFraction};
    return ReadArrays("ReadMultiPointTimeStamped", Form::kRead, maxTimeMilliseconds, readings, &stamps);
}

// Connection and output pointers are checked before anything is started, so a null output never
// costs a measurement or takes a reading from the FIFO.
int32_t ImpDmmMeasurement::ReadSingle(const char* operation, Form form, int32_t maxTimeMilliseconds,
                                      SingleReading out) {
    return link_.Run([&]() -> int32_t {
        link_.Trace("", operation, {link_.FormatValue(kMaxTimeName, maxTimeMilliseconds)});
        if (const int32_t connected = link_.state().CheckConnected(); connected < 0) return connected;
        if (out.reading == nullptr) return link_.NullPointer("", operation, "reading");
        if (out.timeStamped && out.seconds == nullptr) return link_.NullPointer("", operation, "timeSeconds");
        if (out.timeStamped && out.fraction == nullptr) return link_.NullPointer("", operation, "timeFraction");
        // A Fetch ends here: it starts nothing and does not ask for the module's state afterwards.
        if (form == Form::kFetch) return FetchFirst(maxTimeMilliseconds, out);

        // Only an error status stops the Read. Any other status from Initiate is dropped, and the
        // caller gets that of the fetch.
        if (const int32_t initiated = Initiate(); is_error_status(initiated)) return initiated;
        // The time-stamped Read fetches through its own operation, which traces and reports by itself.
        const int32_t fetched = out.timeStamped
                                    ? FetchTimeStamped(maxTimeMilliseconds, out.reading, out.seconds, out.fraction)
                                    : FetchFirst(maxTimeMilliseconds, out);
        // A failed fetch keeps its own status; AfterRead could otherwise replace it.
        return is_error_status(fetched) ? fetched : AfterRead(fetched);
    });
}

int32_t ImpDmmMeasurement::ReadArrays(const char* operation, Form form, int32_t maxTimeMilliseconds,
                                      std::vector<double>& readings, TimeStamps* stamps) {
    return link_.Run([&]() -> int32_t {
        link_.Trace("", operation, {link_.FormatValue(kMaxTimeName, maxTimeMilliseconds)});
        if (const int32_t connected = link_.state().CheckConnected(); connected < 0) return connected;
        if (form == Form::kFetch) return FetchReadings(maxTimeMilliseconds, FifoReader::kAllWaiting, readings, stamps);

        int32_t count = 0;
        // The counts are asked for before the measurement starts, so a failing query leaves the
        // module unstarted and the caller's arrays untouched.
        if (const int32_t counted = MultiPointCount(&count); is_error_status(counted)) return counted;
        // The caller's arrays keep what they held until a measurement has started; the fetch then empties them.
        if (const int32_t initiated = Initiate(); is_error_status(initiated)) return initiated;
        const int32_t fetched = FetchReadings(maxTimeMilliseconds, count, readings, stamps);
        return is_error_status(fetched) ? fetched : AfterRead(fetched);
    });
}

// Fetches into local arrays and copies to the caller's outputs only after every check has passed,
// so a failure never leaves a reading without its time.
int32_t ImpDmmMeasurement::FetchFirst(int32_t maxTimeMilliseconds, SingleReading out) {
    std::vector<double> readings;
    std::vector<double> seconds;
    std::vector<double> fractions;
    TimeStamps stamps{seconds, fractions};
    const int32_t result =
        FetchReadings(maxTimeMilliseconds, kOneReading, readings, out.timeStamped ? &stamps : nullptr);
    if (is_error_status(result)) return result;
    // A fetch can succeed and still bring nothing; front() on an empty array would be undefined,
    // so this becomes the time-exceeded status.
    if (readings.empty()) return DmmFifo::kMaxTimeExceeded;
    // A reading whose time stamp did not come with it is not handed out as a time-stamped reading.
    if (out.timeStamped && seconds.empty()) return kStackArgumentMismatch;
    *out.reading = readings.front();
    // The fraction is taken without a check of its own, so whatever fills the stamps must add
    // seconds and fractions in step, as Simulate does.
    if (out.timeStamped) {
        *out.seconds = seconds.front();
        *out.fraction = fractions.front();
    }
    return result;
}

int32_t ImpDmmMeasurement::FetchReadings(int32_t maxTimeMilliseconds, int32_t count, std::vector<double>& readings,
                                         TimeStamps* stamps) {
    // Emptied before either source is used, so after a failure the arrays hold nothing from an
    // earlier call.
    Empty(readings, stamps);
    // A fresh watch keeps AfterRead from judging this fetch by a batch of the previous one. The
    // simulated path leaves it in this state.
    lastFetch_ = BatchReplyWatch{};
    // Simulated readings are there at once, so the time limit plays no part.
    if (link_.session().IsSimulating()) return Simulate(count, readings, stamps);
    DmmFifo fifo(link_.session(), link_.state(), readings, stamps, lastFetch_);
    return fifo.Read(count, maxTimeMilliseconds);
}

// Makes up `count` readings and, if asked, their times. The timing settings are read first, so an
// error there is returned even when no reading is wanted; a count below 1 then leaves the arrays
// empty.
int32_t ImpDmmMeasurement::Simulate(int32_t count, std::vector<double>& readings, TimeStamps* stamps) {
    LibDmmMultiPoint& multiPoint = *dmm_.GetTrigger().MultiPoint();
    double interval = 0.0;
    double delay = 0.0;
    int32_t result = multiPoint.get_SampleInterval(&interval);
    if (!is_error_status(result)) result = multiPoint.get_SampleDelay(&delay);
    if (is_error_status(result) || count < 1) return result;

    const double range = link_.state().range;
    const auto size = static_cast<size_t>(count);
    readings.reserve(size);
    for (size_t i = 0; i < size; ++i) {
        // The draw is scaled to the cached range: half of kMax at a range of 10.0 gives 5.0.
        // Dividing as double keeps the fraction that an integer division would lose.
        readings.push_back(generator_.Next() / static_cast<double>(ReadingGenerator::kMax) * range);
    }
    if (stamps != nullptr) {
        stamps->seconds.reserve(size);
        stamps->fractions.reserve(size);
        for (size_t i = 0; i < size; ++i) {
            // Times count from the start of each call, not from a clock. With an interval of 0.5
            // and a delay of 0.25, the reading at index 3 falls at 1.75 and is stored as 1.0
            // seconds and 0.75 fraction.
            const double t = static_cast<double>(i) * interval + delay;
            // Truncated as a double: no integer conversion to overflow, however long the acquisition.
            const double whole = std::trunc(t);
            stamps->seconds.push_back(whole);
            stamps->fractions.push_back(t - whole);
        }
    }
    return result;
}

// 3 triggers of 5 samples give 15; a negative trigger count with 2 samples gives 10000 x 2 =
// 20000. `count` is written even when a query fails, so it means something only if the returned
// status is no error.
int32_t ImpDmmMeasurement::MultiPointCount(int32_t* count) {
    LibDmmMultiPoint& multiPoint = *dmm_.GetTrigger().MultiPoint();
    int32_t triggers = 0;
    int32_t samples = 0;
    int32_t result = multiPoint.get_Count(&triggers);
    if (!is_error_status(result)) result = multiPoint.get_SampleCount(&samples);
    *count = ClampedCount(triggers) * ClampedCount(samples);
    return result;
}

int32_t ImpDmmMeasurement::AfterRead(int32_t result) {
    int32_t state = ImpDmmPlatform::kStateIdle;
    // The status is ignored on purpose: get_State answers Idle when its exchange fails, so a
    // failed query does not spoil readings already delivered.
    static_cast<void>(dmm_.GetPlatform().get_State(&state));
    // The state query ends the fetch: the reply a copy displaced from the last batch shows up before its answer.
    if (lastFetch_.Met(link_.Context())) return lastFetch_.Displaced(link_.Context());
    // Reached only if the watch found nothing, so a displaced reply takes precedence over a module
    // that is not Idle.
    return state == ImpDmmPlatform::kStateIdle ? result : DmmFifo::kMaxTimeExceeded;
}

// The count is copied out before the status is looked at, and it starts at 0, so a failed exchange
// does not leave the caller's old number standing.
int32_t ImpDmmMeasurement::get_FIFOCount(int32_t* val) {
    const SettingCommands& row = SettingRow(DmmSetting::kFifoCount);
    return link_.Query(row.name, val, [&](int32_t& out) {
        int32_t count = 0;
        const int32_t result = link_.ExchangeGet(row, count);
        out = count;
        return result;
    });
}

// Does the exchange itself instead of using the link's Get, because the answer must be checked
// before it reaches the cache. The local starts from the cached input, so an exchange that leaves
// it alone answers the cached value.
int32_t ImpDmmMeasurement::get_Input(int32_t* val) {
    const SettingCommands& row = kInput.row();
    return link_.Query(row.name, val, [&](int32_t& out) {
        int32_t input = input_;
        const int32_t result = link_.ExchangeGet(row, input);
        if (is_error_status(result)) return result;
        // Checked before both assignments: an answer of 1002, for example, leaves input_ and the
        // caller's value as they were.
        if (input != kInputInternal && input != kInputFrontPanel) return kUnknownEnumerationValue;
        input_ = input;
        out = input;
        return result;
    });
}

int32_t ImpDmmMeasurement::put_Input(int32_t val) {
    return link_.Put(kInput, input_, val);
}
