// A file that another process holds locked, as a session or a writer of another program does, until it lets go: a
// child of fork takes the file's exclusive record lock and keeps it, without waiting on any other (a writer stopped
// amid its write, say), until the object lets it go or ends.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <utility>

#include "support/child_exit.h"

class HeldByAnotherProcess {
public:
    explicit HeldByAnotherProcess(const std::filesystem::path& file) {
        std::filesystem::create_directories(file.parent_path());
        if (pipe(lives_.data()) != 0 || pipe(ready_.data()) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            close(lives_[1]);
            const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            const char held = fd >= 0 && fcntl(fd, F_SETLK, &whole) == 0 ? 'h' : 'f';
            char end = 0;
            _exit(write(ready_[1], &held, 1) == 1 && read(lives_[0], &end, 1) == 0 ? 0 : 1);
        }
        close(lives_[0]);
        close(ready_[1]);
        if (read(ready_[0], &held_, 1) != 1) held_ = 'f';
        close(ready_[0]);
    }
    ~HeldByAnotherProcess() {
        LetGo();
        if (child_ > 0) {
            EXPECT_EQ(WaitForChild(child_, std::chrono::seconds(20)), 0);
        }
    }
    HeldByAnotherProcess(const HeldByAnotherProcess&) = delete;
    HeldByAnotherProcess& operator=(const HeldByAnotherProcess&) = delete;

    bool Holds() const { return held_ == 'h'; }
    void LetGo() {
        if (lives_[1] >= 0) close(std::exchange(lives_[1], -1));
    }

private:
    std::array<int, 2> lives_{-1, -1};
    std::array<int, 2> ready_{-1, -1};
    pid_t child_ = -1;
    char held_ = 'f';
};
