// A chassis on loopback whose DMM in slot 3 measures at a fixed pace, for running a program against. Asked which
// modules it holds, it names two modules of another kind in slots 1 and 2, the DMM in slot 3 and no more, so that a
// program may find the DMM as it would in a real chassis, without naming its slot:
//
//   quor_paced_module [--interrupt] <milliseconds between readings> <program> [arguments...]
//
// runs the program with every argument "{resource}" replaced by the chassis' resource name, and ends with the
// program's exit status once it ends (1 when it did not exit by itself, 2 when nothing could run). With --interrupt
// the DMM, asked to start its first acquisition, first sends the program SIGINT, as Ctrl-C does, and only then
// answers: the program is interrupted inside a call, while the module is still silent.
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <future>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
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

constexpr std::string_view kInterruptOption = "--interrupt";
// The program runs long before it can ask for an acquisition; this only bounds a broken run.
constexpr std::chrono::seconds kProgramStartLimit{30};

}  // namespace

int main(int argc, char** argv) {
    const bool interrupt = argc > 1 && argv[1] == kInterruptOption;
    const int first = interrupt ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: %s [%s] <milliseconds between readings> <program> [arguments...]\n", argv[0],
                     kInterruptOption.data());
        return emulator::kProgramCannotRun;
    }
    try {
        const std::chrono::milliseconds interval(std::stoi(argv[first]));
        std::promise<pid_t> started;
        const std::shared_future<pid_t> program = started.get_future().share();
        std::once_flag interrupted;
        // Declared before the chassis, so that it outlives the chassis' thread, which runs its handlers.
        emulator::PacedMeasurement measurement(interval);
        if (interrupt) {
            measurement.before_initiate([&program, &interrupted] {
                std::call_once(interrupted, [&program] {
                    if (program.wait_for(kProgramStartLimit) == std::future_status::ready)
                        ::kill(program.get(), SIGINT);
                });
            });
        }
        emulator::DmmChassis chassis;
        chassis.keep_settings();
        for (uint8_t slot = 0; slot < std::size(kSlotTypes); ++slot) {
            chassis.answer(slot, kOpGetModuleType.opcode, {.values = {emulator::Value::int32(kSlotTypes[slot])}});
        }
        measurement.serve(chassis, emulator::DmmChassis::kDmmSlot);
        return emulator::RunAgainst(chassis.resource(), std::vector<std::string>(argv + first + 1, argv + argc),
                                    [&started](pid_t child) { started.set_value(child); });
    } catch (const std::exception& error) {
        std::fprintf(stderr, "no emulated chassis: %s\n", error.what());
        return emulator::kProgramCannotRun;
    }
}
