// A chassis on loopback whose DMM in slot 3 measures at a fixed pace, for running a program against. Asked which
// modules it holds, it names two modules of another kind in slots 1 and 2, the DMM in slot 3 and no more, so that a
// program may find the DMM as it would in a real chassis, without naming its slot:
//
//   quor_paced_module <milliseconds between readings> <program> [arguments...]
//
// runs the program with every argument "{resource}" replaced by the chassis' resource name, and ends with the
// program's exit status once it ends (1 when it did not exit by itself, 2 when nothing could run).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

#include "emulator/dmm_chassis.h"
#include "emulator/paced_measurement.h"
#include "emulator/program_run.h"
#include "libquor/session/module_type.h"
#include "libquor/session/system_commands.h"

namespace {

// The module type each slot reports, in slot order from the chassis itself (slot 0).
constexpr ModuleType kSlotTypes[] = {kModuleTypeInstrument, kModuleTypeSwitch, kModuleTypeSwitch, kModuleTypeDmm,
                                     kModuleTypeEndOfSlots};
static_assert(kSlotTypes[emulator::DmmChassis::kDmmSlot] == kModuleTypeDmm);

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <milliseconds between readings> <program> [arguments...]\n", argv[0]);
        return emulator::kProgramCannotRun;
    }
    try {
        const std::chrono::milliseconds interval(std::stoi(argv[1]));
        // Declared before the chassis, so that it outlives the chassis' thread, which runs its handlers.
        emulator::PacedMeasurement measurement(interval);
        emulator::DmmChassis chassis;
        chassis.keep_settings();
        for (uint8_t slot = 0; slot < std::size(kSlotTypes); ++slot) {
            chassis.answer(slot, kOpGetModuleType.opcode, {.values = {emulator::Value::int32(kSlotTypes[slot])}});
        }
        measurement.serve(chassis, emulator::DmmChassis::kDmmSlot);
        return emulator::RunAgainst(chassis.resource(), std::vector<std::string>(argv + 2, argv + argc));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "no emulated chassis: %s\n", error.what());
        return emulator::kProgramCannotRun;
    }
}
