#include "emulator/program_run.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace emulator {

namespace {

constexpr const char* kResourcePlaceholder = "{resource}";

}  // namespace

int RunAgainst(const std::string& resource, std::vector<std::string> arguments) {
    if (arguments.empty()) return kProgramCannotRun;
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        if (argument == kResourcePlaceholder) argument = resource;
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (const int error = ::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ); error != 0) {
        std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(error));
        return kProgramCannotRun;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return kProgramCannotRun;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace emulator
