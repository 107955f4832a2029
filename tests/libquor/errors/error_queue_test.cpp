/*
 * Checks how a status code travels through the error queue: Report() turns it into a record with a
 * message, queues it, logs it and throws or returns it, and ErrorQuery() takes records out again,
 * oldest first. The queue compares a report with its current record to leave out repeats, so the
 * order of reports, queries and successes matters in these tests. The later tests connect an
 * emulated module, which is asked for its own errors when a success is reported or when the queue
 * is empty.
 */
#include "libquor/errors/error_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/module_emulator.h"
#include "emulator/system_commands.h"
#include "libquor/errors/library_codes.h"
#include "libquor/session/driver_session.h"
#include "libquor/session/system_commands.h"
#include "libquor/test_files.h"

namespace {

// Members are destroyed in reverse order, so the session and its log file are gone before the
// temporary folder. logPath is built from folder and must stay declared after it.
class ErrorQueueTest : public ::testing::Test {
protected:
    ErrorQueue& queue() { return session.GetErrorQueue(); }

    // Reports an error and returns what was thrown.
    QUORException ReportError(int32_t code) {
        try {
            queue().Report(code);
        } catch (const QUORException& thrown) {
            return thrown;
        }
        // A missing exception is recorded as a failure and an empty record with code 0 is
        // returned, so the caller's own checks still run.
        ADD_FAILURE() << "no exception for " << code;
        return {};
    }

    // Takes every queued record out.
    std::vector<QUORException> Drain() {
        std::vector<QUORException> records;
        for (;;) {
            QUORException record;
            EXPECT_EQ(queue().ErrorQuery(&record.code, &record.message), 0);
            if (record.code == 0) return records;
            records.push_back(record);
        }
    }

    std::string ReadLog() { return ReadFile(logPath); }

    TempFolder folder;
    std::string logPath = folder.File("a.log");
    DriverSession session;
};

// Covers both message forms: common codes give their plain text, while others are framed with the
// code in lower-case hex. An unknown code still gets a frame, around a placeholder text.
struct MessageCase {
    const char* name;
    uint32_t code;
    const char* message;
};

class ErrorMessageTest : public ErrorQueueTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(ErrorMessageTest, ReportThrowsTheCodeWithItsMessage) {
    const QUORException thrown = ReportError(status_code(GetParam().code));
    EXPECT_EQ(thrown.code, status_code(GetParam().code));
    EXPECT_EQ(thrown.message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorMessageTest,
    ::testing::Values(
        MessageCase{"ModuleCodeIsFramed", 0x80028006, "Driver error code 0x80028006 : Specified range is invalid."},
        MessageCase{"StackCodeInLowerCaseHex", 0xBAAD001A, "Driver error code 0xbaad001a : Network timeout."},
        MessageCase{"CommonCodeIsPlain", 0x8004701D, "A connection to the instrument has not been established."},
        MessageCase{"UnknownCode", 0x80001234, "Driver error code 0x80001234 : (undefined error)"},
        MessageCase{"LibraryCodeIsFramed", 0xFFFF4012, "Driver error code 0xffff4012 : Log file not open."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErrorQueueTest, AddErrorThenReportQueuesOnceWithInserts) {
    // AddError() already queues the record with its inserts. Reporting the same code then throws
    // that record and does not queue a second one.
    queue().AddError(status_code(0x80047058), "ImpInherent::get_Initialized", "val");
    const QUORException thrown = ReportError(status_code(0x80047058));
    EXPECT_EQ(thrown.message, "Null pointer passed for method ImpInherent::get_Initialized, parameter val.");
    EXPECT_EQ(thrown.inserts.values[0], "ImpInherent::get_Initialized");
    EXPECT_EQ(thrown.inserts.values[1], "val");
    const std::vector<QUORException> records = Drain();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, thrown.message);
}

TEST_F(ErrorQueueTest, ANewCodeNeverCarriesTheInsertsOfAnEarlierError) {
    queue().AddError(status_code(0x80047058), "ImpInherent::get_Initialized", "val");
    const QUORException thrown = ReportError(codes::kUnknownOptionValue);
    // The two spaces show where an empty insert was placed: the new code must not pick up the
    // method name left by the earlier error.
    EXPECT_EQ(thrown.message, "The  value in the option string is unknown.");
    EXPECT_EQ(thrown.inserts.values[0], "");
    queue().Clear();
    EXPECT_EQ(ReportError(codes::kUnknownOptionValue).inserts.values[1], "");
}

TEST_F(ErrorQueueTest, RepeatedErrorIsQueuedOnceButLoggedAndThrownEachTime) {
    ASSERT_EQ(session.GetLogFile().Open(logPath, "w"), 0);
    ReportError(codes::kCannotOpenFile);
    ReportError(codes::kCannotOpenFile);
    EXPECT_EQ(ReadLog(), "Error:  Cannot open file.\nError:  Cannot open file.\n");
    EXPECT_EQ(Drain().size(), 1u);
    // A success in between lets the same code be queued again.
    ReportError(codes::kCannotOpenFile);
    // Reporting success makes 0 the current record, so the next error no longer counts as a
    // repeat.
    EXPECT_EQ(queue().Report(0), 0);
    ReportError(codes::kCannotOpenFile);
    EXPECT_EQ(Drain().size(), 2u);
}

TEST_F(ErrorQueueTest, WarningIsQueuedAndLoggedWithoutThrowing) {
    ASSERT_EQ(session.GetLogFile().Open(logPath, "w"), 0);
    // The code is positive, which makes it a warning: under the default flags it is returned and
    // not thrown.
    EXPECT_EQ(queue().Report(status_code(0x7FFF4001)), status_code(0x7FFF4001));
    EXPECT_EQ(ReadLog(), "Warning:  Driver error code 0x7fff4001 : IO layer error on close.\n");
    const std::vector<QUORException> records = Drain();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].code, status_code(0x7FFF4001));
}

TEST_F(ErrorQueueTest, FullQueueEndsWithOverflowRecords) {
    constexpr int kReports = 600;
    // Every code differs from the one before, so none is left out as a repeat. The first 500 are
    // queued, an overflow record follows, and the other reports leave no record of their own.
    for (int i = 1; i <= kReports; ++i) ReportError(status_code(0x80000000u + static_cast<uint32_t>(i)));
    int32_t code = 0;
    std::string message;
    ASSERT_EQ(queue().ErrorQuery(&code, &message), 0);
    EXPECT_EQ(code, status_code(0x80000001));
    // With 500 records left, a new code is not queued: a second overflow record marks its loss.
    ReportError(status_code(0x80001000));
    const std::vector<QUORException> records = Drain();
    ASSERT_EQ(records.size(), ErrorQueue::kMaxRecords + 1);
    // One record was taken out, so index i now holds code 0x80000002 + i. Index 498 is therefore
    // the 500th code, with the two overflow records after it.
    EXPECT_EQ(records[ErrorQueue::kMaxRecords - 2].code, status_code(0x80000000u + ErrorQueue::kMaxRecords));
    for (size_t i : {ErrorQueue::kMaxRecords - 1, ErrorQueue::kMaxRecords}) {
        EXPECT_EQ(records[i].code, codes::kErrorQueueFull);
        EXPECT_EQ(records[i].message,
                  "Driver error queue reached maximum size. Some errors after this point may have gone unrecorded.");
    }
}

TEST_F(ErrorQueueTest, ErrorQueryOnAnEmptyQueueWithoutModulesGivesSuccess) {
    // Starting at -1 shows that the 0 below was written by the query.
    int32_t code = -1;
    std::string message;
    EXPECT_EQ(queue().ErrorQuery(&code, &message), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(message, "Success.");
    EXPECT_EQ(queue().ErrorQuery(nullptr, &message), codes::kNullPointer);
    EXPECT_EQ(queue().ErrorQuery(&code, nullptr), codes::kNullPointer);
}

TEST_F(ErrorQueueTest, TakingTheLastRecordResetsTheCurrentRecord) {
    ReportError(codes::kCannotOpenFile);
    EXPECT_EQ(Drain().size(), 1u);
    // The current record is Success again, so the same error is new.
    ReportError(codes::kCannotOpenFile);
    // Without that reset the second report would be dropped as a repeat and this drain would find
    // nothing.
    EXPECT_EQ(Drain().size(), 1u);
}

TEST_F(ErrorQueueTest, ThrowFlagsDecideWhatThrows) {
    queue().SetThrowFlags(0, 0);
    EXPECT_EQ(queue().Report(codes::kCannotOpenFile), codes::kCannotOpenFile);
    // The second flag alone is enough to make a positive code throw.
    queue().SetThrowFlags(0, 1);
    EXPECT_THROW(queue().Report(status_code(0x7FFF4001)), QUORException);
}

TEST_F(ErrorQueueTest, DriverPrefixFollowsTheModuleType) {
    EXPECT_EQ(queue().DriverPrefix(), "");
    // The prefix is read from the settings at each call, so a changed module type shows at once.
    session.GetSettings().moduleType = kModuleTypeDmm;
    EXPECT_EQ(queue().DriverPrefix(), "QUORDmm: ");
    session.GetSettings().moduleType = kModuleTypeSwitch;
    EXPECT_EQ(queue().DriverPrefix(), "QUORSwitch: ");
}

using emulator::ModuleEmulator;
using emulator::Reply;
using emulator::Value;

constexpr uint8_t kDmmChannel = 5;

Reply ErrorCount(int32_t status, int32_t count) {
    return {.status = status, .values = {Value::int32(count)}};
}
// The reply's status and the module's error code are separate: the first tells whether the query
// itself worked, the second is what the module had stored.
Reply ModuleError(int32_t status, int32_t code) {
    return {.status = status, .values = {Value::int32(0), Value::int32(code)}};
}

// A DMM in slot 5 of a chassis, connected, with the status query on.
class ModuleErrorTest : public ErrorQueueTest {
protected:
    void SetUp() override {
        session.GetSettings().moduleType = kModuleTypeDmm;
        // With this setting Report(0) asks the module for its error count before it returns
        // success.
        session.GetSettings().queryInstrStatus = true;
        ASSERT_EQ(session.GetConnectionManager().Connect({SlotRecord(emu.host(), kModuleTypeDmm, kDmmChannel)},
                                                         ConnectionManager::kSkipTypeCheck, 1),
                  0);
        ASSERT_EQ(session.GetLogFile().Open(logPath, "w"), 0);
    }

    ModuleEmulator emu{emulator::kSystemCommandRows};
};

TEST_F(ModuleErrorTest, SuccessWithModuleErrorsThrowsInstrumentErrorAndQueuesNothing) {
    emu.answer(kDmmChannel, kOpGetErrorCount.opcode, ErrorCount(0, 2));
    const QUORException thrown = ReportError(0);
    EXPECT_EQ(thrown.code, codes::kInstrumentError);
    EXPECT_EQ(thrown.message, "Instrument error detected.  Use ErrorQuery() to determine the error(s).");
    EXPECT_EQ(ReadLog(), "");
    // Only the DMM slot was asked, not the chassis.
    ASSERT_EQ(emu.requests().size(), 1u);
    EXPECT_EQ(emu.requests()[0].channel, kDmmChannel);
    EXPECT_EQ(emu.requests()[0].opcode, kOpGetErrorCount.opcode);

    queue().SetThrowFlags(0, 0);
    EXPECT_EQ(queue().Report(0), codes::kInstrumentError);
    // The queue is empty, so Drain() will ask the module and needs this reply to stop.
    emu.answer(kDmmChannel, kOpErrorQuery.opcode, ModuleError(0, 0));
    EXPECT_TRUE(Drain().empty());
}

TEST_F(ModuleErrorTest, StatusQueryFailureIsReturnedOnly) {
    // The query itself failed, so the count of 9 is ignored. The -5 is returned without being
    // thrown, logged or queued, even though it is negative.
    emu.answer(kDmmChannel, kOpGetErrorCount.opcode, ErrorCount(-5, 9));
    EXPECT_EQ(queue().Report(0), -5);
    emu.answer(kDmmChannel, kOpGetErrorCount.opcode, ErrorCount(0, 0));
    EXPECT_EQ(queue().Report(0), 0);
    EXPECT_EQ(ReadLog(), "");
    emu.answer(kDmmChannel, kOpErrorQuery.opcode, ModuleError(0, 0));
    EXPECT_TRUE(Drain().empty());
}

TEST_F(ModuleErrorTest, ErrorQueryAsksTheModuleWhenTheQueueIsEmpty) {
    emu.answer(kDmmChannel, kOpErrorQuery.opcode, ModuleError(0, status_code(0x80028006)));
    int32_t code = 0;
    std::string message;
    ASSERT_EQ(queue().ErrorQuery(&code, &message), 0);
    EXPECT_EQ(code, status_code(0x80028006));
    // ErrorQuery() gives the bare text here, where Report() would frame the same code.
    EXPECT_EQ(message, "Specified range is invalid.");
    ASSERT_EQ(emu.requests().size(), 1u);
    EXPECT_THAT(emu.requests()[0].fields, ::testing::ElementsAre(Value::byte(0xFF)));

    // The failed reply also carries a code, which must not reach the caller: both outputs are
    // reset to success, replacing the values from the query above.
    emu.answer(kDmmChannel, kOpErrorQuery.opcode, ModuleError(-5, status_code(0x80028006)));
    EXPECT_EQ(queue().ErrorQuery(&code, &message), -5);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(message, "Success.");
}

TEST_F(ModuleErrorTest, SimulatedModulesHoldNoErrors) {
    ASSERT_EQ(session.SetSimulate(true), 0);
    EXPECT_EQ(queue().Report(0), 0);
    int32_t code = -1;
    std::string message;
    EXPECT_EQ(queue().ErrorQuery(&code, &message), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(message, "Success.");
    // Simulation is checked before any traffic, so neither call sends a request to the connected
    // module.
    EXPECT_TRUE(emu.requests().empty());
}

}  // namespace
