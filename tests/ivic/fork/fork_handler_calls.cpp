// A program whose own fork handlers call the driver, registered before it loads the library, as a program does that
// sets up its handlers first and loads drivers later: its prepare handler then runs after the driver's, and its
// parent and child handlers before the driver's, while the forking thread holds what every fork waits for. Each
// handler opens, reads from and closes a session of its own; the child handler is also refused the session that the
// parent opened before the fork, and leaves open a traced session, whose trace file stays the child's: a second
// session on it is refused once the fork is done. The program prints "handlers: ok" when the parent and the child
// saw every answer they expected; otherwise it ends with 1 and a line that says which. It prints a line as each step
// begins, and an alarm ends it should a step wait for good. Its argument is a folder for the child's trace file.
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "ivic/loaded_driver.h"
#include "support/child_exit.h"

namespace {

using loaded_driver::Expect;
using loaded_driver::gDmm;
using loaded_driver::gMode;
using loaded_driver::Open;
using loaded_driver::OpenSimulated;
using loaded_driver::Resource;

constexpr unsigned kStepBoundSeconds = 30;
constexpr std::chrono::seconds kChildBound{20};

ViSession gParentSession = VI_NULL;
std::string gTraceOptions;
ViSession gTraced = VI_NULL;

// Names the step that begins, for a failure's line and for the test that runs the program, which takes it for
// progress, and gives the step the whole bound.
void Step(const char* where) {
    gMode = where;
    std::printf("%s\n", where);
    std::fflush(stdout);
    alarm(kStepBoundSeconds);
}

void UseASessionOfItsOwn(const char* where) {
    Step(where);
    const ViSession vi = OpenSimulated();
    ViReal64 reading = 0.0;
    const ViStatus status = gDmm.Read(vi, 1000, &reading);
    Expect(status == VI_SUCCESS, "a reading", status);
    Expect(gDmm.close(vi) == VI_SUCCESS, "a close", VI_SUCCESS);
}

void Prepare() {
    UseASessionOfItsOwn("prepare handler");
}

void Parent() {
    UseASessionOfItsOwn("parent handler");
}

void Child() {
    UseASessionOfItsOwn("child handler");
    ViReal64 range = 0.0;
    const ViStatus status = gDmm.GetAttributeViReal64(gParentSession, "", QUORDMM_ATTR_RANGE, &range);
    Expect(status == IVI_ERROR_INVALID_SESSION_HANDLE, "a get on the parent's session", status);
    gTraced = Open(gTraceOptions.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    Step("start");
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    gTraceOptions = std::string("Simulate=True,DriverSetup=Trace=True,TraceName=") + argv[1] + "/child";
    pthread_atfork(&Prepare, &Parent, &Child);
    loaded_driver::Load();
    gParentSession = OpenSimulated();
    const pid_t child = fork();
    if (child == 0) {
        Step("child");
        ViSession second = VI_NULL;
        const ViStatus status = gDmm.InitWithOptions(Resource(), VI_FALSE, VI_FALSE, gTraceOptions.c_str(), &second);
        Expect(status < 0, "a second session on the child's trace file", status);
        Expect(gDmm.close(gTraced) == VI_SUCCESS, "the close of the traced session", VI_SUCCESS);
        _exit(0);
    }
    Step("parent");
    Expect(child > 0, "fork", VI_SUCCESS);
    Expect(WaitForChild(child, kChildBound) == 0, "the child", VI_SUCCESS);
    Expect(gDmm.close(gParentSession) == VI_SUCCESS, "the close of the parent's session", VI_SUCCESS);
    std::printf("handlers: ok\n");
    return 0;
}
