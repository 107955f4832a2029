// A value of each thread, made at the thread's first use and destroyed when the thread ends, kept under a key of the
// system's thread-specific storage rather than as a C++ thread_local object. The run-time destroys a thread's
// thread_local objects before the thread's key destructors, the process's atexit handlers and its static
// destructors run, and code there may still call in. A key outlives all of that: such late code finds the thread's
// value, or makes a new one, which the thread's end still destroys (key destructors run again while one of them
// leaves a value behind); on the process's main thread, whose values are never destroyed, it stays until the
// process is gone. A slot must live as long as the process, as its key is never given back.
#pragma once

#include <pthread.h>

#include <new>

template <class T>
class ThreadSlot {
public:
    ThreadSlot() noexcept : made_(pthread_key_create(&key_, &Destroy) == 0) {}
    ThreadSlot(const ThreadSlot&) = delete;
    ThreadSlot& operator=(const ThreadSlot&) = delete;

    // This thread's value, made now if it has none; null when it cannot be made (no memory, no key).
    [[nodiscard]] T* Get() noexcept {
        if (T* value = Peek()) return value;
        if (!made_) return nullptr;
        T* value = new (std::nothrow) T();
        if (value != nullptr && pthread_setspecific(key_, value) != 0) {
            delete value;
            value = nullptr;
        }
        return value;
    }
    // This thread's value, null when it has none.
    [[nodiscard]] T* Peek() const noexcept { return made_ ? static_cast<T*>(pthread_getspecific(key_)) : nullptr; }

private:
    static void Destroy(void* value) { delete static_cast<T*>(value); }

    pthread_key_t key_{};
    bool made_;
};
