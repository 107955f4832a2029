// A mutex of state that lives as long as the process (a table of handles, of classes, of open keys) that a child of
// fork finds free and the state whole: a fork waits until no thread holds any such mutex, and the child, which has
// only the forking thread, starts with them all free. A std::mutex held at the fork by a thread that does not exist
// in the child would stay held there for good. Fork handlers cannot be taken back, so an object that holds one
// must never be destroyed; none may be taken while another is held, as the fork takes them all in turn.
//
// Any number of threads may fork at once: the forks take their turns, each holding every such mutex from its
// prepare handler to its parent or child handler. The program's own fork handlers may run in between (all of them
// when they were registered before the library was loaded: their prepare handlers then run after this one, their
// child handlers before); the forking thread, which holds every mutex then and whose state they guard is whole,
// passes through the mutexes it holds, so a call from such a handler does not wait for its own thread. All of it is
// in this header, so that code beneath this folder's library (the clock) can use it too.
#pragma once

#include <pthread.h>

#include <atomic>
#include <mutex>

class ForkSafeMutex {
public:
    ForkSafeMutex();
    ForkSafeMutex(const ForkSafeMutex&) = delete;
    ForkSafeMutex& operator=(const ForkSafeMutex&) = delete;

    void lock() {
        if (!HeldByThisFork()) mutex_.lock();
    }
    bool try_lock() { return HeldByThisFork() || mutex_.try_lock(); }
    void unlock() {
        if (!HeldByThisFork()) mutex_.unlock();
    }

private:
    friend struct ForkSafeMutexes;

    // Held for the fork that the calling thread is making; only that thread reads takenByFork_.
    bool HeldByThisFork() const;

    std::mutex mutex_;
    ForkSafeMutex* next_ = nullptr;  // the mutex made before this one
    bool takenByFork_ = false;       // held from the prepare handler of a fork to its parent or child handler
};

// Every ForkSafeMutex of the process, the newest first, and the fork handlers that take them all.
struct ForkSafeMutexes {
    static inline constinit std::atomic<ForkSafeMutex*> newest{nullptr};
    // Held by the fork in progress from its prepare handler to its parent or child handler: a second fork waits for
    // it before it takes anything, so `taken` is the list of one fork only, never emptied under another's feet.
    static inline constinit std::mutex forking;
    // The mutexes the fork in progress took, so that it gives back exactly those: one made meanwhile is not taken.
    static inline constinit ForkSafeMutex* taken = nullptr;
    // The calling thread holds every mutex in `taken` for its fork. Plain thread storage in the initial-exec model:
    // read by every lock, and the child's one thread finds it as the forking thread left it.
    static inline constinit thread_local __attribute__((tls_model("initial-exec"))) bool tForking = false;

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
        for (ForkSafeMutex* mutex = taken; mutex != nullptr; mutex = mutex->next_) {
            mutex->mutex_.lock();
            mutex->takenByFork_ = true;
        }
        tForking = true;
    }

    // In the parent and in the child alike: the forking thread holds them all, and the turn of forks.
    static void GiveAllBack() {
        tForking = false;
        for (ForkSafeMutex* mutex = taken; mutex != nullptr; mutex = mutex->next_) {
            mutex->takenByFork_ = false;
            mutex->mutex_.unlock();
        }
        taken = nullptr;
        forking.unlock();
    }
};

inline ForkSafeMutex::ForkSafeMutex() {
    ForkSafeMutexes::Add(*this);
}

inline bool ForkSafeMutex::HeldByThisFork() const {
    return ForkSafeMutexes::tForking && takenByFork_;
}
