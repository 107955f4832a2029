// A thread that a test can cancel (pthread_cancel, deferred, the system's default), which std::thread does not
// offer, and whose end tells whether it was its cancellation. Joined on every way out of the test.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <utility>

class CancellableThread {
public:
    explicit CancellableThread(std::function<void()> body) : body_(std::move(body)) {
        started_ = pthread_create(&thread_, nullptr, &Run, this) == 0;
        EXPECT_TRUE(started_) << "no thread";
    }
    ~CancellableThread() { static_cast<void>(Join()); }
    CancellableThread(const CancellableThread&) = delete;
    CancellableThread& operator=(const CancellableThread&) = delete;

    void Cancel() {
        if (started_) {
            EXPECT_EQ(pthread_cancel(thread_), 0);
        }
    }
    // Waits for the thread's end: true when its cancellation ended it.
    [[nodiscard]] bool Join() {
        if (!started_) return false;
        started_ = false;
        void* result = nullptr;
        EXPECT_EQ(pthread_join(thread_, &result), 0);
        return result == PTHREAD_CANCELED;
    }

private:
    static void* Run(void* self) {
        static_cast<CancellableThread*>(self)->body_();
        return nullptr;
    }

    std::function<void()> body_;
    pthread_t thread_{};
    bool started_ = false;
};

// Asks for the calling thread's own cancellation, which stays pending: deferred, it acts only at the thread's next
// cancellation point.
inline void CancelThisThread() {
    EXPECT_EQ(pthread_cancel(pthread_self()), 0);
}
