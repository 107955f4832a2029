// The C functions beside the instrument library operations they end in, in simulation and in one run: a C
// session and a library object of its own, both opened simulated. What a C call adds: the typed accessor's
// lookup, the session's driver object fetched from the Global Interface Table, the interface query, the object
// face's wrapper (lock, call context, checks, trace records) and the driver class's conversions and error
// mapping; for the serial number the attribute cache answers, for the reading the class interface passes the
// call on to the driver's own, a second wrapper. Last, the range read beside one round trip of the RPC stack
// with the module emulator on loopback, which every call that reaches a module pays: what the C face adds to a
// call should be lost in it.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/ratio_reporter.h"
#include "bench/simulated_objects.h"
#include "bench/stack_round_trip.h"
#include "ivic/QUORDmm.h"
#include "libquor/errors/quor_exception.h"
#include "libquor/libdmm/lib_dmm.h"

namespace {

constexpr const char* kSimulated = "Simulate=True,Cache=True,QueryInstrStatus=False";
// The library's own option text for the same settings.
constexpr const char* kLibrarySimulated = "Simulate=True,QueryInstrStatus=False";
// A simulated measurement waits for nothing.
constexpr ViInt32 kImmediately = 0;
constexpr ViInt32 kTextSize = 256;

constexpr const char* kLibraryGetRange = "BM_LibraryGetRange";
constexpr const char* kCGetRange = "BM_CGetRange";
constexpr const char* kLibrarySerialNumber = "BM_LibrarySerialNumber";
constexpr const char* kCSerialNumber = "BM_CSerialNumber";
constexpr const char* kLibraryRead = "BM_LibraryRead";
constexpr const char* kCRead = "BM_CRead";
constexpr const char* kStackRoundTrip = "BM_StackRoundTrip";

// One C session, simulated with the attribute cache on.
bench::SimulatedSession& session() {
    static bench::SimulatedSession instance(kSimulated);
    return instance;
}

// The library object of a driver, opened simulated on its own.
bench::SimulatedLibrary& library() {
    static bench::SimulatedLibrary instance(kLibrarySimulated);
    return instance;
}

// Runs the library's operation in the loop; its error skips the benchmark with the library's message.
template <typename Operation>
void RunLibrary(benchmark::State& state, Operation operation) {
    if (!library().ready()) return state.SkipWithError("no simulated library");
    try {
        for (auto _ : state) operation(*library());
    } catch (const QUORException& error) {
        state.SkipWithError(error.message.c_str());
    }
}

// Runs the C call in the loop; a status that is not success skips the benchmark with the session's error.
template <typename Call>
void RunC(benchmark::State& state, Call call) {
    if (!session().ready()) return state.SkipWithError("no simulated session");
    for (auto _ : state) {
        if (const ViStatus status = call(session().vi()); status != VI_SUCCESS) {
            ViChar text[kTextSize] = "";
            ViStatus code = VI_SUCCESS;
            static_cast<void>(QUORDmm_GetError(session().vi(), &code, kTextSize, text));
            state.SkipWithError(text);
            break;
        }
    }
}

void BM_LibraryGetRange(benchmark::State& state) {
    double range = 0.0;
    RunLibrary(state, [&](LibDmm& dmm) {
        benchmark::DoNotOptimize(dmm.get_Range(&range));
        benchmark::DoNotOptimize(range);
    });
}
BENCHMARK(BM_LibraryGetRange);

void BM_CGetRange(benchmark::State& state) {
    ViReal64 range = 0.0;
    RunC(state, [&](ViSession vi) {
        const ViStatus status = QUORDmm_GetAttributeViReal64(vi, "", QUORDMM_ATTR_RANGE, &range);
        benchmark::DoNotOptimize(range);
        return status;
    });
}
BENCHMARK(BM_CGetRange);

void BM_LibrarySerialNumber(benchmark::State& state) {
    RunLibrary(state, [](LibDmm& dmm) {
        std::string serial;
        benchmark::DoNotOptimize(dmm.Platform->get_SerialNumber(&serial));
        benchmark::DoNotOptimize(serial.data());
    });
}
BENCHMARK(BM_LibrarySerialNumber);

void BM_CSerialNumber(benchmark::State& state) {
    ViChar serial[kTextSize] = "";
    RunC(state, [&](ViSession vi) {
        const ViStatus status = QUORDmm_GetAttributeViString(vi, "", QUORDMM_ATTR_SERIAL_NUMBER, kTextSize, serial);
        benchmark::DoNotOptimize(serial);
        return status;
    });
}
BENCHMARK(BM_CSerialNumber);

void BM_LibraryRead(benchmark::State& state) {
    double reading = 0.0;
    RunLibrary(state, [&](LibDmm& dmm) {
        benchmark::DoNotOptimize(dmm.Measurement->Read(kImmediately, &reading));
        benchmark::DoNotOptimize(reading);
    });
}
BENCHMARK(BM_LibraryRead);

void BM_CRead(benchmark::State& state) {
    ViReal64 reading = 0.0;
    RunC(state, [&](ViSession vi) {
        const ViStatus status = QUORDmm_Read(vi, kImmediately, &reading);
        benchmark::DoNotOptimize(reading);
        return status;
    });
}
BENCHMARK(BM_CRead);

// Against a chassis in a process of its own: its thread here would slow every later C call.
void BM_StackRoundTrip(benchmark::State& state) {
    static const bench::RoundTripChassisProcess chassis;
    chassis.clear_requests();
    bench::StackRoundTrip(state, chassis.address_entry());
}
BENCHMARK(BM_StackRoundTrip);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{kCGetRange, kLibraryGetRange},
                                 {kCSerialNumber, kLibrarySerialNumber},
                                 {kCRead, kLibraryRead},
                                 {kCGetRange, kStackRoundTrip}});
}
