// Calls from the last moments of a thread or of the process (tests/ivic/exit_time/exit_time_calls.cpp), each way of
// getting there in a process of its own: it must end well and say that every call answered.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "support/watchdog.h"

namespace {

struct ProgramRun {
    int status = -1;
    std::string output;
};

ProgramRun RunProgram(const std::string& mode) {
    ProgramRun run;
    const std::string command = std::string(QUOR_EXIT_TIME_CALLS) + " " + mode + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> chunk{};
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr) run.output += chunk.data();
    run.status = pclose(pipe);
    return run;
}

class ExitTimeCalls : public testing::TestWithParam<const char*> {};

TEST_P(ExitTimeCalls, EveryCallAnswersAsAtAnyOtherTime) {
    const Watchdog watchdog;
    const ProgramRun run = RunProgram(GetParam());
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    EXPECT_NE(run.output.find(std::string(GetParam()) + ": ok\n"), std::string::npos) << run.output;
}

// An atexit handler registered after the first call, one registered before it (while the library has built only
// what it builds at load), and one registered before the library is loaded, which is given back with dlclose before
// main returns; a static object's destructor; a worker's key destructor and its thread_local object's destructor.
INSTANTIATE_TEST_SUITE_P(CleanUp, ExitTimeCalls,
                         testing::Values("atexit", "atexit-first", "atexit-dlopen", "static", "key", "thread-local"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
