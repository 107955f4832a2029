// Children of fork in a process that uses the driver, whose other threads fork too (as a process pool that forks its
// workers does): a child has only the forking thread, and whatever the others held at that moment must not hold it up.
//
// This compiler's sanitizer allocator takes no care of fork, so a child would wait for good for an allocator lock
// that a parent thread held at the fork. So no child here is forked beside a thread that may allocate: the parent's
// other threads fork themselves, or sleep (a module emulator that answered); forks beside other threads' calls and
// inits, the process's first ones included, run in a program built without that allocator (fork/fork_calls.cpp), a
// new process for each run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "driver/errors/error_slot_test.h"
#include "emulator/dmm_chassis.h"
#include "ivic/QUORDmm.h"
#include "ivic/resource_name.h"
#include "ivic/session_error.h"
#include "ivic/traced_session.h"
#include "support/child_exit.h"
#include "support/temp_folder.h"
#include "support/threads_asleep.h"
#include "support/wait_until.h"
#include "support/watchdog.h"

namespace {

constexpr const char* kResource = "TCPIP0::127.0.0.1::INSTR";
constexpr std::chrono::seconds kChildBound{20};
constexpr int kForkingThreads = 2;
// A fork that takes what another fork holds fails in the first rounds (in the second, as seen): forks released
// together overlap nearly always.
constexpr int kRounds = 10;

ViSession OpenSimulated() {
    ViSession vi = VI_NULL;
    EXPECT_EQ(QUORDmm_InitWithOptions(ResourceName(kResource), VI_FALSE, VI_FALSE, "Simulate=True", &vi), VI_SUCCESS);
    return vi;
}

// Calls on a session that hold its lock and reach its driver.
bool UseSession(ViSession vi) {
    ViReal64 range = 0.0;
    ViReal64 reading = 0.0;
    return QUORDmm_SetAttributeViReal64(vi, "", QUORDMM_ATTR_RANGE, 10.0) == VI_SUCCESS &&
           QUORDmm_GetAttributeViReal64(vi, "", QUORDMM_ATTR_RANGE, &range) == VI_SUCCESS && range == 10.0 &&
           QUORDmm_Read(vi, 1000, &reading) == VI_SUCCESS;
}

// What a child does: opens, uses and closes a session of its own, and fails an init; true when all answered.
bool UseSessionsOfItsOwn() {
    const ViSession vi = OpenSimulated();
    const bool used = UseSession(vi);
    ViSession failed = VI_NULL;
    const bool refused = QUORDmm_InitWithOptions(ResourceName(kResource), VI_FALSE, VI_FALSE, "Simulate=True,Cache=bad",
                                                 &failed) == IVI_ERROR_BAD_OPTION_VALUE;
    return QUORDmm_close(vi) == VI_SUCCESS && used && refused;
}

using ForkTest = ErrorSlotTest;

// Two threads fork at the same moment, round after round, in a process that has used the driver: each fork keeps
// what it took to itself, so the parent and every child open, use and close sessions of their own afterwards.
TEST_F(ForkTest, ThreadsThatForkAtOnceLeaveTheParentAndEveryChildTheirSessions) {
    const Watchdog watchdog;
    ASSERT_TRUE(UseSessionsOfItsOwn());
    std::barrier together(kForkingThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kForkingThreads; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                together.arrive_and_wait();
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) _exit(UseSessionsOfItsOwn() ? 0 : 1);
                EXPECT_EQ(WaitForChild(child, kChildBound), 0)
                    << "child of round " << round << " failed or did not end within " << kChildBound.count() << " s";
                watchdog.Progress();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(UseSessionsOfItsOwn());
}

// A child calls on a session its parent opened against a chassis, and closes it: both are refused as calls on a
// closed session are, and nothing goes out on the parent's connection, whose next calls the module answers in step.
TEST_F(ForkTest, AChildIsRefusedItsParentsSessionWhichKeepsWorking) {
    const Watchdog watchdog;
    emulator::DmmChassis chassis;
    chassis.keep_settings();
    const std::string options = std::string("Simulate=False,Cache=False,") + emulator::DmmChassis::kDriverSetup;
    ViSession vi = VI_NULL;
    ASSERT_EQ(
        QUORDmm_InitWithOptions(ResourceName(chassis.resource().c_str()), VI_FALSE, VI_FALSE, options.c_str(), &vi),
        VI_SUCCESS)
        << TakeSessionError(VI_NULL);
    chassis.clear_requests();
    // The emulator's thread, which has just answered, is back in its wait: the child writes the calls' error texts.
    ASSERT_TRUE(WaitUntil(OtherThreadsAsleep));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ViReal64 range = 0.0;
        const bool refused =
            QUORDmm_GetAttributeViReal64(vi, "", QUORDMM_ATTR_RANGE, &range) == IVI_ERROR_INVALID_SESSION_HANDLE &&
            QUORDmm_close(vi) == IVI_ERROR_INVALID_SESSION_HANDLE;
        _exit(refused ? 0 : 1);
    }
    EXPECT_EQ(WaitForChild(child, kChildBound), 0)
        << "the child's call or close on its parent's session was not refused";
    EXPECT_TRUE(chassis.requests().empty()) << "the child sent on its parent's connection";
    ViReal64 range = 0.0;
    EXPECT_EQ(QUORDmm_SetAttributeViReal64(vi, "", QUORDMM_ATTR_RANGE, 10.0), VI_SUCCESS) << TakeSessionError(vi);
    EXPECT_EQ(QUORDmm_GetAttributeViReal64(vi, "", QUORDMM_ATTR_RANGE, &range), VI_SUCCESS) << TakeSessionError(vi);
    EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS) << TakeSessionError(vi);
    for (const emulator::Request& request : chassis.requests()) EXPECT_TRUE(request.check_ok) << request.opcode;
}

// A child that lives on without a call of its own keeps no share of the trace file its parent writes: once the
// parent's session is closed, the next one traces to the same file while the child still lives.
TEST_F(ForkTest, ALivingChildLeavesItsParentTheTraceFile) {
    const Watchdog watchdog;
    const TempFolder folder;
    ViSession vi = VI_NULL;
    ASSERT_EQ(InitTraced(folder / "session", &vi), VI_SUCCESS);
    std::array<int, 2> lives{};
    ASSERT_EQ(pipe(lives.data()), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(lives[1]);
        char end = 0;
        _exit(read(lives[0], &end, 1) == 0 ? 0 : 1);  // until the parent closes its end
    }
    close(lives[0]);
    EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
    ViSession again = VI_NULL;
    EXPECT_EQ(InitTraced(folder / "session", &again), VI_SUCCESS) << TakeSessionError(VI_NULL);
    if (again != VI_NULL) {
        EXPECT_EQ(QUORDmm_close(again), VI_SUCCESS);
    }
    close(lives[1]);
    EXPECT_EQ(WaitForChild(child, kChildBound), 0);
}

struct ProgramRun {
    int status = -1;
    std::string output;
};

// The programs print a line as each of their steps begins or ends, and end themselves, saying which, should a step
// wait for good; a watchdog told of every line, with a longer bound than theirs, is the last resort.
constexpr std::chrono::seconds kProgramStepBound{90};

ProgramRun RunProgram(const char* program, const std::string& arguments, const Watchdog& watchdog) {
    ProgramRun run;
    FILE* pipe = popen((std::string(program) + " " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> chunk{};
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr) {
        run.output += chunk.data();
        watchdog.Progress();
    }
    run.status = pclose(pipe);
    return run;
}

// The program's own fork handlers call the driver, though registered before it loaded the library: they run while
// the forking thread holds what every fork waits for (fork/fork_handler_calls.cpp).
TEST_F(ForkTest, TheProgramsForkHandlersCallTheDriverThoughRegisteredBeforeItLoaded) {
    const Watchdog watchdog(kProgramStepBound);
    const TempFolder folder;
    const ProgramRun ran = RunProgram(QUOR_FORK_HANDLER_CALLS, folder.path().string(), watchdog);
    EXPECT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 0) << ran.output;
    EXPECT_NE(ran.output.find("handlers: ok\n"), std::string::npos) << ran.output;
}

// A mode of the fork program (fork/fork_calls.cpp), and how many runs of it: each run forks at other moments of its
// threads' calls.
struct ForkMoment {
    const char* mode;
    bool inFolder;  // the program is given the test's folder for its files
    int runs;
};

class ForkBesideCalls : public ForkTest, public testing::WithParamInterface<ForkMoment> {};

TEST_P(ForkBesideCalls, EveryChildUsesASessionOfItsOwn) {
    const Watchdog watchdog(kProgramStepBound);
    const ForkMoment& moment = GetParam();
    const std::string arguments = std::string(moment.mode) + (moment.inFolder ? " " + root_.path().string() : "");
    for (int run = 0; run < moment.runs; ++run) {
        const ProgramRun ran = RunProgram(QUOR_FORK_CALLS, arguments, watchdog);
        ASSERT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 0) << "run " << run << ": " << ran.output;
        ASSERT_NE(ran.output.find(std::string(moment.mode) + ": ok\n"), std::string::npos) << ran.output;
    }
}

// Forks while other threads make the process's first calls (a short moment: many runs), while they are inside init
// and calls on a warm library (one run, whose batches fork at many moments: a child that finds a lock its parent's
// init held fails within it), and while another thread turns a moment into a local date.
INSTANTIATE_TEST_SUITE_P(Moments, ForkBesideCalls,
                         testing::Values(ForkMoment{"first-calls", false, 10}, ForkMoment{"inside-init", false, 1},
                                         ForkMoment{"local-time", true, 1}),
                         [](const testing::TestParamInfo<ForkMoment>& info) {
                             std::string name = info.param.mode;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
