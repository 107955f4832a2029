// Two copies of the driver's library in one process, as a program that hosts plug-ins which each ship the driver
// has them: the library and a copy of its file at another path, both loaded with dlopen. Their trace files and their
// registrations are kept apart as those of one copy are. This program's rename stands in for the system's, so that a
// test holds one copy's registration in the middle of its write.
#include <QUORDmm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "support/child_exit.h"
#include "support/locked_for_another_process.h"
#include "support/read_by_another_process.h"
#include "support/temp_folder.h"
#include "support/temp_system_root.h"
#include "support/wait_until.h"
#include "support/watchdog.h"

namespace {

// A thread whose next rename waits until gRenameMayGo; the number of renames of every other thread.
std::atomic<pid_t> gRenameHeld{0};
std::atomic<bool> gRenameWaits{false};
std::atomic<bool> gRenameMayGo{false};
std::atomic<int> gOtherRenames{0};

}  // namespace

extern "C" __attribute__((visibility("default"))) int rename(const char* from, const char* to) noexcept {
    if (gRenameHeld.load() == gettid()) {
        gRenameHeld = 0;
        gRenameWaits = true;
        static_cast<void>(WaitUntil([] { return gRenameMayGo.load(); }));
    } else {
        ++gOtherRenames;
    }
    return static_cast<int>(syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

namespace {

using namespace std::chrono_literals;

constexpr auto kBound = 20s;
constexpr auto kSharingViolation = static_cast<ViStatus>(0x80000000);

using RegisterServer = int32_t (*)();

// One loaded copy of the library and the functions the tests call.
class Copy {
public:
    explicit Copy(const std::string& file) : library_(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (library_ == nullptr) {
            ADD_FAILURE() << dlerror();
            return;
        }
        Find(init, "QUORDmm_InitWithOptions");
        Find(close, "QUORDmm_close");
        Find(getError, "QUORDmm_GetError");
        Find(getReal, "QUORDmm_GetAttributeViReal64");
        Find(registerServer, "DllRegisterServer");
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    bool Loaded() const { return registerServer != nullptr; }

    // A simulated session traced to `name` (".xml" added).
    ViStatus InitTraced(const std::string& name, ViSession* vi) const {
        const std::string options = "Simulate=True,DriverSetup=Trace=True,TraceName=" + name;
        return init(const_cast<ViRsrc>("TCPIP0::127.0.0.1::INSTR"), VI_FALSE, VI_FALSE, options.c_str(), vi);
    }
    // The text of the calling thread's last failure.
    std::string ThreadError() const {
        ViStatus code = VI_SUCCESS;
        std::string text(1024, '\0');
        static_cast<void>(getError(VI_NULL, &code, static_cast<ViInt32>(text.size()), text.data()));
        return text.c_str();
    }

    decltype(&QUORDmm_InitWithOptions) init = nullptr;
    decltype(&QUORDmm_close) close = nullptr;
    decltype(&QUORDmm_GetError) getError = nullptr;
    decltype(&QUORDmm_GetAttributeViReal64) getReal = nullptr;
    RegisterServer registerServer = nullptr;

private:
    template <typename Function>
    void Find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(dlsym(library_, name));
        if (function == nullptr) ADD_FAILURE() << name << " not found";
    }

    void* library_;  // never given back: a loaded copy stays loaded
};

class TwoCopiesTest : public testing::Test {
protected:
    TwoCopiesTest() { std::filesystem::copy_file(QUOR_LIBRARY, copyFile_); }

    TempSystemRoot root_;
    TempFolder folder_;
    const std::string copyFile_ = folder_ / "libQUORDmm-copy.so";
};

// One copy traces to a name: the other's traced init on it is refused as another session of the process would be,
// and leaves the file whole and locked against other processes until the first copy closes its session.
TEST_F(TwoCopiesTest, TheSecondCopysTraceOnTheFirstCopysFileIsRefused) {
    const Copy first(QUOR_LIBRARY);
    const Copy second(copyFile_);
    ASSERT_TRUE(first.Loaded() && second.Loaded());
    const std::string name = folder_ / "session";
    const std::string path = name + ".xml";
    ViSession traced = VI_NULL;
    ASSERT_EQ(first.InitTraced(name, &traced), VI_SUCCESS) << first.ThreadError();
    ViReal64 range = 0;
    EXPECT_EQ(first.getReal(traced, "", QUORDMM_ATTR_RANGE, &range), VI_SUCCESS);
    const std::string written = ReadByAnotherProcess(path);

    ViSession refused = VI_NULL;
    const ViStatus status = second.InitTraced(name, &refused);
    if (status == VI_SUCCESS) {
        EXPECT_EQ(second.close(refused), VI_SUCCESS);
    }
    EXPECT_EQ(status, kSharingViolation);
    EXPECT_EQ(second.ThreadError(),
              "QUORDmm: Cannot open the trace file '" + path + "': another driver session writes to it.");
    EXPECT_EQ(ReadByAnotherProcess(path), written) << "the second copy emptied or wrote to the trace";
    EXPECT_EQ(LockedForAnotherProcess(path.c_str()), 1) << "the second copy ended the first copy's lock";

    EXPECT_EQ(first.getReal(traced, "", QUORDMM_ATTR_RANGE, &range), VI_SUCCESS);
    EXPECT_EQ(first.close(traced), VI_SUCCESS);
    EXPECT_EQ(LockedForAnotherProcess(path.c_str()), 0);
    ASSERT_EQ(second.InitTraced(name, &traced), VI_SUCCESS) << second.ThreadError();
    EXPECT_EQ(second.close(traced), VI_SUCCESS);
}

// The copies register at once: the first copy's registration is held in the middle of a write; the second copy's
// waits for it rather than writing the hive meanwhile, and both succeed once the first goes on.
TEST_F(TwoCopiesTest, RegistrationsOfTheTwoCopiesWaitForEachOther) {
    const Copy first(QUOR_LIBRARY);
    const Copy second(copyFile_);
    ASSERT_TRUE(first.Loaded() && second.Loaded());
    const Watchdog watchdog;
    auto firstRegisters = std::async(std::launch::async, [&] {
        gRenameHeld = gettid();
        return first.registerServer();
    });
    ASSERT_TRUE(WaitUntil([] { return gRenameWaits.load(); }));
    std::atomic<pid_t> secondThread{0};
    std::atomic<bool> secondDone{false};
    auto secondRegisters = std::async(std::launch::async, [&] {
        secondThread = gettid();
        const int32_t hr = second.registerServer();
        secondDone = true;
        return hr;
    });
    // The second copy waits for a lock, or writes the hive (renaming its new file into place), or is done.
    const auto waitsForALock = [&] {
        std::ifstream call("/proc/self/task/" + std::to_string(secondThread.load()) + "/syscall");
        long number = -1;
        return secondThread != 0 && call >> number && (number == SYS_fcntl || number == SYS_futex);
    };
    EXPECT_TRUE(WaitUntil([&] { return waitsForALock() || gOtherRenames > 0 || secondDone; }));
    EXPECT_EQ(gOtherRenames, 0) << "the second copy wrote the hive while the first was writing it";
    gRenameMayGo = true;
    EXPECT_EQ(firstRegisters.get(), 0);
    EXPECT_EQ(secondRegisters.get(), 0);
}

}  // namespace
