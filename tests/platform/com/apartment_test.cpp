/*
 * Checks the rules for entering and leaving a COM apartment on a thread. Test bodies run on fresh
 * threads and push their results into a vector, which the main thread compares as a whole after
 * the join. The order of the calls is therefore the order of the expected values.
 */
#include "platform/com/apartment.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/com/testing.h"

namespace {

// Each test runs on a thread of its own, which starts outside any apartment.
std::vector<HRESULT> OnNewThread(void (*body)(std::vector<HRESULT>&)) {
    std::vector<HRESULT> results;
    // std::thread copies its arguments, so std::ref is needed for the body to fill this vector.
    // The join makes the results complete before they are returned.
    std::thread thread(body, std::ref(results));
    thread.join();
    return results;
}

TEST(Apartment, KeepsTheFirstKindAndCountsEntries) {
    const std::vector<HRESULT> results = OnNewThread([](std::vector<HRESULT>& r) {
        r.push_back(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        r.push_back(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        // A refused change of kind adds no entry: two entries stand after this call, so the two
        // CoUninitialize calls that follow bring the count to zero.
        r.push_back(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        CoUninitialize();
        r.push_back(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));  // one entry left
        CoUninitialize();
        r.push_back(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));  // left: any kind again
        CoUninitialize();
        CoUninitialize();  // one too many does nothing
        r.push_back(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        // The first parameter is reserved, and a non-null value is refused.
        r.push_back(CoInitializeEx(reinterpret_cast<void*>(1), COINIT_MULTITHREADED));
    });
    EXPECT_EQ(results,
              (std::vector<HRESULT>{S_OK, S_FALSE, RPC_E_CHANGED_MODE, RPC_E_CHANGED_MODE, S_OK, S_OK, E_INVALIDARG}));
}

TEST(Apartment, ThreadsDoNotShareTheirApartment) {
    const std::vector<HRESULT> results = OnNewThread([](std::vector<HRESULT>& r) {
        r.push_back(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        std::thread inner([&r] { r.push_back(CoInitializeEx(nullptr, COINIT_MULTITHREADED)); });
        // Joining here keeps the two threads from touching the vector at the same time and fixes
        // the order of the results.
        inner.join();
    });
    EXPECT_EQ(results, (std::vector<HRESULT>{S_OK, S_OK}));
}

TEST(Apartment, AnInjectedFailureEntersNothing) {
    const std::vector<HRESULT> results = OnNewThread([](std::vector<HRESULT>& r) {
        com_testing::FailNextCoInitializeEx();
        r.push_back(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        // S_OK shows that the failed call recorded no multithreaded entry, which would have given
        // RPC_E_CHANGED_MODE, and that the injection lasts for one call.
        r.push_back(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));  // no apartment yet: any kind
    });
    EXPECT_EQ(results, (std::vector<HRESULT>{E_OUTOFMEMORY, S_OK}));
}

}  // namespace
