#include "bench/caller_processes.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "bench/pipes.h"
#include "bench/simulated_objects.h"

namespace bench {

namespace {

struct Request {
    CallKind kind;
    int calls;
};

// Whole reads and writes: a pipe may hand over less than asked.
bool ReadAll(int fd, void* data, size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}
bool WriteAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put <= 0) return false;
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

// The child's life: one session, then requests until the parent closes the pipe. It leaves with _exit, so that
// nothing of the parent's that it inherited is cleaned up twice.
[[noreturn]] void Serve(int request, int reply) {
    {
        const SimulatedSession session(kSimulated);
        for (Request asked{}; ReadAll(request, &asked, sizeof asked);) {
            bool ok = session.ready();
            const int64_t start = ThreadCpuNanoseconds();
            for (int call = 0; ok && call < asked.calls; ++call) ok = MakeCall(session.vi(), asked.kind, call);
            const int64_t spent = ok ? ThreadCpuNanoseconds() - start : -1;
            if (!WriteAll(reply, &spent, sizeof spent)) break;
        }
    }
    ::_exit(0);
}

}  // namespace

CallerProcesses::CallerProcesses(int count) {
    for (int i = 0; i < count; ++i) {
        std::array<int, 2> request{};
        std::array<int, 2> reply{};
        if (!MakePipes(request, reply)) return;
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Only its own ends: the other children's pipes must close when the parent closes them.
            for (const Child& sibling : children_) {
                ::close(sibling.request);
                ::close(sibling.reply);
            }
            ::close(request[1]);
            ::close(reply[0]);
            Serve(request[0], reply[1]);
        }
        ::close(request[0]);
        ::close(reply[1]);
        children_.push_back({pid, request[1], reply[0]});
        if (pid < 0) return;
    }
}

CallerProcesses::~CallerProcesses() {
    for (const Child& child : children_) {
        ::close(child.request);
        ::close(child.reply);
    }
    for (const Child& child : children_) {
        if (child.pid > 0) ::waitpid(child.pid, nullptr, 0);
    }
}

std::optional<int64_t> CallerProcesses::Run(CallKind kind, int calls) const {
    if (children_.empty() || children_.back().pid < 0) return std::nullopt;
    const Request request{kind, calls};
    for (const Child& child : children_) {
        if (!WriteAll(child.request, &request, sizeof request)) return std::nullopt;
    }
    int64_t total = 0;
    bool ok = true;
    for (const Child& child : children_) {
        int64_t spent = -1;
        ok = ReadAll(child.reply, &spent, sizeof spent) && spent >= 0 && ok;
        total += spent;
    }
    if (!ok) return std::nullopt;
    return total;
}

}  // namespace bench
