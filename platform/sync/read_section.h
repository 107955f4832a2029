// Short read sections that cost their thread no atomic read-modify-write, and a wait for the sections in progress.
// A writer that unpublishes a pointer and then waits for the sections in progress may free what it pointed at:
// every section still running when the pointer was taken away has ended, and every later one sees it gone. The
// reading thread pays two plain stores and a compiler barrier where the system can make the writer's barrier
// reach every thread (membarrier), else a fence.
#pragma once

#include <atomic>
#include <cstdint>

class ReadSection {
public:
    ReadSection() noexcept {
        if (tReader.listed) [[likely]] {
            Enter();
        } else {
            EnterUnlisted();
        }
    }
    ~ReadSection() {
        if (reader_ == nullptr) [[unlikely]] {
            LeaveUnlisted();
            return;
        }
        // The section's loads come before the store that ends it.
        const uint64_t ended = (entered_ & kDepth) == 0 ? entered_ + kOneEnded : entered_;
        reader_->state.store(ended, std::memory_order_release);
    }
    ReadSection(const ReadSection&) = delete;
    ReadSection& operator=(const ReadSection&) = delete;

    // Returns once every read section that another thread began before the call has ended. The calling thread's
    // own sections are not waited for: a writer inside a section would wait for itself.
    static void WaitForSectionsInProgress();

    // A thread's sections: the depth of its nested sections in the low bits, above them how many outermost
    // sections it has ended. A writer waits for a reader until the depth is zero or the count has moved on.
    struct Reader {
        std::atomic<uint64_t> state{0};
        bool listed = false;  // writers know of it
    };
    static constexpr uint64_t kDepth = 0xFFFF;
    static constexpr uint64_t kOneEnded = kDepth + 1;

private:
    static constinit thread_local Reader tReader;
    // Decided under the readers' list lock before the first reader is listed: a section's own fence may be a
    // compiler barrier.
    static constinit std::atomic<bool> sSystemBarrier;

    void Enter() noexcept {
        reader_ = &tReader;
        entered_ = tReader.state.load(std::memory_order_relaxed);
        tReader.state.store(entered_ + 1, std::memory_order_relaxed);
        // Orders the store above before the section's loads, against the writer's barrier.
        if (sSystemBarrier.load(std::memory_order_relaxed)) {
            std::atomic_signal_fence(std::memory_order_seq_cst);
        } else {
            std::atomic_thread_fence(std::memory_order_seq_cst);
        }
    }
    void EnterUnlisted() noexcept;
    void LeaveUnlisted() noexcept;

    Reader* reader_ = nullptr;
    uint64_t entered_ = 0;  // the reader's state this section entered with
};
