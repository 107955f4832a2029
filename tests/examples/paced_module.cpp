// A chassis on loopback whose DMM in slot 3 measures at a fixed pace, for running a program against:
//
//   quor_paced_module <milliseconds between readings> <program> [arguments...]
//
// runs the program with every argument "{resource}" replaced by the chassis' resource name, and ends with the
// program's exit status once it ends (1 when it did not exit by itself, 2 when nothing could run).
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "emulator/dmm_chassis.h"
#include "emulator/paced_measurement.h"

extern char** environ;

namespace {

constexpr const char* kResourcePlaceholder = "{resource}";
constexpr int kCannotRun = 2;

// Runs the program and waits for it; its exit status.
int Run(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (const int error = ::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ); error != 0) {
        std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(error));
        return kCannotRun;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return kCannotRun;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <milliseconds between readings> <program> [arguments...]\n", argv[0]);
        return kCannotRun;
    }
    try {
        const std::chrono::milliseconds interval(std::stoi(argv[1]));
        // Declared before the chassis, so that it outlives the chassis' thread, which runs its handlers.
        emulator::PacedMeasurement measurement(interval);
        emulator::DmmChassis chassis;
        chassis.keep_settings();
        measurement.serve(chassis, emulator::DmmChassis::kDmmSlot);
        std::vector<std::string> arguments(argv + 2, argv + argc);
        for (std::string& argument : arguments) {
            if (argument == kResourcePlaceholder) argument = chassis.resource();
        }
        return Run(std::move(arguments));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "no emulated chassis: %s\n", error.what());
        return kCannotRun;
    }
}
