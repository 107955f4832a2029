/*
 * Compares the process and thread ids with those that getpid and gettid report.
 */
#include "platform/process/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

namespace {

TEST(ProcessTest, ProcessIdOfTheCurrentProcessOnly) {
    EXPECT_EQ(GetProcessId(GetCurrentProcess()), static_cast<DWORD>(getpid()));
    EXPECT_EQ(GetProcessId(nullptr), 0u);
}

TEST(ProcessTest, EachThreadHasItsOwnId) {
    const DWORD main = GetCurrentThreadId();
    EXPECT_EQ(main, static_cast<DWORD>(gettid()));
    // Starts equal to main, so the check fails if the thread stores nothing.
    DWORD other = main;
    std::thread([&other] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(other, main);
}

}  // namespace
