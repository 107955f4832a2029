// The driver class's implementation members beside the library operations they call, in simulation and in
// one run: the cost of the error record, the conversions and the error mapping on a property get, and of the
// copy into a new array on a multipoint fetch. The copy must grow linearly with the readings.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "bench/ratio_reporter.h"
#include "driver/quordmm.h"
#include "libquor/libdmm/imp_dmm.h"
#include "libquor/libdmm/imp_dmm_trigger.h"
#include "platform/atl/creator.h"
#include "platform/com/error_info.h"
#include "platform/com/safearray.h"

namespace {

constexpr const char* kSimulated = "Simulate=True,QueryInstrStatus=False";
constexpr const char* kResource = "TCPIP0::10.1.2.3::INSTR";
constexpr int32_t kReadings = 100'000;
constexpr int32_t kFewestReadings = 1'000;
constexpr int kReadingsStep = 10;
// The readings come from the FIFO already: the fetch waits for nothing.
constexpr int32_t kImmediately = 0;

constexpr const char* kLibraryGetRange = "BM_LibraryGetRange";
constexpr const char* kMemberGetRange = "BM_MemberGetRange";
constexpr const char* kLibraryFetch = "BM_LibraryFetchMultiPoint/100000";
constexpr const char* kMemberFetch = "BM_MemberFetchMultiPoint/100000";

// The driver object with its own library, opened in simulation.
class SimulatedDriver : public QUORDmm {
public:
    LibDmm& Library() { return *library_; }
};

class Driver {
public:
    Driver() {
        IUnknown* unknown = nullptr;
        if (FAILED(CComCreator<SimulatedDriver>::CreateInstance(nullptr, IID_ISupportErrorInfo,
                                                                reinterpret_cast<void**>(&unknown)))) {
            return;
        }
        object_ = static_cast<SimulatedDriver*>(static_cast<ISupportErrorInfo*>(unknown));
        opened_ = object_->Library().Initialize(kResource, false, false, kSimulated) == 0;
    }
    ~Driver() {
        if (object_ != nullptr) static_cast<ISupportErrorInfo*>(object_)->Release();
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    bool ready() const { return opened_; }
    SimulatedDriver& object() { return *object_; }

    // Every fetch of `count` readings finds them in the simulated FIFO.
    bool TakeReadingsOf(int32_t count) {
        auto& trigger = static_cast<ImpDmmTrigger&>(*object_->Library().Trigger);
        return trigger.MultiPoint()->put_Count(1) == 0 && trigger.MultiPoint()->put_SampleCount(count) == 0;
    }

private:
    SimulatedDriver* object_ = nullptr;
    bool opened_ = false;
};

Driver& driver() {
    static Driver instance;
    return instance;
}

void BM_LibraryGetRange(benchmark::State& state) {
    if (!driver().ready()) return state.SkipWithError("no simulated driver");
    LibDmm& library = driver().object().Library();
    double range = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(library.get_Range(&range));
        benchmark::DoNotOptimize(range);
    }
}
BENCHMARK(BM_LibraryGetRange);

void BM_MemberGetRange(benchmark::State& state) {
    if (!driver().ready()) return state.SkipWithError("no simulated driver");
    SimulatedDriver& object = driver().object();
    double range = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(object.IQUORDmm_get_Range(&range));
        benchmark::DoNotOptimize(range);
    }
}
BENCHMARK(BM_MemberGetRange);

void BM_LibraryFetchMultiPoint(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    if (!driver().ready() || !driver().TakeReadingsOf(count)) return state.SkipWithError("no simulated driver");
    LibDmmMeasurement& measurement = *driver().object().Library().Measurement;
    for (auto _ : state) {
        std::vector<double> readings;
        benchmark::DoNotOptimize(measurement.FetchMultiPoint(kImmediately, readings));
        benchmark::DoNotOptimize(readings.data());
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_LibraryFetchMultiPoint)->Arg(kReadings);

void BM_MemberFetchMultiPoint(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    if (!driver().ready() || !driver().TakeReadingsOf(count)) return state.SkipWithError("no simulated driver");
    SimulatedDriver& object = driver().object();
    for (auto _ : state) {
        SAFEARRAY* readings = nullptr;
        if (FAILED(object.IQUORDmmMeasurement_FetchMultiPoint(kImmediately, &readings))) {
            state.SkipWithError("fetch failed");
            break;
        }
        SafeArrayDestroy(readings);
    }
    state.SetComplexityN(count);
}
// From a thousand to a hundred thousand readings, with the fitted order of growth.
BENCHMARK(BM_MemberFetchMultiPoint)
    ->RangeMultiplier(kReadingsStep)
    ->Range(kFewestReadings, kReadings)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Colours only on a terminal, as the library's own reporter does.
    bench::RatioReporter reporter(
        {{kMemberGetRange, kLibraryGetRange}, {kMemberFetch, kLibraryFetch}},
        ::isatty(STDOUT_FILENO) != 0 ? benchmark::ConsoleReporter::OO_Defaults : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
