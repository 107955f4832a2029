// The driver's lock (the object lock and the session lock) taken around a short piece of work, about what the
// library does in a simulated call, by one thread and by two threads at once; std::recursive_mutex the same way
// for reference. Times are per acquisition of all threads together, so each printed ratio, one thread's time
// over two threads', is the share of one thread's acquisitions per second that two threads reach in all.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <mutex>

#include "bench/ratio_reporter.h"
#include "platform/sync/bounded_wait_lock.h"

namespace {

// Steps of the work under the lock: about 150 ns (BM_Work shows what they cost on this machine).
constexpr int kWorkSteps = 115;
constexpr uint64_t kMultiplier = 6364136223846793005u;
constexpr uint64_t kIncrement = 1442695040888963407u;

constexpr const char* kBoundedOne = "BM_BoundedWaitLock/real_time/threads:1";
constexpr const char* kBoundedTwo = "BM_BoundedWaitLock/real_time/threads:2";
constexpr const char* kMutexOne = "BM_RecursiveMutex/real_time/threads:1";
constexpr const char* kMutexTwo = "BM_RecursiveMutex/real_time/threads:2";

// What the work changes: shared, so only the lock keeps it whole.
uint64_t gShared = 0;

void Work() {
    uint64_t value = gShared;
    for (int step = 0; step < kWorkSteps; ++step) {
        value = value * kMultiplier + kIncrement;
        benchmark::DoNotOptimize(value);
    }
    gShared = value;
}

void BM_Work(benchmark::State& state) {
    for (auto _ : state) Work();
}
BENCHMARK(BM_Work);

BoundedWaitLock gBoundedWaitLock;

void BM_BoundedWaitLock(benchmark::State& state) {
    for (auto _ : state) {
        if (!gBoundedWaitLock.Lock()) {
            state.SkipWithError("lock refused");
            return;
        }
        Work();
        static_cast<void>(gBoundedWaitLock.Unlock());
    }
}
BENCHMARK(BM_BoundedWaitLock)->Threads(1)->Threads(2)->UseRealTime();

std::recursive_mutex gRecursiveMutex;

void BM_RecursiveMutex(benchmark::State& state) {
    for (auto _ : state) {
        std::lock_guard lock(gRecursiveMutex);
        Work();
    }
}
BENCHMARK(BM_RecursiveMutex)->Threads(1)->Threads(2)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, {{kBoundedOne, kBoundedTwo}, {kMutexOne, kMutexTwo}});
}
