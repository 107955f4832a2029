// A mutex of state that lives as long as the process (a table of handles, of classes, of open keys) that a child of
// fork finds free and the state whole: a fork waits until no thread holds any such mutex, and the child, which has
// only the forking thread, starts with them all free. A std::mutex held at the fork by a thread that does not exist
// in the child would stay held there for good. Fork handlers cannot be taken back, so an object that holds one
// must never be destroyed; none may be taken while another is held, as the fork takes them all in turn.
#pragma once

#include <mutex>

class ForkSafeMutex {
public:
    ForkSafeMutex();
    ForkSafeMutex(const ForkSafeMutex&) = delete;
    ForkSafeMutex& operator=(const ForkSafeMutex&) = delete;

    void lock() { mutex_.lock(); }
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() { mutex_.unlock(); }

private:
    friend struct ForkSafeMutexes;

    std::mutex mutex_;
    ForkSafeMutex* next_ = nullptr;  // the mutex made before this one
};
