// An emulated chassis whose DMM (slot 3) measures like a module fresh from its power-up and stops answering at a
// chosen request, for timing whole runs of a program against it with the driver's real time limits:
//
//   quor_silent_chassis <where> <program> [arguments...]
//
// <where>: never, slot-open, read-back (the first setting read back), initiate, fetch (the first FIFO fetch),
// close (the scan-list clear that begins the close), lost-getter (only the reply to the first state query is
// lost), or wrong-channel (the slot-open reply comes on the chassis' channel 0, everything else as it should).
// It runs the program with every argument "{resource}" replaced by the chassis' resource name and ends with the
// program's exit status.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "emulator/dmm_chassis.h"
#include "emulator/program_run.h"
#include "emulator/reading_fifo.h"
#include "libquor/libdmm/imp_dmm_platform.h"

namespace {

constexpr uint8_t kSlot = emulator::DmmChassis::kDmmSlot;
constexpr int32_t kWaitingReadings = 100;

const std::map<std::string, uint32_t> kSilences = {
    {"slot-open", kOpSlotOpen.opcode},   {"read-back", SettingRow(DmmSetting::kFunction).get},
    {"initiate", kOpDmmInitiate.opcode}, {"fetch", kOpDmmFetchReadings.opcode},
    {"close", kOpScanClear.opcode},
};

}  // namespace

int main(int argc, char** argv) {
    const std::string where = argc > 1 ? argv[1] : "";
    const auto silence = kSilences.find(where);
    if (argc < 3 ||
        (silence == kSilences.end() && where != "never" && where != "lost-getter" && where != "wrong-channel")) {
        std::fprintf(stderr,
                     "usage: %s never|slot-open|read-back|initiate|fetch|close|lost-getter|wrong-channel "
                     "<program> [arguments...]\n",
                     argv[0]);
        return emulator::kProgramCannotRun;
    }
    emulator::DmmChassis chassis;
    chassis.keep_settings();
    emulator::ReadingFifo fifo;
    fifo.serve(chassis, kSlot);
    fifo.push(std::vector<double>(kWaitingReadings, 1.25));
    chassis.answer(kSlot, kOpDmmInitiate.opcode, {});
    chassis.answer(kSlot, kOpScanClear.opcode, {});
    const uint32_t state = SettingRow(DmmSetting::kState).get;
    chassis.answer(kSlot, state, {.values = {emulator::Value::int32(ImpDmmPlatform::kStateIdle)}});
    if (where == "lost-getter") chassis.answer_once(kSlot, state, {.fault = {.silent = true}});
    if (where == "wrong-channel") chassis.answer(kSlot, kOpSlotOpen.opcode, {.fault = {.channel = 0}});
    if (silence != kSilences.end()) chassis.stop_answering_at(kSlot, silence->second);

    return emulator::RunAgainst(chassis.resource(), std::vector<std::string>(argv + 2, argv + argc));
}
