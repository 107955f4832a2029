// Runs a program against an emulated chassis, as a user would run it against a real one: every argument
// "{resource}" becomes the chassis' resource name.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace emulator {

// The status a run ends with when the program could not be started.
inline constexpr int kProgramCannotRun = 2;

// Runs `arguments` (the program first) and waits for it: its exit status, 1 when it did not exit by itself, or
// kProgramCannotRun. `started`, when given, gets the program's process id as soon as it runs. The program starts
// with SIGINT's default action and no signal blocked, as from a terminal, whatever this process inherited (a
// background job's SIGINT is ignored, and so would be Ctrl-C's).
int RunAgainst(const std::string& resource, std::vector<std::string> arguments,
               const std::function<void(pid_t)>& started = {});

}  // namespace emulator
