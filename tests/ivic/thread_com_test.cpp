#include "ivic/thread_com.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/com/apartment.h"
#include "platform/com/hresult.h"
#include "platform/com/testing.h"

namespace {

// What a thread's apartment is after a body ran on it: the answers of two probing entries, each given back.
struct Apartment {
    HRESULT multithreaded;
    HRESULT singleThreaded;
    bool operator==(const Apartment&) const = default;
};

Apartment Probe() {
    Apartment probe{CoInitializeEx(nullptr, COINIT_MULTITHREADED), CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)};
    if (SUCCEEDED(probe.multithreaded)) CoUninitialize();
    if (SUCCEEDED(probe.singleThreaded)) CoUninitialize();
    return probe;
}
constexpr Apartment kInMultithreaded{S_FALSE, RPC_E_CHANGED_MODE};
constexpr Apartment kInSingleThreaded{RPC_E_CHANGED_MODE, S_FALSE};

template <typename Body>
void OnNewThread(Body body) {
    std::thread(body).join();
}

TEST(ThreadCom, AThreadWithoutApartmentEntersTheMultithreadedOneAndStays) {
    OnNewThread([] {
        EXPECT_EQ(EnsureThreadComInitialized(), S_OK);
        EXPECT_EQ(EnsureThreadComInitialized(), S_OK);
        EXPECT_EQ(Probe(), kInMultithreaded);
        // The thread holds the one entry the first call took: given back, it is outside.
        CoUninitialize();
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        CoUninitialize();
    });
}

TEST(ThreadCom, ASingleThreadedApartmentIsKept) {
    OnNewThread([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        EXPECT_EQ(EnsureThreadComInitialized(), S_OK);
        EXPECT_EQ(EnsureThreadComInitialized(), S_OK);
        EXPECT_EQ(Probe(), kInSingleThreaded);
        CoUninitialize();
    });
}

TEST(ThreadCom, AThreadAlreadyInTheMultithreadedApartmentKeepsItsOwnCount) {
    OnNewThread([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        EXPECT_EQ(EnsureThreadComInitialized(), S_OK);
        EXPECT_EQ(EnsureThreadComInitialized(), S_OK);
        // Its one entry given back, the thread has left: each of this layer's entries was given back at once.
        CoUninitialize();
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        CoUninitialize();
    });
}

TEST(ThreadCom, AThreadThatCannotEnterIsToldAndAsksAgainNextTime) {
    OnNewThread([] {
        com_testing::FailNextCoInitializeEx();
        EXPECT_EQ(EnsureThreadComInitialized(), E_OUTOFMEMORY);
        EXPECT_EQ(EnsureThreadComInitialized(), S_OK);
        EXPECT_EQ(Probe(), kInMultithreaded);
    });
}

}  // namespace
