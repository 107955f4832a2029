// The C face from several threads, simulated: the same number of range reads in all, made by one thread on one
// session (the baseline), by two threads sharing that session, and by four threads each on a session of its own.
// A ratio of wall times is the inverse of the ratio of calls per second in all: two threads on one session should
// lose little to their hand-overs, four sessions should come close to four times one. The CPU times are the whole
// process's, every calling thread's together, so their ratio shows what the threads spend waiting or contending.
// The same reads made on the instrument library, by one thread and by four threads each on a library object of its
// own, show how far four threads that share nothing get on the machine: the ceiling of the four sessions' ratio.
// Four threads that each go back and forth between two sessions of their own, whose handles are 8 apart, should
// read as fast as four that keep to one: a call finds its session by its handle alone, whatever the handles are.
// Last, four threads on four sessions against four processes of one thread that each make the same calls on a
// session of their own (range reads, serial numbers that the attribute cache answers, and both mixed with
// readings), by the CPU time per call of the calling threads: sessions in one process should cost about what
// they cost apart, sharing no cache line that every call writes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <latch>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "bench/caller_processes.h"
#include "bench/ratio_reporter.h"
#include "bench/session_calls.h"
#include "bench/simulated_objects.h"
#include "ivic/QUORDmm.h"
#include "libquor/errors/quor_exception.h"
#include "libquor/libdmm/lib_dmm.h"

namespace {

using bench::CallKind;
using bench::kSimulated;

// The library's own option text for a simulated module.
constexpr const char* kLibrarySimulated = "Simulate=True";
// The range reads of one iteration, shared out evenly among its threads: enough that starting the threads is
// lost in the noise.
constexpr int kCalls = 200'000;
constexpr std::size_t kSessions = 4;
// How far apart the handles of a thread's two sessions are: sessions opened one after another have handles in order.
constexpr std::size_t kPairApart = 8;

constexpr const char* kOneThread = "BM_OneSessionOneThread/process_time/real_time";
constexpr const char* kTwoThreads = "BM_OneSessionTwoThreads/process_time/real_time";
constexpr const char* kFourSessions = "BM_FourSessionsFourThreads/range/process_time/real_time";
constexpr const char* kFourSessionsSerial = "BM_FourSessionsFourThreads/serial/process_time/real_time";
constexpr const char* kFourSessionsMixed = "BM_FourSessionsFourThreads/mixed/process_time/real_time";
constexpr const char* kFourProcesses = "BM_FourProcesses/range/real_time";
constexpr const char* kFourProcessesSerial = "BM_FourProcesses/serial/real_time";
constexpr const char* kFourProcessesMixed = "BM_FourProcesses/mixed/real_time";
// The CPU time of the calling threads per call, in nanoseconds.
constexpr const char* kCpuPerCall = "cpu_ns_per_call";
constexpr const char* kFourPairs = "BM_FourThreadsTwoSessionsEach/process_time/real_time";
constexpr const char* kOneLibrary = "BM_OneLibraryOneThread/process_time/real_time";
constexpr const char* kFourLibraries = "BM_FourLibrariesFourThreads/process_time/real_time";

// `Count` objects of `T` (a simulated session or library object), each opened with `options`, once for the whole
// run.
template <class T, std::size_t Count = kSessions>
class Opened {
public:
    explicit Opened(const char* options) {
        for (std::unique_ptr<T>& object : objects_) object = std::make_unique<T>(options);
    }

    bool ready() const {
        return std::all_of(objects_.begin(), objects_.end(), [](const std::unique_ptr<T>& o) { return o->ready(); });
    }
    const T& operator[](std::size_t index) const { return *objects_[index]; }

private:
    std::array<std::unique_ptr<T>, Count> objects_;
};

const Opened<bench::SimulatedSession>& sessions() {
    static const Opened<bench::SimulatedSession> instance(kSimulated);
    return instance;
}

// Sessions i and i + kPairApart are thread i's two.
const Opened<bench::SimulatedSession, kSessions + kPairApart>& pairedSessions() {
    static const Opened<bench::SimulatedSession, kSessions + kPairApart> instance(kSimulated);
    return instance;
}

const Opened<bench::SimulatedLibrary>& libraries() {
    static const Opened<bench::SimulatedLibrary> instance(kLibrarySimulated);
    return instance;
}

void SetCpuPerCall(benchmark::State& state, int64_t nanoseconds) {
    state.counters[kCpuPerCall] = static_cast<double>(nanoseconds) / (static_cast<double>(state.iterations()) * kCalls);
}

// Each iteration starts `threads` threads together, thread t making kCalls / threads calls through `call(t, n)`,
// which says whether call n succeeded; a call that does not succeed skips the benchmark. The calling threads' CPU
// time per call is the counter kCpuPerCall.
template <typename Call>
void RunThreads(benchmark::State& state, int threads, Call call) {
    std::atomic<bool> failed{false};
    std::atomic<int64_t> spent{0};
    for (auto _ : state) {
        std::latch start(threads);
        std::vector<std::jthread> running;
        for (int t = 0; t < threads; ++t) {
            running.emplace_back([&, t] {
                start.arrive_and_wait();
                const int64_t begin = bench::ThreadCpuNanoseconds();
                for (int n = 0; n < kCalls / threads; ++n) {
                    if (!call(t, n)) failed = true;
                }
                spent += bench::ThreadCpuNanoseconds() - begin;
            });
        }
    }
    if (failed) return state.SkipWithError("a call failed");
    SetCpuPerCall(state, spent);
}

// RunThreads on the C session `sessionOf(t)`, making calls of `kind`.
template <typename SessionOf>
void RunSessions(benchmark::State& state, int threads, CallKind kind, SessionOf sessionOf) {
    if (!sessions().ready()) return state.SkipWithError("no simulated sessions");
    RunThreads(state, threads, [&](int t, int n) { return bench::MakeCall(sessionOf(t), kind, n); });
}

void BM_FourThreadsTwoSessionsEach(benchmark::State& state) {
    if (!pairedSessions().ready()) return state.SkipWithError("no simulated sessions");
    RunThreads(state, static_cast<int>(kSessions), [](int t, int n) {
        const std::size_t index = static_cast<std::size_t>(t) + (n % 2 != 0 ? kPairApart : 0);
        return bench::MakeCall(pairedSessions()[index].vi(), CallKind::kRange, n);
    });
}

// RunThreads on library object t.
void RunLibraries(benchmark::State& state, int threads) {
    if (!libraries().ready()) return state.SkipWithError("no simulated libraries");
    RunThreads(state, threads, [](int t, int) {
        double range = 0.0;
        try {
            return (*libraries()[static_cast<std::size_t>(t)]).get_Range(&range) == 0;
        } catch (const QUORException&) {
            return false;
        }
    });
}

void BM_OneSessionOneThread(benchmark::State& state) {
    RunSessions(state, 1, CallKind::kRange, [](int) { return sessions()[0].vi(); });
}
BENCHMARK(BM_OneSessionOneThread)->UseRealTime()->MeasureProcessCPUTime();

void BM_OneSessionTwoThreads(benchmark::State& state) {
    RunSessions(state, 2, CallKind::kRange, [](int) { return sessions()[0].vi(); });
}
BENCHMARK(BM_OneSessionTwoThreads)->UseRealTime()->MeasureProcessCPUTime();

void BM_FourSessionsFourThreads(benchmark::State& state, CallKind kind) {
    RunSessions(state, static_cast<int>(kSessions), kind,
                [](int t) { return sessions()[static_cast<std::size_t>(t)].vi(); });
}
BENCHMARK_CAPTURE(BM_FourSessionsFourThreads, range, CallKind::kRange)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_FourSessionsFourThreads, serial, CallKind::kSerial)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_FourSessionsFourThreads, mixed, CallKind::kMixed)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_FourThreadsTwoSessionsEach)->UseRealTime()->MeasureProcessCPUTime();

// The caller processes, made in main before any thread.
const bench::CallerProcesses* gProcesses = nullptr;

// The same calls as BM_FourSessionsFourThreads, each thread's share made by a process of its own.
void BM_FourProcesses(benchmark::State& state, CallKind kind) {
    int64_t spent = 0;
    for (auto _ : state) {
        const std::optional<int64_t> run = gProcesses->Run(kind, kCalls / static_cast<int>(kSessions));
        if (!run) return state.SkipWithError("a caller process failed");
        spent += *run;
    }
    SetCpuPerCall(state, spent);
}
BENCHMARK_CAPTURE(BM_FourProcesses, range, CallKind::kRange)->UseRealTime();
BENCHMARK_CAPTURE(BM_FourProcesses, serial, CallKind::kSerial)->UseRealTime();
BENCHMARK_CAPTURE(BM_FourProcesses, mixed, CallKind::kMixed)->UseRealTime();

void BM_OneLibraryOneThread(benchmark::State& state) {
    RunLibraries(state, 1);
}
BENCHMARK(BM_OneLibraryOneThread)->UseRealTime()->MeasureProcessCPUTime();

void BM_FourLibrariesFourThreads(benchmark::State& state) {
    RunLibraries(state, static_cast<int>(kSessions));
}
BENCHMARK(BM_FourLibrariesFourThreads)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    const bench::CallerProcesses processes(static_cast<int>(kSessions));
    gProcesses = &processes;
    return bench::RunWithRatios(argc, argv,
                                {{kTwoThreads, kOneThread},
                                 {kFourSessions, kOneThread},
                                 {kFourPairs, kFourSessions},
                                 {kFourLibraries, kOneLibrary}},
                                {{kFourSessions, kFourProcesses, kCpuPerCall},
                                 {kFourSessionsSerial, kFourProcessesSerial, kCpuPerCall},
                                 {kFourSessionsMixed, kFourProcessesMixed, kCpuPerCall}});
}
