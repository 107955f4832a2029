// A chassis on loopback whose DMM in slot 3 measures at a fixed pace, for running a program against. Asked which
// modules it holds, it names two modules of another kind in slots 1 and 2, the DMM in slot 3 and no more, so that a
// program may find the DMM as it would in a real chassis, without naming its slot:
//
//   quor_paced_module [--interrupt=open|initiate|close] <milliseconds between readings> <program> [arguments...]
//
// runs the program with every argument "{resource}" replaced by the chassis' resource name, and ends with the
// program's exit status once it ends (1 when it did not exit by itself, 2 when nothing could run), or with 3 when the
// program left the DMM's slot open: a program that opened it must clear its scan list and close it again, whatever
// ended the program. With --interrupt the DMM, asked to open its slot (inside the program's init), to start its first
// acquisition or to close its slot, first sends the program SIGINT, as Ctrl-C does, and only then answers: the
// program is interrupted inside that call, while the module is still silent.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/dmm_chassis.h"
#include "emulator/paced_measurement.h"
#include "emulator/program_run.h"
#include "libquor/libdmm/dmm_commands.h"
#include "libquor/session/module_type.h"
#include "libquor/session/system_commands.h"

namespace {

// The module type each slot reports, in slot order from the chassis itself (slot 0).
constexpr ModuleType kSlotTypes[] = {kModuleTypeInstrument, kModuleTypeSwitch, kModuleTypeSwitch, kModuleTypeDmm,
                                     kModuleTypeEndOfSlots};
constexpr uint8_t kDmmSlot = emulator::DmmChassis::kDmmSlot;
static_assert(kSlotTypes[kDmmSlot] == kModuleTypeDmm);

constexpr std::string_view kInterruptOption = "--interrupt=";
// The requests of the DMM's slot that --interrupt can name.
const std::map<std::string_view, uint32_t> kInterruptPlaces = {
    {"open", ::kOpSlotOpen.opcode}, {"initiate", ::kOpDmmInitiate.opcode}, {"close", ::kOpSlotClose.opcode}};
// The program runs long before it can send a request; this only bounds a broken run.
constexpr std::chrono::seconds kProgramStartLimit{30};
constexpr int kSlotLeftOpen = 3;

// Whether the DMM's slot, if it was opened, was closed again: a scan clear and a slot close after its last open.
bool ClosedAfterOpening(const std::vector<emulator::Request>& requests) {
    auto after = requests.begin();
    for (auto r = requests.begin(); r != requests.end(); ++r) {
        if (r->channel == kDmmSlot && r->opcode == ::kOpSlotOpen.opcode) after = std::next(r);
    }
    if (after == requests.begin()) return true;
    const auto seen = [&](uint32_t opcode) {
        return std::any_of(after, requests.end(), [opcode](const emulator::Request& r) {
            return r.channel == kDmmSlot && r.opcode == opcode;
        });
    };
    return seen(::kOpScanClear.opcode) && seen(::kOpSlotClose.opcode);
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<uint32_t> interruptAt;
    int first = 1;
    if (argc > 1 && std::string_view(argv[1]).starts_with(kInterruptOption)) {
        const auto place = kInterruptPlaces.find(std::string_view(argv[1]).substr(kInterruptOption.size()));
        if (place != kInterruptPlaces.end()) interruptAt = place->second;
        first = place != kInterruptPlaces.end() ? 2 : argc;
    }
    if (argc < first + 2) {
        std::fprintf(stderr,
                     "usage: %s [%sopen|initiate|close] <milliseconds between readings> <program> [arguments...]\n",
                     argv[0], kInterruptOption.data());
        return emulator::kProgramCannotRun;
    }
    try {
        const std::chrono::milliseconds interval(std::stoi(argv[first]));
        std::promise<pid_t> started;
        const std::shared_future<pid_t> program = started.get_future().share();
        std::once_flag interrupted;
        const auto interrupt = [&program, &interrupted] {
            std::call_once(interrupted, [&program] {
                if (program.wait_for(kProgramStartLimit) == std::future_status::ready) ::kill(program.get(), SIGINT);
            });
        };
        // Declared before the chassis, so that it outlives the chassis' thread, which runs its handlers.
        emulator::PacedMeasurement measurement(interval);
        if (interruptAt == ::kOpDmmInitiate.opcode) measurement.before_initiate(interrupt);
        emulator::DmmChassis chassis;
        chassis.keep_settings();
        for (uint8_t slot = 0; slot < std::size(kSlotTypes); ++slot) {
            chassis.answer(slot, kOpGetModuleType.opcode, {.values = {emulator::Value::int32(kSlotTypes[slot])}});
        }
        measurement.serve(chassis, kDmmSlot);
        if (interruptAt.has_value() && interruptAt != ::kOpDmmInitiate.opcode) {
            chassis.handle(kDmmSlot, *interruptAt, [&interrupt](const emulator::Request&) {
                interrupt();
                return emulator::Reply{};
            });
        }
        const int status =
            emulator::RunAgainst(chassis.resource(), std::vector<std::string>(argv + first + 1, argv + argc),
                                 [&started](pid_t child) { started.set_value(child); });
        if (!ClosedAfterOpening(chassis.requests())) {
            std::fprintf(stderr,
                         "%s: the program left the DMM's slot open (no scan clear and slot close after its open)\n",
                         argv[0]);
            return kSlotLeftOpen;
        }
        return status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "no emulated chassis: %s\n", error.what());
        return emulator::kProgramCannotRun;
    }
}
