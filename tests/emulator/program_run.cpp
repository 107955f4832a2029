/*
 * Spawns a program as a child process and turns the way it ends into an int. RunAgainst
 * substitutes the resource name, spawns with the attributes TerminalSignals prepared, hands the
 * process id to the callback and then blocks until the child is reaped.
 */
#include "emulator/program_run.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace emulator {

namespace {

constexpr const char* kResourcePlaceholder = "{resource}";

// Spawn attributes that give the program SIGINT's default action and an empty signal mask.
class TerminalSignals {
public:
    TerminalSignals() {
        ::posix_spawnattr_init(&attributes_);
        sigset_t signals;
        sigemptyset(&signals);
        ::posix_spawnattr_setsigmask(&attributes_, &signals);
        sigaddset(&signals, SIGINT);
        ::posix_spawnattr_setsigdefault(&attributes_, &signals);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~TerminalSignals() { ::posix_spawnattr_destroy(&attributes_); }
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

}  // namespace

int RunAgainst(const std::string& resource, std::vector<std::string> arguments,
               const std::function<void(pid_t)>& started) {
    if (arguments.empty()) return kProgramCannotRun;
    std::vector<char*> argv;
    // Taken by reference because argv keeps pointers into these very strings. Only an argument
    // equal to the whole placeholder is replaced, not one that merely contains it.
    for (std::string& argument : arguments) {
        if (argument == kResourcePlaceholder) argument = resource;
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const TerminalSignals signals;
    pid_t child = 0;
    // posix_spawnp returns its error code, so the message is built from that and not from errno.
    if (const int error = ::posix_spawnp(&child, argv[0], nullptr, signals.get(), argv.data(), environ); error != 0) {
        std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(error));
        return kProgramCannotRun;
    }
    if (started) started(child);
    int status = 0;
    // A signal handled by this process can interrupt the wait; leaving then would abandon a
    // running child.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return kProgramCannotRun;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace emulator
