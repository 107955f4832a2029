// A program that forks while its other threads are inside the driver's calls, as a process pool that forks its
// workers at any moment does; each run is a process of its own. Modes:
//   first-calls          forks while threads make the process's very first calls (the first init of all, its calls,
//                        its close and a failed init);
//   inside-init          forks while threads open, use and close sessions on a library that has served one already;
//   local-time <folder>  forks while another thread's init turns a moment into a local date (the DMM's calibration
//                        date), held inside the C library's time-zone lock by a time zone read from a pipe in the
//                        folder until a while after the fork began: a fork that does not wait for the conversion
//                        leaves the child that lock held.
// Each child opens, uses and closes a session of its own, reads its calibration date (a local date) and fails an
// init. The program prints a line for each batch of children that ended well, and "<mode>: ok" once every child has;
// a child that fails, or has not ended within its bound (it is then killed), ends the program with 1 and a line that
// says which, and an alarm ends it should it go a while without a batch ending.
//
// It runs over a library built without AddressSanitizer and is built without it itself: this compiler's sanitizer
// allocator takes no care of fork, and these parents' threads allocate all the time, so a child could wait for good
// for an allocator lock that another thread held at the fork.
#include <QUORDmm.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "support/child_exit.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kResource = "TCPIP0::127.0.0.1::INSTR";
constexpr int kThreads = 3;
// Children forked one after another, before the program waits for them: forks land every few hundred
// microseconds, so several fall inside a thread's init (about a millisecond) whatever the machine.
constexpr int kBatch = 8;
// Batches of a warm library's run; a cold one forks a single batch while its threads make their first calls.
constexpr int kWarmBatches = 40;
// Every child of a batch has ended by then; the program itself, should it wait for what never comes, by the other
// after the last batch ended.
constexpr auto kChildBound = 20s;
constexpr unsigned kBatchBoundSeconds = 60;
// How long the conversion goes on after the fork began: a fork that does not wait for it is long done by then.
constexpr auto kConversionAfterFork = 50ms;

ViRsrc Resource() {
    return const_cast<ViRsrc>(kResource);
}

ViSession OpenSimulated() {
    ViSession vi = VI_NULL;
    return QUORDmm_InitWithOptions(Resource(), VI_FALSE, VI_FALSE, "Simulate=True", &vi) == VI_SUCCESS ? vi : VI_NULL;
}

bool ReadsItsCalibrationDate(ViSession vi) {
    ViInt32 day = 0;
    ViInt32 month = 0;
    ViInt32 year = 0;
    return QUORDmm_ReadDate(vi, &day, &month, &year) == VI_SUCCESS && day >= 1 && month >= 1;
}

// A session opened, used and closed, and an init refused: true when every call answered as it should.
bool UseASessionOfItsOwn() {
    const ViSession vi = OpenSimulated();
    if (vi == VI_NULL) return false;
    ViReal64 range = 0.0;
    ViReal64 reading = 0.0;
    const bool used = QUORDmm_SetAttributeViReal64(vi, "", QUORDMM_ATTR_RANGE, 10.0) == VI_SUCCESS &&
                      QUORDmm_GetAttributeViReal64(vi, "", QUORDMM_ATTR_RANGE, &range) == VI_SUCCESS && range == 10.0 &&
                      QUORDmm_Read(vi, 1000, &reading) == VI_SUCCESS && ReadsItsCalibrationDate(vi);
    ViSession failed = VI_NULL;
    const bool refused = QUORDmm_InitWithOptions(Resource(), VI_FALSE, VI_FALSE, "Simulate=True,Cache=bad", &failed) ==
                         IVI_ERROR_BAD_OPTION_VALUE;
    return QUORDmm_close(vi) == VI_SUCCESS && used && refused;
}

pid_t ForkChild() {
    const pid_t child = fork();
    if (child == 0) _exit(UseASessionOfItsOwn() ? 0 : 1);
    return child;
}

// Waits for `children`, all within one bound; false, with a line that says which, when one failed.
bool AllEndWell(const char* mode, const std::vector<pid_t>& children, int batch) {
    const auto until = std::chrono::steady_clock::now() + kChildBound;
    bool allWell = true;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        const int status = WaitForChild(children[i], std::max(left, 0ms));
        if (status == 0) continue;
        std::printf("%s: child %zu of batch %d %s\n", mode, i, batch,
                    status < 0 ? "did not end within its bound" : "failed");
        allWell = false;
    }
    return allWell;
}

// Tells the test that runs the program that it goes on, and gives the next batch the whole bound.
void BatchEnded(const char* mode, int batch) {
    std::printf("%s: batch %d ended well\n", mode, batch);
    std::fflush(stdout);
    alarm(kBatchBoundSeconds);
}

// Threads that use sessions of their own (once, or until the forks are done on a warm library) while batches of
// children are forked.
bool ForkBesideCalls(const char* mode, bool cold) {
    if (!cold && !UseASessionOfItsOwn()) {
        std::printf("%s: the first session failed\n", mode);
        return false;
    }
    std::atomic<bool> stop{false};
    std::atomic<bool> threadsWell{true};
    std::latch start(kThreads + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            start.arrive_and_wait();
            do {
                if (!UseASessionOfItsOwn()) threadsWell = false;
            } while (!cold && !stop);
        });
    }
    start.arrive_and_wait();
    bool childrenWell = true;
    for (int batch = 0; batch < (cold ? 1 : kWarmBatches) && childrenWell; ++batch) {
        std::vector<pid_t> children;
        for (int i = 0; i < kBatch; ++i) children.push_back(ForkChild());
        childrenWell = AllEndWell(mode, children, batch);
        if (childrenWell) BatchEnded(mode, batch);
    }
    stop = true;
    for (std::thread& thread : threads) thread.join();
    if (!threadsWell) std::printf("%s: a call of the parent's threads failed\n", mode);
    return childrenWell && threadsWell;
}

// One fork while another thread's init makes the process's first conversion into local time (the calibration date
// of the session's DMM), held in the C library until the pipe that the time zone is read from is closed.
bool ForkBesideALocalTime(const char* mode, const std::string& folder) {
    const std::string zone = folder + "/zone";
    if (mkfifo(zone.c_str(), 0600) != 0 || setenv("TZ", (":" + zone).c_str(), 1) != 0) {
        std::printf("%s: no pipe for the time zone\n", mode);
        return false;
    }
    std::atomic<ViSession> vi{VI_NULL};
    std::thread converting([&] { vi = OpenSimulated(); });
    // The pipe opens for writing once a reader has it: the conversion is then inside the time-zone lock, and stays
    // there until the pipe is closed.
    int writer = -1;
    const auto until = std::chrono::steady_clock::now() + kChildBound;
    while ((writer = open(zone.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
    }
    if (writer < 0) {
        std::printf("%s: the init never read the time zone\n", mode);
        std::fflush(stdout);
        _exit(1);
    }
    std::atomic<bool> forking{false};
    std::thread closing([&] {
        while (!forking) std::this_thread::yield();
        std::this_thread::sleep_for(kConversionAfterFork);
        close(writer);
    });
    forking = true;
    const pid_t child = ForkChild();
    closing.join();
    // A child that did not wait keeps the pipe open, and the conversion goes on until that child is gone.
    const bool childWell = AllEndWell(mode, {child}, 0);
    converting.join();
    const bool read = vi != VI_NULL && ReadsItsCalibrationDate(vi);
    if (!read) std::printf("%s: the parent's init or calibration read failed\n", mode);
    return read && QUORDmm_close(vi) == VI_SUCCESS && childWell;
}

}  // namespace

int main(int argc, char** argv) {
    alarm(kBatchBoundSeconds);
    const std::string mode = argc >= 2 ? argv[1] : "";
    bool well = false;
    if (argc == 2 && (mode == "first-calls" || mode == "inside-init")) {
        well = ForkBesideCalls(argv[1], mode == "first-calls");
    } else if (argc == 3 && mode == "local-time") {
        well = ForkBesideALocalTime(argv[1], argv[2]);
    } else {
        std::fprintf(stderr, "usage: %s first-calls|inside-init|local-time <folder>\n", argv[0]);
        return 2;
    }
    if (!well) return 1;
    std::printf("%s: ok\n", mode.c_str());
    return 0;
}
