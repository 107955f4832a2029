// The DMM against a sound module whose replies repeat themselves: a steady input reads the same value every time
// (one over range reads NaN), and time stamps count from each measurement's start, so one measurement's readings
// and stamps are the next one's bit for bit, and at SampleInterval 0 all of them are equal. Every reading
// operation, repeated in one session, returns success (the over-range warning for NaN) with every reading in place.
#include "emulator/steady_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "measurement_fixture.h"
#include "property_access.h"

namespace {

constexpr double kSteady = 1.25;
const double kOverRange = std::numeric_limits<double>::quiet_NaN();
constexpr int32_t kOverRangeWarning = 0x00020001;
constexpr int32_t kNoLimit = -1;

// One call of a reading operation: its result, with what it handed out in `out`.
using Operation = std::function<int32_t(LibDmmMeasurement&, ReadingArrays& out)>;

int32_t Read(LibDmmMeasurement& m, ReadingArrays& out) {
    out.readings.assign(1, 0.0);
    return m.Read(kNoLimit, out.readings.data());
}
int32_t Fetch(LibDmmMeasurement& m, ReadingArrays& out) {
    out.readings.assign(1, 0.0);
    return m.Fetch(kNoLimit, out.readings.data());
}
int32_t ReadTimeStamped(LibDmmMeasurement& m, ReadingArrays& out) {
    out = {{0.0}, {0.0}, {0.0}};
    return m.ReadTimeStamped(kNoLimit, out.readings.data(), out.seconds.data(), out.fractions.data());
}
int32_t ReadMultiPoint(LibDmmMeasurement& m, ReadingArrays& out) {
    return m.ReadMultiPoint(kNoLimit, out.readings);
}
int32_t FetchMultiPoint(LibDmmMeasurement& m, ReadingArrays& out) {
    return m.FetchMultiPoint(kNoLimit, out.readings);
}
int32_t ReadMultiPointTimeStamped(LibDmmMeasurement& m, ReadingArrays& out) {
    return m.ReadMultiPointTimeStamped(kNoLimit, out.readings, out.seconds, out.fractions);
}
int32_t FetchMultiPointTimeStamped(LibDmmMeasurement& m, ReadingArrays& out) {
    return m.FetchMultiPointTimeStamped(kNoLimit, out.readings, out.seconds, out.fractions);
}

// What runs before a call; the Read forms start their measurements themselves.
enum class Before {
    kNothing,
    kInitiate,      // a measurement
    kInitiateOnce,  // one measurement before the first call, whose readings the calls take in turn
    kReset,         // a reset of the instrument between calls
    kReinit,        // a close and a new Initialize between calls
};

struct SteadyCase {
    const char* name;
    double reading;  // what the input reads
    int32_t triggers;
    int32_t samples;
    double interval;  // SampleInterval, seconds
    double delay;     // SampleDelay, seconds
    Before before;
    int calls;
    size_t perCall;  // readings each call hands out
    Operation operation;
};

void PrintTo(const SteadyCase& c, std::ostream* out) {
    *out << c.name;
}

const SteadyCase kSteadyCases[] = {
    {"Read", kSteady, 1, 1, 0.0, 0.0, Before::kNothing, 5, 1, Read},
    {"ReadOverRange", kOverRange, 1, 1, 0.0, 0.0, Before::kNothing, 5, 1, Read},
    {"ReadTimeStamped", kSteady, 1, 1, 0.0, 2.75, Before::kNothing, 3, 1, ReadTimeStamped},
    {"FetchOneReadingAtATime", kSteady, 1, 5, 0.0, 0.0, Before::kInitiateOnce, 5, 1, Fetch},
    {"ReadMultiPoint", kSteady, 2, 5, 0.0, 0.0, Before::kNothing, 3, 10, ReadMultiPoint},
    {"ReadMultiPointOverRange", kOverRange, 2, 5, 0.0, 0.0, Before::kNothing, 3, 10, ReadMultiPoint},
    {"FetchMultiPoint", kSteady, 1, 10, 0.0, 0.0, Before::kInitiate, 3, 10, FetchMultiPoint},
    {"ReadMultiPointTimeStamped", kSteady, 2, 3, 0.5, 0.25, Before::kNothing, 3, 6, ReadMultiPointTimeStamped},
    {"FourThousandInEqualBatches", kSteady, 1, 4000, 0.0, 0.0, Before::kNothing, 2, 4000, ReadMultiPointTimeStamped},
    {"FiveThousandInEqualBatches", kSteady, 1, 5000, 0.0, 0.0, Before::kNothing, 1, 5000, ReadMultiPoint},
    {"FetchFourThousandOverRange", kOverRange, 1, 4000, 0.0, 0.0, Before::kInitiate, 2, 4000,
     FetchMultiPointTimeStamped},
    {"ReadAfterReset", kSteady, 1, 1, 0.0, 0.0, Before::kReset, 3, 1, Read},
    {"ReadAfterReinit", kSteady, 1, 1, 0.0, 0.0, Before::kReinit, 3, 1, Read},
};

// The result an operation returned, or the code of the error it threw.
template <typename Call>
int32_t Result(Call&& call) {
    try {
        return call();
    } catch (const QUORException& error) {
        return error.code;
    }
}

class SteadyInputTest : public DmmTest, public ::testing::WithParamInterface<SteadyCase> {
protected:
    void SetUp() override {
        const SteadyCase& c = GetParam();
        AnswerOpen();
        input_.serve(chassis_, kDmmChannel);
        ASSERT_EQ(InitializeLiveSlot(), 0);
        ImpDmmMultiPoint& multiPoint = MultiPoint(dmm_);
        ASSERT_EQ(multiPoint.put_Count(c.triggers), 0);
        ASSERT_EQ(multiPoint.put_SampleCount(c.samples), 0);
        ASSERT_EQ(multiPoint.put_SampleInterval(c.interval), 0);
        ASSERT_EQ(multiPoint.put_SampleDelay(c.delay), 0);
    }

    void Prepare(int call) {
        switch (GetParam().before) {
            case Before::kNothing:
                return;
            case Before::kInitiate:
                ASSERT_EQ(dmm_.Measurement->Initiate(), 0);
                return;
            case Before::kInitiateOnce:
                if (call == 0) {
                    ASSERT_EQ(dmm_.Measurement->Initiate(), 0);
                }
                return;
            case Before::kReset:
                if (call > 0) {
                    ASSERT_EQ(dmm_.Utility->Reset(), 0);
                }
                return;
            case Before::kReinit:
                if (call == 0) return;
                ASSERT_EQ(dmm_.Close(), 0);
                ASSERT_EQ(InitializeLiveSlot(), 0);
                return;
        }
    }

    emulator::SteadyInput input_{GetParam().reading};
};

TEST_P(SteadyInputTest, EveryCallSucceedsWithEveryReadingInPlace) {
    const SteadyCase& c = GetParam();
    const bool overRange = std::isnan(c.reading);
    for (int call = 0; call < c.calls; ++call) {
        ASSERT_NO_FATAL_FAILURE(Prepare(call));
        ReadingArrays out;
        ASSERT_EQ(Result([&] { return c.operation(*dmm_.Measurement, out); }), overRange ? kOverRangeWarning : 0)
            << "call " << call;
        ASSERT_EQ(out.readings.size(), c.perCall) << "call " << call;
        // A call that takes one measurement's readings in turn starts where the call before it stopped.
        const size_t first = c.before == Before::kInitiateOnce ? static_cast<size_t>(call) * c.perCall : 0;
        for (size_t i = 0; i < out.readings.size(); ++i) {
            ASSERT_EQ(std::isnan(out.readings[i]), overRange) << "call " << call << ", reading " << i;
            if (!overRange) {
                ASSERT_EQ(out.readings[i], c.reading) << "call " << call << ", reading " << i;
            }
        }
        ASSERT_EQ(out.fractions.size(), out.seconds.size());
        for (size_t i = 0; i < out.seconds.size(); ++i) {
            const double stamp = c.delay + static_cast<double>(first + i) * c.interval;
            ASSERT_EQ(out.seconds[i], std::trunc(stamp)) << "call " << call << ", reading " << i;
            ASSERT_EQ(out.fractions[i], stamp - std::trunc(stamp)) << "call " << call << ", reading " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, SteadyInputTest, ::testing::ValuesIn(kSteadyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
