/*
 * Checks what a driver call does once its send has failed. The fixture swaps the DMM's command
 * wire for one that refuses every send and counts receives, and marks the state connected without
 * any initialization. Each table row then makes one call, which must return the send's status and
 * read exactly the stated number of replies.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "dmm_fixture.h"
#include "libquor/stack/stack_status.h"

namespace {

// A wire whose every send fails; it counts the receives that still follow.
int gReceives = 0;

int32_t FailingSend(StackContext*, int32_t, uint32_t, const char*, ArgumentList) {
    return kStackNotSent;
}
// Reports success and fills in no argument, so a call that let the receive's status replace the
// send's would return 0 and fail the test.
int32_t CountingReceive(StackContext*, int32_t*, uint32_t, const char*, ArgumentList) {
    ++gReceives;
    return 0;
}

constexpr CommandWire kFailingWire{FailingSend, CountingReceive};

struct DisciplineCase {
    const char* name;
    std::function<int32_t(ImpDmm&)> call;
    int receives;  // replies read after the failed send
};

// GoogleTest finds this by overload and prints the row's name instead of its raw bytes.
void PrintTo(const DisciplineCase& c, std::ostream* out) {
    *out << c.name;
}

int32_t day = 0;
int32_t month = 0;
int32_t year = 0;

// Twelve rows stop at the failed send; the scan status check and the configuration load still read
// one reply, yet must return the send's status.
const DisciplineCase kCases[] = {
    {"ReadDate", [](ImpDmm& d) { return d.Calibration->ReadDate(&day, &month, &year); }, 0},
    {"WriteDueDate", [](ImpDmm& d) { return d.Calibration->WriteDueDate(1, 2, 2030); }, 0},
    {"SaveData", [](ImpDmm& d) { return d.Calibration->SaveData(1); }, 0},
    {"ReadData",
     [](ImpDmm& d) {
         double data = 0.0;
         return d.Calibration->ReadData(1001, 1000, 1000, 1.0, &data);
     },
     0},
    {"WriteData", [](ImpDmm& d) { return d.Calibration->WriteData(1001, 1000, 1000, 1.0, 0.5); }, 0},
    {"GetBypassK2",
     [](ImpDmm& d) {
         bool value = false;
         return d.Calibration->get_LowFreqACCalBypassK2(&value);
     },
     0},
    {"PutBypassK2", [](ImpDmm& d) { return d.Calibration->put_LowFreqACCalBypassK2(true); }, 0},
    {"GetIsReferenceJunction",
     [](ImpDmm& d) {
         bool value = false;
         return static_cast<ImpDmmTemperature&>(*d.Temperature).get_IsReferenceJunction(&value);
     },
     0},
    {"PutIsReferenceJunction",
     [](ImpDmm& d) { return static_cast<ImpDmmTemperature&>(*d.Temperature).put_IsReferenceJunction(true); }, 0},
    {"ScanAbort", [](ImpDmm& d) { return d.GetScan().Abort(); }, 0},
    {"ScanStart", [](ImpDmm& d) { return d.GetScan().Start(-1); }, 0},
    {"ScanTrigger", [](ImpDmm& d) { return d.GetScan().put_InitTrigger(1005); }, 0},
    {"ScanCheckStatus", [](ImpDmm& d) { return d.GetScan().CheckStatus(); }, 1},
    {"ConfigurationLoad", [](ImpDmm& d) { return d.Configuration->Load("Bench"); }, 1},
};

class ReplyDisciplineTest : public ::testing::TestWithParam<DisciplineCase> {
protected:
    void SetUp() override {
        // The counter is global and outlives each fixture, so every case has to start it from
        // zero.
        gReceives = 0;
        dmm_.GetDmmState().wire = &kFailingWire;
        dmm_.GetDmmState().dmmSlot = 3;
        dmm_.GetDmmState().SetConnected(true);
        // With both flags zero, the failure comes back as the return value the test compares.
        dmm_.GetSession().GetErrorQueue().SetThrowFlags(0, 0);
    }
    void TearDown() override { gReceives = 0; }

    ImpDmm dmm_;
};

TEST_P(ReplyDisciplineTest, AFailedSendIsTheResult) {
    EXPECT_EQ(GetParam().call(dmm_), kStackNotSent);
    EXPECT_EQ(gReceives, GetParam().receives);
}

// The row names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Exchanges, ReplyDisciplineTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
