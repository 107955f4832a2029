#include "ivic/thread_com.h"

#include <gtest/gtest.h>

#include "apartment_probe.h"
#include "platform/com/testing.h"

namespace {

TEST(ThreadCom, AThreadWithoutApartmentEntersTheMultithreadedOneAndStays) {
    OnNewThread(Apartment::kNone, [] {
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
    OnNewThread(Apartment::kNone, [] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        EXPECT_EQ(EnsureThreadComInitialized(), S_OK);
        EXPECT_EQ(EnsureThreadComInitialized(), S_OK);
        EXPECT_EQ(Probe(), kInSingleThreaded);
        CoUninitialize();
    });
}

TEST(ThreadCom, AThreadAlreadyInTheMultithreadedApartmentKeepsItsOwnCount) {
    OnNewThread(Apartment::kNone, [] {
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
    OnNewThread(Apartment::kNone, [] {
        com_testing::FailNextCoInitializeEx();
        EXPECT_EQ(EnsureThreadComInitialized(), E_OUTOFMEMORY);
        EXPECT_EQ(EnsureThreadComInitialized(), S_OK);
        EXPECT_EQ(Probe(), kInMultithreaded);
    });
}

}  // namespace
