// A child of fork never holds the lock of its parent's trace file, whatever the moment of the fork: between the file's
// opening and its lock, or just before the parent's next session opens the file again; and the driver's own logs never
// end a trace's lock, nor write to a trace file. This program's own open stands in for the system's
// (support/open_stand_in.h), so that a test can fork right after a file is opened, before the driver locks it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "driver/errors/error_slot_test.h"
#include "ivic/QUORDmm.h"
#include "ivic/session_error.h"
#include "ivic/traced_session.h"
#include "support/child_exit.h"
#include "support/locked_for_another_process.h"
#include "support/open_descriptors.h"
#include "support/open_stand_in.h"
#include "support/read_by_another_process.h"
#include "support/temp_folder.h"
#include "support/watchdog.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kChildBound = 20s;

// Arms the next opening of a file whose path ends with a name: right after the system opens it, the opening thread
// forks a child, which lives until End.
class ChildAtOpen {
public:
    explicit ChildAtOpen(std::string name) : name_(std::move(name)) { armed.store(this); }
    ~ChildAtOpen() { static_cast<void>(End()); }
    ChildAtOpen(const ChildAtOpen&) = delete;
    ChildAtOpen& operator=(const ChildAtOpen&) = delete;

    [[nodiscard]] bool Forked() const { return child_ > 0; }
    // Ends the child: its exit status, -1 when there was none or it did not end well.
    int End() {
        armed.store(nullptr);
        if (child_ <= 0) return -1;
        close(lives_[1]);
        const int status = WaitForChild(child_, kChildBound);
        child_ = -1;
        return status;
    }

    // Called by open with each file it opened.
    static void Opened(std::string_view path) {
        ChildAtOpen* at = armed.load();
        if (at == nullptr || !path.ends_with(at->name_) || !armed.compare_exchange_strong(at, nullptr)) return;
        if (pipe(at->lives_.data()) != 0) return;
        at->child_ = fork();
        if (at->child_ == 0) {
            close(at->lives_[1]);
            char end = 0;
            _exit(read(at->lives_[0], &end, 1) == 0 ? 0 : 1);
        }
        close(at->lives_[0]);
    }

private:
    static inline std::atomic<ChildAtOpen*> armed{nullptr};

    std::string name_;
    std::array<int, 2> lives_{-1, -1};
    pid_t child_ = -1;
};

}  // namespace

void FileOpened(const char* path) {
    ChildAtOpen::Opened(path);
}

namespace {

using TraceLockTest = ErrorSlotTest;

// Re-opens a traced session on `name`: the status of the init, the session closed again.
ViStatus Reopen(const std::string& name) {
    ViSession vi = VI_NULL;
    const ViStatus status = InitTraced(name, &vi);
    if (status == VI_SUCCESS) {
        EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
    }
    return status;
}

// A child forked between the trace file's opening and its lock, which lives on: the parent's next session on the
// same name traces to the file once the first is closed.
TEST_F(TraceLockTest, AChildForkedBetweenTheOpenAndTheLockLeavesItsParentTheFile) {
    const Watchdog watchdog;
    const TempFolder folder;
    const std::string name = folder / "session";
    ChildAtOpen child("/session.xml");
    ViSession vi = VI_NULL;
    ASSERT_EQ(InitTraced(name, &vi), VI_SUCCESS) << TakeSessionError(VI_NULL);
    ASSERT_TRUE(child.Forked());
    EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
    EXPECT_EQ(Reopen(name), VI_SUCCESS) << TakeSessionError(VI_NULL);
    EXPECT_EQ(child.End(), 0);
}

// One thread opens and closes traced sessions on one name while another forks children that end at once, in
// batches that start together: no init is refused, whichever moment of a child's start it meets. A lock that a child
// shares for an instant after its fork refuses several inits of fifty.
TEST_F(TraceLockTest, ForksBesideReopeningsOfOneTraceNeverRefuseOne) {
    constexpr int kReopenings = 50;
    constexpr int kBatch = 8;
    const Watchdog watchdog;
    const TempFolder folder;
    const std::string name = folder / "session";
    std::atomic<bool> done{false};
    std::atomic<int> forks{0};
    std::thread forking([&] {
        while (!done) {
            std::array<pid_t, kBatch> children{};
            for (pid_t& child : children) {
                child = fork();
                if (child == 0) _exit(0);
            }
            for (const pid_t child : children) {
                ASSERT_GT(child, 0);
                EXPECT_EQ(WaitForChild(child, kChildBound), 0);
            }
            forks += kBatch;
            watchdog.Progress();
        }
    });
    int refused = 0;
    SessionError first;
    for (int reopening = 0; reopening < kReopenings; ++reopening) {
        if (Reopen(name) != VI_SUCCESS && refused++ == 0) first = TakeSessionError(VI_NULL);
        watchdog.Progress();
    }
    done = true;
    forking.join();
    EXPECT_EQ(refused, 0) << "of " << kReopenings << " inits beside " << forks << " forks, the first " << first;
}

// A descriptor number that the program takes over once a traced session is closed stays the program's in a later
// child: what the driver does for a fork leaves it alone.
TEST_F(TraceLockTest, ANumberTheProgramReusesAfterATraceIsClosedIsItsOwnInALaterChild) {
    const Watchdog watchdog;
    const TempFolder folder;
    ViSession vi = VI_NULL;
    ASSERT_EQ(InitTraced(folder / "session", &vi), VI_SUCCESS) << TakeSessionError(VI_NULL);
    const std::vector<int> traces = OpenDescriptorsOf(folder / "session.xml");
    ASSERT_EQ(traces.size(), 1u);
    const int number = traces.front();
    EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);

    const int mine = open((folder / "mine").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(mine, 0);
    ASSERT_EQ(dup2(mine, number), number);
    struct stat own {};
    ASSERT_EQ(fstat(number, &own), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct stat seen {};
        _exit(fstat(number, &seen) == 0 && seen.st_dev == own.st_dev && seen.st_ino == own.st_ino ? 0 : 1);
    }
    EXPECT_EQ(WaitForChild(child, kChildBound), 0) << "the child's descriptor " << number << " is no longer the file";
    close(number);
    if (mine != number) close(mine);
}

// Whether another process finds the file locked, and has its traced init on the file's name refused: a child looks.
// "locked, refused" as the holder's lock would have it.
std::string SeenByAnotherProcess(const std::string& name) {
    const pid_t child = fork();
    if (child == 0) {
        const bool locked = LockOfAnotherProcess((name + ".xml").c_str()) == 1;
        ViSession vi = VI_NULL;
        const ViStatus status = InitTraced(name, &vi);
        _exit((locked ? 1 : 0) | (status == VI_SUCCESS ? 0 : 2));
    }
    const int seen = WaitForChild(child, kChildBound);
    if (seen < 0) return "no answer";
    return std::string((seen & 1) != 0 ? "locked" : "free") + ((seen & 2) != 0 ? ", refused" : ", taken");
}

// Ways in which a session opens a log on a file: its DriverSetup, in either mode, the platform function, the self-test
// log. The status of the attempt; `log` is the session, VI_NULL when the init failed.
struct LogOpening {
    const char* name;
    ViStatus (*open)(const std::string& path, ViSession* log);
};

ViStatus InitWith(const std::string& driverSetup, ViSession* vi) {
    const std::string options = "Simulate=True,DriverSetup=" + driverSetup;
    return QUORDmm_InitWithOptions(ResourceName("TCPIP0::127.0.0.1::INSTR"), VI_FALSE, VI_FALSE, options.c_str(), vi);
}

const LogOpening kLogOpenings[] = {
    {"LogFile", [](const std::string& path, ViSession* vi) { return InitWith("LogFile=" + path, vi); }},
    {"LogFileAppended",
     [](const std::string& path, ViSession* vi) { return InitWith("LogFile=" + path + ",LogMode=a", vi); }},
    {"PlatformOpenLogFile",
     [](const std::string& path, ViSession* vi) {
         const ViStatus status = InitWith("Model=kz7700-dmm", vi);
         return status == VI_SUCCESS ? QUORDmm_PlatformOpenLogFile(*vi, path.c_str(), "w") : status;
     }},
    {"SelfTestLog", [](const std::string& path, ViSession* vi) { return InitWith("SelfTestLog=" + path, vi); }},
};

void PrintTo(const LogOpening& opening, std::ostream* out) {
    *out << opening.name;
}

// One file that the driver's sessions write to, as a trace or as a log.
class OneFileTest : public TraceLockTest {
protected:
    // What a session has written to the file once it made a call.
    std::string WrittenAfterACall(ViSession vi) const {
        ViReal64 range = 0;
        EXPECT_EQ(QUORDmm_GetAttributeViReal64(vi, "", QUORDMM_ATTR_RANGE, &range), VI_SUCCESS);
        return ReadByAnotherProcess(path_);
    }

    const Watchdog watchdog_;
    const TempFolder folder_;
    const std::string name_ = folder_ / "session";
    const std::string path_ = name_ + ".xml";
};

class LogBesideTraceTest : public OneFileTest, public testing::WithParamInterface<LogOpening> {};

// A log on the file a session traces to is refused and says why; the trace keeps what it wrote and its lock, as
// another process sees, whether or not the log's session is closed.
TEST_P(LogBesideTraceTest, ALogOnATracedFileIsRefusedAndLeavesTheTraceWhole) {
    ViSession traced = VI_NULL;
    ASSERT_EQ(InitTraced(name_, &traced), VI_SUCCESS) << TakeSessionError(VI_NULL);
    const std::string written = WrittenAfterACall(traced);

    ViSession logged = VI_NULL;
    const ViStatus status = GetParam().open(path_, &logged);
    const SessionError error = TakeSessionError(logged);
    if (logged != VI_NULL) {
        EXPECT_EQ(QUORDmm_close(logged), VI_SUCCESS);
    }
    EXPECT_EQ(error, (SessionError{IVI_ERROR_CANNOT_OPEN_FILE, "QUORDmm: Cannot open the log file '" + path_ +
                                                                   "': a driver session traces to it."}))
        << "status 0x" << std::hex << static_cast<uint32_t>(status);
    EXPECT_EQ(ReadByAnotherProcess(path_), written) << "the log emptied or wrote to the trace";
    EXPECT_EQ(SeenByAnotherProcess(name_), "locked, refused");
    EXPECT_EQ(QUORDmm_close(traced), VI_SUCCESS);
    EXPECT_EQ(SeenByAnotherProcess(name_), "free, taken");
}

INSTANTIATE_TEST_SUITE_P(Openings, LogBesideTraceTest, testing::ValuesIn(kLogOpenings),
                         [](const testing::TestParamInfo<LogOpening>& opening) { return opening.param.name; });

// A trace on the file a session logs to is refused, as one on a file another session traces to; once the log is
// closed, the trace takes the file, and its lock holds against another process.
TEST_F(OneFileTest, ATraceOnALogsFileIsRefusedUntilTheLogIsClosed) {
    ViSession logged = VI_NULL;
    ASSERT_EQ(InitWith("LogFile=" + path_, &logged), VI_SUCCESS) << TakeSessionError(VI_NULL);
    const std::string written = WrittenAfterACall(logged);

    ViSession traced = VI_NULL;
    EXPECT_EQ(InitTraced(name_, &traced), static_cast<ViStatus>(0x80000000));
    EXPECT_EQ(TakeSessionError(VI_NULL).text,
              "QUORDmm: Cannot open the trace file '" + path_ + "': another driver session writes to it.");
    EXPECT_EQ(ReadByAnotherProcess(path_), written) << "the refused trace emptied or wrote to the log";

    EXPECT_EQ(QUORDmm_close(logged), VI_SUCCESS);
    ASSERT_EQ(InitTraced(name_, &traced), VI_SUCCESS) << TakeSessionError(VI_NULL);
    EXPECT_EQ(SeenByAnotherProcess(name_), "locked, refused");
    EXPECT_EQ(QUORDmm_close(traced), VI_SUCCESS);
}

}  // namespace
