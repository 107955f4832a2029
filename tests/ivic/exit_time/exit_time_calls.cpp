// A program that calls the C functions from the last moments of a thread or of the process, as programs do that
// close their sessions in clean-up code: an atexit handler registered after the first call or before it, or before
// the library is loaded at all (then given back with dlclose before main returns), a static object's destructor, a
// key destructor of a worker thread, a worker's thread_local object. The clean-up reads and sets an attribute, closes
// the session (twice), fails an init and reads its reason under VI_NULL, then opens, reads and closes a new session.
// It prints "<mode>: ok" once every call answered as it does at any other time; a wrong answer ends the program with
// 1 at once, and the sanitizers end it for a use of freed memory.
//
// The library is loaded with dlopen, as programs that load drivers do, and never linked: a linked library is loaded,
// and has built what it builds at load, before anything of the program's own, which would leave the handler that
// comes first untried.
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "ivic/loaded_driver.h"

namespace {

using loaded_driver::Expect;
using loaded_driver::gDmm;
using loaded_driver::gMode;
using loaded_driver::Load;
using loaded_driver::OpenSimulated;
using loaded_driver::Resource;

constexpr const char* kBadOption = "QUORDmm: The 'bad' value in the option string is unknown.";

ViSession gSession = VI_NULL;

void CallsFromCleanUp() {
    ViReal64 range = 0.0;
    ViStatus status = gDmm.SetAttributeViReal64(gSession, "", QUORDMM_ATTR_RANGE, 10.0);
    Expect(status == VI_SUCCESS, "a set", status);
    status = gDmm.GetAttributeViReal64(gSession, "", QUORDMM_ATTR_RANGE, &range);
    Expect(status == VI_SUCCESS && range == 10.0, "a get", status);
    status = gDmm.close(gSession);
    Expect(status == VI_SUCCESS, "the close", status);
    status = gDmm.close(gSession);
    Expect(status == IVI_ERROR_INVALID_SESSION_HANDLE, "a second close", status);

    ViSession failed = 1;
    status = gDmm.InitWithOptions(Resource(), VI_FALSE, VI_FALSE, "Simulate=True,Cache=bad", &failed);
    Expect(status == IVI_ERROR_BAD_OPTION_VALUE && failed == VI_NULL, "a failed init", status);
    ViStatus code = VI_SUCCESS;
    ViChar text[256] = "";
    status = gDmm.GetError(VI_NULL, &code, sizeof text, text);
    Expect(status == VI_SUCCESS && code == IVI_ERROR_BAD_OPTION_VALUE && std::strcmp(text, kBadOption) == 0,
           "the reason of the failed init", status);

    const ViSession vi = OpenSimulated();
    ViReal64 reading = 0.0;
    status = gDmm.Read(vi, 1000, &reading);
    Expect(status == VI_SUCCESS, "a reading", status);
    status = gDmm.close(vi);
    Expect(status == VI_SUCCESS, "the close of a new session", status);
    std::printf("%s: ok\n", gMode);
    std::fflush(stdout);
}

// Made before main, so destroyed after everything the library made at its first call.
struct ClosesAtExit {
    bool armed = false;
    ~ClosesAtExit() {
        if (armed) CallsFromCleanUp();
    }
} gClosesAtExit;

void CleanUpAtExit() {
    CallsFromCleanUp();
}

void CleanUpForKey(void*) {
    CallsFromCleanUp();
}

// A worker whose end calls the clean-up through what `arm` sets up first, before it opens the session and uses it.
template <typename Arm>
void OnWorker(Arm arm) {
    std::thread([arm] {
        arm();
        gSession = OpenSimulated();
        ViReal64 range = 0.0;
        const ViStatus status = gDmm.GetAttributeViReal64(gSession, "", QUORDMM_ATTR_RANGE, &range);
        Expect(status == VI_SUCCESS, "a get on the worker", status);
    }).join();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s atexit|atexit-first|atexit-dlopen|static|key|thread-local\n", argv[0]);
        return 2;
    }
    gMode = argv[1];
    const std::string mode = gMode;
    if (mode == "atexit-dlopen") {
        std::atexit(&CleanUpAtExit);
        void* library = Load();
        gSession = OpenSimulated();
        dlclose(library);
        return 0;
    }
    Load();
    if (mode == "atexit-first") {
        std::atexit(&CleanUpAtExit);
        gSession = OpenSimulated();
    } else if (mode == "atexit") {
        gSession = OpenSimulated();
        std::atexit(&CleanUpAtExit);
    } else if (mode == "static") {
        gSession = OpenSimulated();
        gClosesAtExit.armed = true;
    } else if (mode == "key") {
        pthread_key_t key{};
        Expect(pthread_key_create(&key, &CleanUpForKey) == 0, "pthread_key_create", 0);
        OnWorker([key] { pthread_setspecific(key, &gSession); });
    } else if (mode == "thread-local") {
        OnWorker([] {
            thread_local ClosesAtExit closes;
            closes.armed = true;
        });
    } else {
        std::fprintf(stderr, "unknown mode %s\n", gMode);
        return 2;
    }
    return 0;
}
