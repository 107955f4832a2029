/*
 * Tests how a class object is found in an object map and how the resulting class factory creates
 * objects and locks the module. AtlGetClassObject looks up the class id and hands out a counted
 * reference to one shared factory, even when threads ask at the same time. Callers release both
 * the factory reference and the objects they create. The module lock count shows whether objects
 * and server locks were given back.
 */
#include "platform/atl/object_map.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/atl/module.h"
#include "support/watchdog.h"
#include "test_coclass.h"

namespace atl_test {
namespace {

// The map keeps its class factory once made; the tests only rely on it being one factory.
ObjectMapEntry gMap[] = {ObjectEntry<TestCoclass>()};

TEST(ObjectMap, UnknownClassIsNotAvailable) {
    constexpr CLSID kOther = MakeGuid("0A7C1E55-0000-4000-8000-00000000FFFF");
    void* object = &object;
    // A failed lookup also clears the output, which starts as non-null for that reason.
    EXPECT_EQ(AtlGetClassObject(gMap, kOther, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(AtlGetClassObject(gMap, CLSID_TestCoclass, IID_IClassFactory, nullptr), E_POINTER);
}

TEST(ObjectMap, OneFactoryServesConcurrentCallers) {
    const Watchdog watchdog;
    constexpr int kThreads = 8;
    constexpr int kObjectsPerThread = 50;
    const LONG lockCount = AtlModule().GetLockCount();
    std::atomic<bool> go{false};
    // Both vectors have their full size before the threads start, and each thread writes only its
    // own element, so no lock is needed.
    std::vector<IClassFactory*> factories(kThreads);
    std::vector<int> created(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            while (!go) std::this_thread::yield();
            if (FAILED(AtlGetClassObject(gMap, CLSID_TestCoclass, IID_IClassFactory,
                                         reinterpret_cast<void**>(&factories[i])))) {
                // An early return leaves created[i] at 0, which the check against 50 reports.
                return;
            }
            for (int n = 0; n < kObjectsPerThread; ++n) {
                ICounter* counter = nullptr;
                if (SUCCEEDED(
                        factories[i]->CreateInstance(nullptr, IID_ICounter, reinterpret_cast<void**>(&counter)))) {
                    // A new object's first Increment returns 1, so 50 separate objects add up to
                    // 50. An object handed out twice while still counting would raise the sum.
                    created[i] += counter->Increment();
                    counter->Release();
                }
            }
        });
    }
    // Releases the waiting threads together, so that their factory requests overlap as much as
    // possible.
    go = true;
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(factories[i], factories[0]);
        EXPECT_EQ(created[i], kObjectsPerThread);
    }
    // The kept factory holds no module lock; the objects gave theirs back.
    EXPECT_EQ(AtlModule().GetLockCount(), lockCount);
    // Each lookup added a reference to the same factory, so it is released once per thread.
    for (IClassFactory* factory : factories) factory->Release();
}

TEST(ClassFactory, AggregationAsksForIUnknownOnlyAndLockServerLocksTheModule) {
    IClassFactory* factory = nullptr;
    ASSERT_EQ(AtlGetClassObject(gMap, CLSID_TestCoclass, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    IUnknown* outer = factory;  // any unknown will do: creation stops before using it
    void* object = &object;
    // An outer object may only be combined with a request for IUnknown, because the outer object
    // needs the inner one's own unknown to manage it.
    EXPECT_EQ(factory->CreateInstance(outer, IID_ICounter, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);

    const LONG lockCount = AtlModule().GetLockCount();
    // Each LockServer(1) needs a matching LockServer(0), or the module would stay locked for later
    // tests.
    EXPECT_EQ(factory->LockServer(1), S_OK);
    EXPECT_EQ(AtlModule().GetLockCount(), lockCount + 1);
    EXPECT_EQ(factory->LockServer(0), S_OK);
    EXPECT_EQ(AtlModule().GetLockCount(), lockCount);
    factory->Release();
}

}  // namespace
}  // namespace atl_test
