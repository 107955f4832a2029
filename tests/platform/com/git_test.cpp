#include "platform/com/git.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/com/activation.h"
#include "platform/com/class_factory.h"
#include "platform/com/testing.h"
#include "test_objects.h"

namespace {

IGlobalInterfaceTable* Table() {
    IGlobalInterfaceTable* table = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_ALL, IID_IGlobalInterfaceTable,
                               reinterpret_cast<void**>(&table)),
              S_OK);
    return table;
}

TEST(GlobalInterfaceTable, HoldsTheObjectUntilRevokedAndServesAnyThread) {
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
