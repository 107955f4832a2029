// Every mutex that a fork waits for is made while the library loads. One made at its first use would be made under
// the run-time's guard of a local static, which a child forked meanwhile finds held for good, and a fork already
// under way would not take it. A program of its own, so that its first calls are the process's first: a traced
// session with its local times and its calibration date, registration, and a home folder read from the user
// database make no such mutex.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "driver/module/exports.h"
#include "ivic/QUORDmm.h"
#include "ivic/traced_session.h"
#include "platform/com/hresult.h"
#include "platform/sync/fork_safe_mutex.h"
#include "platform/system_root/system_root.h"
#include "support/temp_folder.h"
#include "support/temp_system_root.h"

namespace {

// The system root from the user database's home folder: none of the variables that come before it is set.
void ReadTheHomeFolder() {
    std::vector<std::pair<const char*, std::string>> kept;
    for (const char* name : {kSystemRootVariable, "XDG_STATE_HOME", "HOME"}) {
        if (const char* value = getenv(name)) kept.emplace_back(name, value);
        unsetenv(name);
    }
    static_cast<void>(SystemRoot());
    for (const auto& [name, value] : kept) setenv(name, value.c_str(), 1);
}

TEST(MadeAtLoad, TheProcesssFirstCallsMakeNoMutexThatAForkWaitsFor) {
    const ForkSafeMutex* const madeAtLoad = ForkSafeMutexes::newest.load();
    const TempSystemRoot root;
    const TempFolder folder;
    ViSession vi = VI_NULL;
    ASSERT_EQ(InitTraced(folder / "session", &vi), VI_SUCCESS);
    ViInt32 date[3] = {0, 0, 0};
    EXPECT_EQ(QUORDmm_ReadDate(vi, &date[0], &date[1], &date[2]), VI_SUCCESS);
    EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
    EXPECT_EQ(DllRegisterServer(), S_OK);
    EXPECT_EQ(DllUnregisterServer(), S_OK);
    ReadTheHomeFolder();
    EXPECT_EQ(ForkSafeMutexes::newest.load(), madeAtLoad) << "a mutex that a fork waits for was made after the load";
}

}  // namespace
