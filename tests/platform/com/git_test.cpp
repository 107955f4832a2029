#include "platform/com/git.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include "platform/com/activation.h"
#include "platform/com/class_factory.h"
#include "platform/com/testing.h"
#include "support/watchdog.h"
#include "test_objects.h"

namespace {

using namespace std::chrono_literals;

IGlobalInterfaceTable* Table() {
    IGlobalInterfaceTable* table = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_ALL, IID_IGlobalInterfaceTable,
                               reinterpret_cast<void**>(&table)),
              S_OK);
    return table;
}

TEST(GlobalInterfaceTable, HoldsTheObjectUntilRevokedAndServesAnyThread) {
    const Watchdog watchdog;
    auto* object = new com_test::Counted();
    IGlobalInterfaceTable* table = Table();
    DWORD cookie = 0;
    ASSERT_EQ(table->RegisterInterfaceInGlobal(object, IID_IUnknown, &cookie), S_OK);
    EXPECT_EQ(object->Count(), 2u);
    object->Release();  // the table's reference keeps it

    IUnknown* fetched = nullptr;
    HRESULT hr = E_FAIL;
    std::thread other([&] {
        IGlobalInterfaceTable* otherTable = Table();
        hr = otherTable->GetInterfaceFromGlobal(cookie, IID_IUnknown, reinterpret_cast<void**>(&fetched));
        otherTable->Release();
    });
    other.join();
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(fetched, object);
    fetched->Release();

    void* none = nullptr;
    EXPECT_EQ(table->GetInterfaceFromGlobal(cookie, IID_IClassFactory, &none), E_NOINTERFACE);
    EXPECT_EQ(table->RevokeInterfaceFromGlobal(cookie), S_OK);
    EXPECT_EQ(com_test::gAlive, 0);
    EXPECT_EQ(table->RevokeInterfaceFromGlobal(cookie), E_INVALIDARG);
    EXPECT_EQ(table->GetInterfaceFromGlobal(cookie, IID_IUnknown, &none), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
    table->Release();
}

TEST(GlobalInterfaceTable, CookiesAreNeverReused) {
    IGlobalInterfaceTable* table = Table();
    auto* object = new com_test::Counted();
    DWORD first = 0;
    DWORD second = 0;
    ASSERT_EQ(table->RegisterInterfaceInGlobal(object, IID_IUnknown, &first), S_OK);
    ASSERT_EQ(table->RevokeInterfaceFromGlobal(first), S_OK);
    ASSERT_EQ(table->RegisterInterfaceInGlobal(object, IID_IUnknown, &second), S_OK);
    EXPECT_NE(first, second);
    EXPECT_EQ(table->RevokeInterfaceFromGlobal(first), E_INVALIDARG);
    EXPECT_EQ(table->RevokeInterfaceFromGlobal(second), S_OK);
    object->Release();
    EXPECT_EQ(table->RegisterInterfaceInGlobal(nullptr, IID_IUnknown, &first), E_INVALIDARG);
    table->Release();
}

// A fetch of the interface the entry was registered under hands out the kept pointer: the object is not asked
// again. Another interface is still asked for.
TEST(GlobalInterfaceTable, AFetchOfTheRegisteredInterfaceAsksTheObjectNothing) {
    IGlobalInterfaceTable* table = Table();
    auto* object = new com_test::Counted();
    DWORD cookie = 0;
    ASSERT_EQ(table->RegisterInterfaceInGlobal(object, IID_IUnknown, &cookie), S_OK);
    const int registered = object->Queries();
    for (int fetch = 0; fetch < 2; ++fetch) {
        void* fetched = nullptr;
        ASSERT_EQ(table->GetInterfaceFromGlobal(cookie, IID_IUnknown, &fetched), S_OK);
        EXPECT_EQ(fetched, object);
        static_cast<IUnknown*>(fetched)->Release();
    }
    EXPECT_EQ(object->Queries(), registered);
    EXPECT_EQ(object->Count(), 2u);
    void* none = nullptr;
    EXPECT_EQ(table->GetInterfaceFromGlobal(cookie, IID_IClassFactory, &none), E_NOINTERFACE);
    EXPECT_EQ(object->Queries(), registered + 1);
    EXPECT_EQ(table->RevokeInterfaceFromGlobal(cookie), S_OK);
    object->Release();
    table->Release();
}

// A thread that fetched an object a moment before it was revoked is refused afterwards, and one thread going back
// and forth among many objects gets each one's own.
TEST(GlobalInterfaceTable, AThreadsEarlierFetchesNeitherOutliveARevocationNorMixUpObjects) {
    const Watchdog watchdog;
    IGlobalInterfaceTable* table = Table();
    std::array<com_test::Counted*, 20> objects{};
    std::array<DWORD, 20> cookies{};
    for (std::size_t i = 0; i < objects.size(); ++i) {
        objects[i] = new com_test::Counted();
        ASSERT_EQ(table->RegisterInterfaceInGlobal(objects[i], IID_IUnknown, &cookies[i]), S_OK);
        objects[i]->Release();
    }
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = objects.size(); i-- > 0;) {
            void* fetched = nullptr;
            ASSERT_EQ(table->GetInterfaceFromGlobal(cookies[i], IID_IUnknown, &fetched), S_OK);
            EXPECT_EQ(fetched, objects[i]) << "object " << i;
            static_cast<IUnknown*>(fetched)->Release();
        }
    }
    for (const DWORD cookie : cookies) {
        EXPECT_EQ(std::async(std::launch::async, [&] { return table->RevokeInterfaceFromGlobal(cookie); }).get(), S_OK);
        void* fetched = nullptr;
        EXPECT_EQ(table->GetInterfaceFromGlobal(cookie, IID_IUnknown, &fetched), E_INVALIDARG);
        EXPECT_EQ(fetched, nullptr);
    }
    EXPECT_EQ(com_test::gAlive, 0);
    table->Release();
}

// An interface that the test objects below answer besides IUnknown, with their IUnknown pointer: a fetch of it
// asks the object.
constexpr IID kAnotherInterface = MakeGuid("6A1D5F20-3C44-4E0B-9B1E-7D2C0F31A905");

// An object that answers kAnotherInterface with a pointer other than its IUnknown, counting the questions.
class TwoFaced final : public com_test::CountedObject {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        ++queries;
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown ? static_cast<IUnknown*>(this) : iid == kAnotherInterface ? &other : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    struct Other final : IUnknown {
        explicit Other(TwoFaced& owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID iid, void** object) override { return owner_.QueryInterface(iid, object); }
        ULONG AddRef() override { return owner_.AddRef(); }
        ULONG Release() override { return owner_.Release(); }

    private:
        TwoFaced& owner_;
    };

    Other other{*this};
    int queries = 0;

private:
    ~TwoFaced() override = default;
};

// An interface that a fetch got by asking the object is kept: later fetches of it ask the object nothing and each
// hands out a reference of its own, which its caller gives back; the revocation gives back the kept one.
TEST(GlobalInterfaceTable, AnInterfaceAskedForOnceIsKeptUntilRevoked) {
    IGlobalInterfaceTable* table = Table();
    auto* object = new TwoFaced();
    DWORD cookie = 0;
    ASSERT_EQ(table->RegisterInterfaceInGlobal(object, IID_IUnknown, &cookie), S_OK);
    object->Release();  // the table's references alone keep it
    const int registered = object->queries;
    std::array<void*, 3> fetched{};
    for (void*& face : fetched) {
        ASSERT_EQ(table->GetInterfaceFromGlobal(cookie, kAnotherInterface, &face), S_OK);
        EXPECT_EQ(face, &object->other);
    }
    EXPECT_EQ(object->queries, registered + 1) << "the object was asked again";
    for (void* face : fetched) static_cast<IUnknown*>(face)->Release();
    EXPECT_EQ(com_test::gAlive, 1) << "a fetch handed out a reference that was not its caller's";
    EXPECT_EQ(table->RevokeInterfaceFromGlobal(cookie), S_OK);
    EXPECT_EQ(com_test::gAlive, 0) << "the table kept a reference past the revocation";
    table->Release();
}

// An object whose next AddRef, once armed, says that it began and waits until it is let go: a fetch caught while
// it takes its reference.
class StallingObject final : public com_test::CountedObject {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown || iid == kAnotherInterface ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override {
        if (armed_.exchange(false)) {
            entered_.set_value();
            letGo_.wait_for(30s);
        }
        return CountedObject::AddRef();
    }

    std::future<void> Arm() {
        armed_ = true;
        return entered_.get_future();
    }
    void LetGo() { letGoPromise_.set_value(); }

private:
    ~StallingObject() override = default;

    std::atomic<bool> armed_{false};
    std::promise<void> entered_;
    std::promise<void> letGoPromise_;
    std::shared_future<void> letGo_ = letGoPromise_.get_future().share();
};

class RevocationDuringAFetch : public testing::TestWithParam<IID> {};

// A revocation that comes while a fetch takes its reference returns without waiting for it and leaves the table's
// reference to the fetch, which gives it back as it ends: the fetch never holds an object that the revocation
// destroyed, whether it takes its reference through the kept pointer or through the object's QueryInterface for
// another interface, and the object lives until the last reference is gone.
TEST_P(RevocationDuringAFetch, LeavesTheTablesReferenceToTheFetchTakingItsOwn) {
    const Watchdog watchdog;
    IGlobalInterfaceTable* table = Table();
    auto* object = new StallingObject();
    DWORD cookie = 0;
    ASSERT_EQ(table->RegisterInterfaceInGlobal(object, IID_IUnknown, &cookie), S_OK);
    object->Release();  // the table's reference alone keeps it
    std::future<void> entered = object->Arm();
    auto fetch = std::async(std::launch::async, [&] {
        void* fetched = nullptr;
        const HRESULT hr = table->GetInterfaceFromGlobal(cookie, GetParam(), &fetched);
        return std::make_pair(hr, static_cast<IUnknown*>(fetched));
    });
    ASSERT_EQ(entered.wait_for(30s), std::future_status::ready);
    auto revoke = std::async(std::launch::async, [&] { return table->RevokeInterfaceFromGlobal(cookie); });
    ASSERT_EQ(revoke.wait_for(30s), std::future_status::ready) << "the revocation waited for the fetch";
    EXPECT_EQ(revoke.get(), S_OK);
    EXPECT_EQ(com_test::gAlive, 1) << "the object went while a fetch was taking its reference";
    void* none = nullptr;
    EXPECT_EQ(table->GetInterfaceFromGlobal(cookie, IID_IUnknown, &none), E_INVALIDARG);
    object->LetGo();
    const auto [hr, fetched] = fetch.get();
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(fetched, object);
    EXPECT_EQ(com_test::gAlive, 1);
    fetched->Release();
    EXPECT_EQ(com_test::gAlive, 0);
    table->Release();
}

INSTANTIATE_TEST_SUITE_P(Interfaces, RevocationDuringAFetch, testing::Values(IID_IUnknown, kAnotherInterface),
                         [](const testing::TestParamInfo<IID>& info) {
                             return std::string(info.param == IID_IUnknown ? "KeptPointer" : "QueriedInterface");
                         });

// An object whose QueryInterface for kAnotherInterface first fetches another cookie from the table.
class FetchingObject final : public com_test::CountedObject {
public:
    explicit FetchingObject(IGlobalInterfaceTable* table) : table_(table) {}
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (iid == kAnotherInterface) {
            void* fetched = nullptr;
            innerResult = table_->GetInterfaceFromGlobal(inner, IID_IUnknown, &fetched);
            innerFetched = static_cast<IUnknown*>(fetched);
        } else if (iid != IID_IUnknown) {
            return E_NOINTERFACE;
        }
        *object = this;
        AddRef();
        return S_OK;
    }

    DWORD inner = 0;
    HRESULT innerResult = E_FAIL;
    IUnknown* innerFetched = nullptr;

private:
    ~FetchingObject() override = default;

    IGlobalInterfaceTable* table_;
};

// A fetch that an object's QueryInterface makes within another fetch gets its own object, and the outer fetch the
// outer object, then and afterwards. The outer object is registered anew for each fetch, as the table asks an
// entry's object for an interface once.
TEST(GlobalInterfaceTable, AFetchWithinAnObjectsQueryInterfaceGetsItsOwnObject) {
    IGlobalInterfaceTable* table = Table();
    auto* outer = new FetchingObject(table);
    std::array<com_test::Counted*, 9> inner{};
    std::array<DWORD, 9> innerCookies{};
    for (std::size_t i = 0; i < inner.size(); ++i) {
        inner[i] = new com_test::Counted();
        ASSERT_EQ(table->RegisterInterfaceInGlobal(inner[i], IID_IUnknown, &innerCookies[i]), S_OK);
        inner[i]->Release();
    }
    for (const std::size_t i : {7, 8, 7}) {
        SCOPED_TRACE(i);
        outer->inner = innerCookies[i];
        DWORD outerCookie = 0;
        ASSERT_EQ(table->RegisterInterfaceInGlobal(outer, IID_IUnknown, &outerCookie), S_OK);
        void* queried = nullptr;
        ASSERT_EQ(table->GetInterfaceFromGlobal(outerCookie, kAnotherInterface, &queried), S_OK);
        EXPECT_EQ(queried, outer);
        ASSERT_EQ(outer->innerResult, S_OK);
        EXPECT_EQ(outer->innerFetched, inner[i]);
        outer->innerFetched->Release();
        static_cast<IUnknown*>(queried)->Release();
        void* fetched = nullptr;
        ASSERT_EQ(table->GetInterfaceFromGlobal(outerCookie, IID_IUnknown, &fetched), S_OK);
        EXPECT_EQ(fetched, outer);
        static_cast<IUnknown*>(fetched)->Release();
        EXPECT_EQ(table->RevokeInterfaceFromGlobal(outerCookie), S_OK);
    }
    for (const DWORD cookie : innerCookies) EXPECT_EQ(table->RevokeInterfaceFromGlobal(cookie), S_OK);
    outer->Release();
    EXPECT_EQ(com_test::gAlive, 0);
    table->Release();
}

TEST(GlobalInterfaceTable, InjectedFailuresRefuseTheNextCallAndChangeNothing) {
    IGlobalInterfaceTable* table = Table();
    auto* object = new com_test::Counted();
    DWORD cookie = 0;
    com_testing::FailNextRegisterInterfaceInGlobal();
    EXPECT_EQ(table->RegisterInterfaceInGlobal(object, IID_IUnknown, &cookie), E_OUTOFMEMORY);
    EXPECT_EQ(object->Count(), 1u);
    ASSERT_EQ(table->RegisterInterfaceInGlobal(object, IID_IUnknown, &cookie), S_OK);

    void* fetched = nullptr;
    com_testing::FailNextGetInterfaceFromGlobal();
    EXPECT_EQ(table->GetInterfaceFromGlobal(cookie, IID_IUnknown, &fetched), E_OUTOFMEMORY);
    EXPECT_EQ(fetched, nullptr);
    com_testing::FailNextRevokeInterfaceFromGlobal();
    EXPECT_EQ(table->RevokeInterfaceFromGlobal(cookie), E_OUTOFMEMORY);
    EXPECT_EQ(object->Count(), 2u);
    EXPECT_EQ(table->RevokeInterfaceFromGlobal(cookie), S_OK);
    object->Release();
    EXPECT_EQ(com_test::gAlive, 0);
    table->Release();
}

}  // namespace
