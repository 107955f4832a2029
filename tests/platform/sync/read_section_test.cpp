#include "platform/sync/read_section.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Another thread's writer waits for the sections open on that thread until the outermost one ends, not only the
// innermost. The writer is given a short while, in which it must not return, at each step.
TEST(ReadSection, AWriterWaitsForTheOutermostSectionOfAnotherThread) {
    std::promise<void> opened;
    std::promise<void> innerEnded;
    std::promise<void> closeInner;
    std::promise<void> closeOuter;
    std::thread reader([&] {
        const ReadSection outer;
        {
            const ReadSection inner;
            opened.set_value();
            closeInner.get_future().wait();
        }
        innerEnded.set_value();
        closeOuter.get_future().wait();
    });
    opened.get_future().wait();
    auto writer = std::async(std::launch::async, [] { ReadSection::WaitForSectionsInProgress(); });
    EXPECT_EQ(writer.wait_for(50ms), std::future_status::timeout) << "returned with two sections open";
    closeInner.set_value();
    innerEnded.get_future().wait();
    EXPECT_EQ(writer.wait_for(50ms), std::future_status::timeout) << "returned with the outer section open";
    closeOuter.set_value();
    reader.join();
    EXPECT_EQ(writer.wait_for(30s), std::future_status::ready);
}

// A writer inside a section of its own returns: it does not wait for itself.
TEST(ReadSection, AWriterInsideItsOwnSectionDoesNotWaitForIt) {
    auto writer = std::async(std::launch::async, [] {
        const ReadSection section;
        ReadSection::WaitForSectionsInProgress();
    });
    EXPECT_EQ(writer.wait_for(30s), std::future_status::ready);
}

// Readers load a published object and read it inside their sections while a writer keeps replacing it, waiting
// for the sections in progress before it frees the old one: a reader that reads a freed object fails under the
// address sanitizer, and a value it finds changed fails here.
TEST(ReadSection, NoReaderSeesAnObjectThatTheWriterFreed) {
    struct Published {
        explicit Published(int v) : value(v), copy(v) {}
        int value;
        int copy;
    };
    std::atomic<Published*> current{new Published(0)};
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!stop.load(std::memory_order_relaxed)) {
                const ReadSection section;
                const Published* seen = current.load(std::memory_order_acquire);
                // Long enough inside that a writer that does not wait frees it under the reader.
                for (int look = 0; look < 200; ++look) {
                    const int value = seen->value;
                    std::atomic_signal_fence(std::memory_order_seq_cst);
                    if (seen->copy != value) torn.fetch_add(1);
                }
            }
        });
    }
    for (int generation = 1; generation <= 2000; ++generation) {
        Published* old = current.exchange(new Published(generation));
        ReadSection::WaitForSectionsInProgress();
        old->copy = -1;  // what a reader still inside would see before the memory is gone
        delete old;
    }
    stop = true;
    for (std::thread& reader : readers) reader.join();
    delete current.load();
    EXPECT_EQ(torn.load(), 0);
}

// A section that a thread's exit cleanup opens after the thread's reader left the writers' list still runs, and
// a writer meanwhile is not held up by the reader it no longer lists.
TEST(ReadSection, ASectionInAThreadsExitCleanupStillRuns) {
    struct EndsWithASection {
        ~EndsWithASection() {
            const ReadSection section;
            ran->store(true);
        }
        std::atomic<bool>* ran;
    };
    std::atomic<bool> ran{false};
    std::thread([&] {
        // Made before the thread's first section, so it is destroyed after the thread's listing.
        thread_local EndsWithASection cleanup{&ran};
        static_cast<void>(cleanup);
        const ReadSection first;
    }).join();
    EXPECT_TRUE(ran.load());
    auto writer = std::async(std::launch::async, [] { ReadSection::WaitForSectionsInProgress(); });
    EXPECT_EQ(writer.wait_for(30s), std::future_status::ready);
}

}  // namespace
