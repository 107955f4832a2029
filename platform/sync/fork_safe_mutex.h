// A mutex of state that lives as long as the process (a table of handles, of classes, of open keys) that a child of
// fork finds free and the state whole: a fork waits until no thread holds any such mutex, and the child, which has
// only the forking thread, starts with them all free. A std::mutex held at the fork by a thread that does not exist
// in the child would stay held there for good. Fork handlers cannot be taken back, so an object that holds one
// must never be destroyed; none may be taken while another is held, as the fork takes them all in turn.
//
// Any number of threads may fork at once: the forks take their turns, each holding every such mutex from its
// prepare handler to its parent or child handler. All of it is in this header, so that code beneath this folder's
// library (the clock) can use it too.
#pragma once

#include <pthread.h>

#include <atomic>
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

// Every ForkSafeMutex of the process, the newest first, and the fork handlers that take them all.
struct ForkSafeMutexes {
    static inline constinit std::atomic<ForkSafeMutex*> newest{nullptr};
    // Held by the fork in progress from its prepare handler to its parent or child handler: a second fork waits for
    // it before it takes anything, so `taken` is the list of one fork only, never emptied under another's feet.
    static inline constinit std::mutex forking;
    // The mutexes the fork in progress took, so that it gives back exactly those: one made meanwhile is not taken.
    static inline constinit ForkSafeMutex* taken = nullptr;

    static void Add(ForkSafeMutex& mutex) {
        static const bool registered = pthread_atfork(&TakeAll, &GiveAllBack, &GiveAllBack) == 0;
        static_cast<void>(registered);
        ForkSafeMutex* next = newest.load(std::memory_order_relaxed);
        do {
            mutex.next_ = next;
        } while (!newest.compare_exchange_weak(next, &mutex, std::memory_order_release, std::memory_order_relaxed));
    }

    static void TakeAll() {
        forking.lock();
        taken = newest.load(std::memory_order_acquire);
        for (ForkSafeMutex* mutex = taken; mutex != nullptr; mutex = mutex->next_) mutex->mutex_.lock();
    }

    // In the parent and in the child alike: the forking thread holds them all, and the turn of forks.
    static void GiveAllBack() {
        for (ForkSafeMutex* mutex = taken; mutex != nullptr; mutex = mutex->next_) mutex->mutex_.unlock();
        taken = nullptr;
        forking.unlock();
    }
};

inline ForkSafeMutex::ForkSafeMutex() {
    ForkSafeMutexes::Add(*this);
}
