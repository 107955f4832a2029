/*
 * Exercises the driver module through the entry points a COM client uses: creation by class id,
 * class objects, the unload check and class information. Most tests create an object, look at the
 * result and release it again, with DllCanUnloadNow showing whether the module still counts a live
 * object. Each test must therefore give back every reference it takes, or later unload checks
 * would answer S_FALSE. The last group shares one driver, held through its error information
 * interface for the length of the test.
 */
#include "driver/module/module.h"

#include <gtest/gtest.h>

#include <thread>

#include "driver/errors/error_slot_test.h"
#include "driver/interfaces/guids.h"
#include "driver/module/exports.h"
#include "driver/module/registration.h"
#include "driver/quordmm/test_quordmm.h"
#include "platform/atl/creator.h"
#include "platform/com/activation.h"
#include "platform/com/class_info.h"
#include "platform/com/dispatch.h"
#include "platform/com/typelib.h"
#include "support/outer_object.h"

namespace {

// Passed as a class id in the class object test, where it must match no class.
constexpr IID IID_INotOfTheDriver = MakeGuid("5F0C7B10-0000-4000-8000-00000000D00D");

class ModuleTest : public ErrorSlotTest {};

TEST_F(ModuleTest, TheClassIsCreatableInTheProcessWithoutRegistration) {
    IUnknown* driver = nullptr;
    ASSERT_EQ(
        CoCreateInstance(CLSID_QUORDmm, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&driver)),
        S_OK);
    // One living driver is enough to keep the module loaded, and its last Release must free it
    // again.
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    driver->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(ModuleTest, AnyThreadCreatesDriverObjects) {
    HRESULT created = E_FAIL;
    std::thread other([&created] {
        IUnknown* driver = nullptr;
        created = CoCreateInstance(CLSID_QUORDmm, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                   reinterpret_cast<void**>(&driver));
        // The driver is released on the thread that made it, so after the join nothing may hold
        // the module.
        if (driver != nullptr) driver->Release();
    });
    other.join();
    EXPECT_EQ(created, S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(ModuleTest, TheGlobalInterfaceTableIsFetchedOnceAndKept) {
    // The pointer is only compared and not released, since the module keeps the table.
    IGlobalInterfaceTable* table = QUORDmmModule().GlobalInterfaceTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(QUORDmmModule().GlobalInterfaceTable(), table);
}

TEST_F(ModuleTest, OnlyTheDriversClassHasAClassObject) {
    // A non-null start value, so that the null check below proves the failed call cleared the
    // pointer.
    IClassFactory* factory = reinterpret_cast<IClassFactory*>(1);
    EXPECT_EQ(DllGetClassObject(IID_INotOfTheDriver, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);
    EXPECT_EQ(DllGetClassObject(CLSID_QUORDmm, IID_IClassFactory, nullptr), E_POINTER);
    ASSERT_EQ(DllGetClassObject(CLSID_QUORDmm, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    IClassFactory* again = nullptr;
    ASSERT_EQ(DllGetClassObject(CLSID_QUORDmm, IID_IClassFactory, reinterpret_cast<void**>(&again)), S_OK);
    // Both calls hand out the same class object, but each adds a reference that has to be
    // released.
    EXPECT_EQ(again, factory);
    again->Release();
    factory->Release();
}

TEST_F(ModuleTest, AnAggregatedDriverIsConstructedOnceAndCountsOnItsOuterObject) {
    RecordingDmm::Script script;
    // The creator constructs the driver itself, so the script has to reach it through a static,
    // set before creation. It is reset at the end because it points to a local.
    TestQUORDmm::script = &script;
    TestQUORDmm::finalConstructs = 0;
    OuterObject outer(IID_ISupportErrorInfo);
    ASSERT_EQ(CComCreator<TestQUORDmm>::CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)),
              S_OK);
    EXPECT_EQ(TestQUORDmm::finalConstructs, 1);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    ISupportErrorInfo* errors = nullptr;
    ASSERT_EQ(outer.QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&errors)), S_OK);
    // The interface belongs to the inner driver, yet the reference it holds shows in the outer
    // object's count.
    EXPECT_EQ(outer.count, 2u);
    errors->Release();
    // The inner object's own reference is dropped last, and only then may the module unload.
    outer.inner->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    TestQUORDmm::script = nullptr;
}

class DriverFacesTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        ASSERT_EQ(CoCreateInstance(CLSID_QUORDmm, nullptr, CLSCTX_INPROC_SERVER, IID_ISupportErrorInfo,
                                   reinterpret_cast<void**>(&errors_)),
                  S_OK);
    }
    void TearDown() override {
        // The driver goes before the base fixture is torn down.
        errors_->Release();
        ModuleTest::TearDown();
    }

    ISupportErrorInfo* errors_ = nullptr;
};

TEST_F(DriverFacesTest, ErrorInformationForTheCoclassInterfacesButItsOwn) {
    for (const IID* iid :
         {&IID_IIviDmm, &IID_IProvideClassInfo, &IID_IIviComponentIdentity, &IID_IQUORDmmCalibration}) {
        EXPECT_EQ(errors_->InterfaceSupportsErrorInfo(*iid), S_OK);
    }
    for (const IID* iid : {&IID_IUnknown, &IID_ISupportErrorInfo, &IID_IDispatch}) {
        EXPECT_EQ(errors_->InterfaceSupportsErrorInfo(*iid), S_FALSE);
    }
}

TEST_F(DriverFacesTest, ClassInfoComesFromTheRegisteredTypeLibraryAndThereIsNoDispatch) {
    void* none = nullptr;
    EXPECT_EQ(errors_->QueryInterface(IID_IDispatch, &none), E_NOINTERFACE);
    IProvideClassInfo* info = nullptr;
    IProvideClassInfo2* info2 = nullptr;
    ASSERT_EQ(errors_->QueryInterface(&info), S_OK);
    ASSERT_EQ(errors_->QueryInterface(&info2), S_OK);
    // IProvideClassInfo2 derives from IProvideClassInfo, and both queries must lead to the same
    // pointer.
    EXPECT_EQ(static_cast<IProvideClassInfo*>(info2), info);

    ITypeInfo* type = nullptr;
    // This call has to come before RegisterServer: the same object fails first and succeeds once
    // the library is registered, so the failure is not remembered.
    EXPECT_EQ(info->GetClassInfo(&type), TYPE_E_LIBNOTREGISTERED);
    ASSERT_EQ(RegisterServer(RegistrationScope::kUser, "/opt/libQUORDmm.so"), S_OK);
    ASSERT_EQ(info->GetClassInfo(&type), S_OK);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(type->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->guid, CLSID_QUORDmm);
    EXPECT_EQ(attributes->typekind, TKIND_COCLASS);
    // Attributes go back to the type info that lent them, before that is released.
    type->ReleaseTypeAttr(attributes);
    type->Release();
    info2->Release();
    info->Release();
}

}  // namespace
