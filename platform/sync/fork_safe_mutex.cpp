#include "platform/sync/fork_safe_mutex.h"

#include <pthread.h>

#include <atomic>

// Every ForkSafeMutex of the process, the newest first, and the fork handlers that take them all.
struct ForkSafeMutexes {
    static inline constinit std::atomic<ForkSafeMutex*> newest{nullptr};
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
        taken = newest.load(std::memory_order_acquire);
        for (ForkSafeMutex* mutex = taken; mutex != nullptr; mutex = mutex->next_) mutex->mutex_.lock();
    }

    // In the parent and in the child alike: the forking thread holds them all.
    static void GiveAllBack() {
        for (ForkSafeMutex* mutex = taken; mutex != nullptr; mutex = mutex->next_) mutex->mutex_.unlock();
        taken = nullptr;
    }
};

ForkSafeMutex::ForkSafeMutex() {
    ForkSafeMutexes::Add(*this);
}
