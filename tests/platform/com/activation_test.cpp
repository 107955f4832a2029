/*
 * Exercises the table that maps class identifiers to class object getters, and creation through
 * it. Tests register a class, create objects or fetch its factory, and revoke it again. The
 * category test goes one step further and asks the standard categories manager which registered
 * classes belong to a category. The table outlives a single test, so the fixture empties it of the
 * three test classes after each one.
 */
#include "platform/com/activation.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/com/categories.h"
#include "test_objects.h"

namespace {

using com_test::GetCountedClassObject;

constexpr CLSID kFirst = MakeGuid("11111111-2222-3333-4444-555555555501");
constexpr CLSID kSecond = MakeGuid("11111111-2222-3333-4444-555555555502");
constexpr CLSID kThird = MakeGuid("11111111-2222-3333-4444-555555555503");
constexpr CATID kListeners = MakeGuid("11111111-2222-3333-4444-5555555555C1");
constexpr CATID kOther = MakeGuid("11111111-2222-3333-4444-5555555555C2");

// Takes the classes out of the table again, whatever the test did.
class ActivationTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The result is dropped because a test may have registered none of these classes or
        // revoked them already.
        for (const CLSID& clsid : {kFirst, kSecond, kThird}) (void)CoRevokeInprocClass(clsid);
        // A count other than zero means that a test, or the code under test, kept a reference to
        // an object.
        EXPECT_EQ(com_test::gAlive, 0);
    }
};

TEST_F(ActivationTest, UnknownClassIsNotRegistered) {
    // The pointer starts as a non-null value so that the check below proves the failed call wrote
    // null to it.
    IUnknown* object = reinterpret_cast<IUnknown*>(&object);
    EXPECT_EQ(CoCreateInstance(kFirst, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CoCreateInstance(kFirst, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(ActivationTest, RegisteredClassIsCreatedInProcessOnly) {
    ASSERT_EQ(CoRegisterInprocClass(kFirst, GetCountedClassObject), S_OK);
    // A second registration of the same class is refused, and the creation below shows that the
    // first one still works.
    EXPECT_EQ(CoRegisterInprocClass(kFirst, GetCountedClassObject), E_INVALIDARG);

    IUnknown* object = nullptr;
    ASSERT_EQ(CoCreateInstance(kFirst, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
    EXPECT_EQ(com_test::gAlive, 1);
    object->Release();
    // The class is registered, but a request for a local server alone does not match an in-process
    // class.
    EXPECT_EQ(CoCreateInstance(kFirst, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);

    IClassFactory* factory = nullptr;
    EXPECT_EQ(
        CoGetClassObject(kFirst, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
        S_OK);
    factory->Release();

    EXPECT_EQ(CoRevokeInprocClass(kFirst), S_OK);
    EXPECT_EQ(CoRevokeInprocClass(kFirst), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoCreateInstance(kFirst, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
}

TEST_F(ActivationTest, CategoriesManagerFindsTheMembersInOrder) {
    // The categories are spread so that kFirst and kThird are listeners and kSecond is not. kThird
    // names kListeners second, so a match on the first category alone would miss it.
    ASSERT_EQ(CoRegisterInprocClass(kFirst, GetCountedClassObject, std::array{kListeners}), S_OK);
    ASSERT_EQ(CoRegisterInprocClass(kSecond, GetCountedClassObject, std::array{kOther}), S_OK);
    ASSERT_EQ(CoRegisterInprocClass(kThird, GetCountedClassObject, std::array{kOther, kListeners}), S_OK);

    ICatInformation* categories = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_ALL, IID_ICatInformation,
                               reinterpret_cast<void**>(&categories)),
              S_OK);
    IEnumCLSID* classes = nullptr;
    ASSERT_EQ(categories->EnumClassesOfCategories(1, &kListeners, 0, nullptr, &classes), S_OK);
    // The enumerator must keep working after the manager that made it has been released.
    categories->Release();

    CLSID first{};
    // The fetched count may be null here because exactly one element is asked for.
    EXPECT_EQ(classes->Next(1, &first, nullptr), S_OK);
    EXPECT_EQ(first, kFirst);
    std::array<CLSID, 64> batch{};
    ULONG fetched = 0;
    // One of the two members is already taken, so a request for 64 delivers just kThird and
    // reports the shortfall as S_FALSE.
    EXPECT_EQ(classes->Next(static_cast<ULONG>(batch.size()), batch.data(), &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(batch[0], kThird);
    // With more than one element asked for, a null count is refused, as the caller could not tell
    // how many arrived.
    EXPECT_EQ(classes->Next(2, batch.data(), nullptr), E_INVALIDARG);
    classes->Release();
}

}  // namespace
