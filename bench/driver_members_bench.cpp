// The driver class's implementation members beside the library operations they call, in simulation and in
// one run: the cost of the error record, the conversions and the error mapping on a property get, and of the
// copy into a new array on a multipoint measurement, which must grow linearly with the readings. A simulated
// fetch hands out only the readings waiting in the FIFO, which are none; the simulated read makes as many as
// the multipoint settings ask for and ends in the same array path, so it stands in for the fetch. Then the
// property get through the interface, as a client calls it, beside its implementation member: the cost of
// the method wrapper (object lock, call context, checks, trace records).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "bench/ratio_reporter.h"
#include "driver/quordmm/quordmm.h"
#include "libquor/errors/quor_exception.h"
#include "libquor/libdmm/imp_dmm.h"
#include "libquor/libdmm/imp_dmm_trigger.h"
#include "platform/atl/creator.h"
#include "platform/com/safearray.h"

namespace {

constexpr const char* kSimulated = "Simulate=True,QueryInstrStatus=False";
constexpr const char* kResource = "TCPIP0::10.1.2.3::INSTR";
// Allocations up to this size come from the heap, which is never trimmed: each side then pays for its own
// copies, not for the kernel handing the same pages back and forth, which the allocator's defaults cause as
// soon as one iteration frees more than a megabyte.
constexpr int kHeapAllocationsUpTo = 32 * 1024 * 1024;
constexpr int kNeverTrim = std::numeric_limits<int>::max();
constexpr int32_t kReadings = 100'000;
constexpr int32_t kFewestReadings = 1'000;
constexpr int kReadingsStep = 10;
// Readings per trigger; a multipoint measurement takes this many per trigger, as many triggers as needed.
constexpr int32_t kSamplesPerTrigger = 1'000;
// A simulated measurement waits for nothing.
constexpr int32_t kImmediately = 0;

constexpr const char* kLibraryGetRange = "BM_LibraryGetRange";
constexpr const char* kMemberGetRange = "BM_MemberGetRange";
constexpr const char* kInterfaceGetRange = "BM_InterfaceGetRange";
constexpr const char* kLibraryReadings = "BM_LibraryReadMultiPoint/100000";
constexpr const char* kMemberReadings = "BM_MemberReadMultiPoint/100000";

// The driver object with its own library, opened in simulation; it counts as initialized, so that its
// interfaces let the calls through.
class SimulatedDriver : public QUORDmm {
public:
    LibDmm& Library() { return *library_; }
    void CountAsInitialized() { initialized_ = true; }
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
        object_->CountAsInitialized();
    }
    ~Driver() {
        if (object_ != nullptr) static_cast<ISupportErrorInfo*>(object_)->Release();
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    bool ready() const { return opened_; }
    SimulatedDriver& object() { return *object_; }

    // Every multipoint read takes `count` readings, a multiple of kSamplesPerTrigger.
    bool TakeReadingsOf(int32_t count) {
        LibDmmMultiPoint& multiPoint = *static_cast<ImpDmmTrigger&>(*object_->Library().Trigger).MultiPoint();
        return multiPoint.put_Count(count / kSamplesPerTrigger) == 0 &&
               multiPoint.put_SampleCount(kSamplesPerTrigger) == 0;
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

// Through the vtable of the client's interface pointer.
void BM_InterfaceGetRange(benchmark::State& state) {
    if (!driver().ready()) return state.SkipWithError("no simulated driver");
    IQUORDmm* face = &driver().object();
    benchmark::DoNotOptimize(face);
    double range = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(face->get_Range(&range));
        benchmark::DoNotOptimize(range);
    }
}
BENCHMARK(BM_InterfaceGetRange);

// The library's own read into a vector; a library without measurements skips.
void BM_LibraryReadMultiPoint(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    if (!driver().ready() || !driver().TakeReadingsOf(count)) return state.SkipWithError("no simulated driver");
    LibDmmMeasurement& measurement = *driver().object().Library().Measurement;
    try {
        for (auto _ : state) {
            std::vector<double> readings;
            benchmark::DoNotOptimize(measurement.ReadMultiPoint(kImmediately, readings));
            benchmark::DoNotOptimize(readings.data());
        }
    } catch (const QUORException& error) {
        state.SkipWithError(error.message.c_str());
    }
}
BENCHMARK(BM_LibraryReadMultiPoint)->Arg(kReadings);

void BM_MemberReadMultiPoint(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    if (!driver().ready() || !driver().TakeReadingsOf(count)) return state.SkipWithError("no simulated driver");
    SimulatedDriver& object = driver().object();
    for (auto _ : state) {
        SAFEARRAY* readings = nullptr;
        if (FAILED(object.IQUORDmmMeasurement_ReadMultiPoint(kImmediately, &readings))) {
            state.SkipWithError("read failed");
            break;
        }
        SafeArrayDestroy(readings);
    }
    state.SetComplexityN(count);
}
// From a thousand to a hundred thousand readings, with the fitted order of growth.
BENCHMARK(BM_MemberReadMultiPoint)
    ->RangeMultiplier(kReadingsStep)
    ->Range(kFewestReadings, kReadings)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, kHeapAllocationsUpTo);
    mallopt(M_TRIM_THRESHOLD, kNeverTrim);
    return bench::RunWithRatios(argc, argv,
                                {{kMemberGetRange, kLibraryGetRange},
                                 {kMemberReadings, kLibraryReadings},
                                 {kInterfaceGetRange, kMemberGetRange}});
}
