// The C face from several threads, simulated: the same number of range reads in all, made by one thread on one
// session (the baseline), by two threads sharing that session, and by four threads each on a session of its own.
// A ratio of wall times is the inverse of the ratio of calls per second in all: two threads on one session should
// lose little to their hand-overs, four sessions should come close to four times one. The CPU times are the whole
// process's, every calling thread's together, so their ratio shows what the threads spend waiting or contending.
// The same reads made on the instrument library, by one thread and by four threads each on a library object of its
// own, show how far four threads that share nothing get on the machine: the ceiling of the four sessions' ratio.
// Four threads that each go back and forth between two sessions of their own, whose handles are 8 apart, should
// read as fast as four that keep to one: a call finds its session by its handle alone, whatever the handles are.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "bench/ratio_reporter.h"
#include "bench/simulated_objects.h"
#include "ivic/QUORDmm.h"
#include "libquor/errors/quor_exception.h"
#include "libquor/libdmm/lib_dmm.h"

namespace {

constexpr const char* kSimulated = "Simulate=True";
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
constexpr const char* kFourSessions = "BM_FourSessionsFourThreads/process_time/real_time";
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

// Each iteration starts `threads` threads together, thread t making kCalls / threads range reads through
// `read(t, range)`, which says whether the read succeeded; a read that does not succeed skips the benchmark.
template <typename Read>
void RunThreads(benchmark::State& state, int threads, Read read) {
    std::atomic<bool> failed{false};
    for (auto _ : state) {
        std::latch start(threads);
        std::vector<std::jthread> running;
        for (int t = 0; t < threads; ++t) {
            running.emplace_back([&, t] {
                start.arrive_and_wait();
                double range = 0.0;
                for (int call = 0; call < kCalls / threads; ++call) {
                    if (!read(t, range)) failed = true;
                    benchmark::DoNotOptimize(range);
                }
            });
        }
    }
    if (failed) state.SkipWithError("a range read failed");
}

// RunThreads on the C session `sessionOf(t)`.
template <typename SessionOf>
void RunSessions(benchmark::State& state, int threads, SessionOf sessionOf) {
    if (!sessions().ready()) return state.SkipWithError("no simulated sessions");
    RunThreads(state, threads, [&](int t, double& range) {
        return QUORDmm_GetAttributeViReal64(sessionOf(t), "", QUORDMM_ATTR_RANGE, &range) == VI_SUCCESS;
    });
}

void BM_FourThreadsTwoSessionsEach(benchmark::State& state) {
    if (!pairedSessions().ready()) return state.SkipWithError("no simulated sessions");
    RunThreads(state, static_cast<int>(kSessions), [](int t, double& range) {
        thread_local bool other = false;
        other = !other;
        const std::size_t index = static_cast<std::size_t>(t) + (other ? kPairApart : 0);
        return QUORDmm_GetAttributeViReal64(pairedSessions()[index].vi(), "", QUORDMM_ATTR_RANGE, &range) == VI_SUCCESS;
    });
}

// RunThreads on library object t.
void RunLibraries(benchmark::State& state, int threads) {
    if (!libraries().ready()) return state.SkipWithError("no simulated libraries");
    RunThreads(state, threads, [](int t, double& range) {
        try {
            return (*libraries()[static_cast<std::size_t>(t)]).get_Range(&range) == 0;
        } catch (const QUORException&) {
            return false;
        }
    });
}

void BM_OneSessionOneThread(benchmark::State& state) {
    RunSessions(state, 1, [](int) { return sessions()[0].vi(); });
}
BENCHMARK(BM_OneSessionOneThread)->UseRealTime()->MeasureProcessCPUTime();

void BM_OneSessionTwoThreads(benchmark::State& state) {
    RunSessions(state, 2, [](int) { return sessions()[0].vi(); });
}
BENCHMARK(BM_OneSessionTwoThreads)->UseRealTime()->MeasureProcessCPUTime();

void BM_FourSessionsFourThreads(benchmark::State& state) {
    RunSessions(state, static_cast<int>(kSessions), [](int t) { return sessions()[static_cast<std::size_t>(t)].vi(); });
}
BENCHMARK(BM_FourSessionsFourThreads)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_FourThreadsTwoSessionsEach)->UseRealTime()->MeasureProcessCPUTime();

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
    return bench::RunWithRatios(argc, argv,
                                {{kTwoThreads, kOneThread},
                                 {kFourSessions, kOneThread},
                                 {kFourPairs, kFourSessions},
                                 {kFourLibraries, kOneLibrary}});
}
