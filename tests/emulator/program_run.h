// Runs a program against an emulated chassis, as a user would run it against a real one: every argument
// "{resource}" becomes the chassis' resource name.
#pragma once

#include <string>
#include <vector>

namespace emulator {

// The status a run ends with when the program could not be started.
inline constexpr int kProgramCannotRun = 2;

// Runs `arguments` (the program first) and waits for it: its exit status, 1 when it did not exit by itself, or
// kProgramCannotRun.
int RunAgainst(const std::string& resource, std::vector<std::string> arguments);

}  // namespace emulator
