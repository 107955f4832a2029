/*
 * Tests the life cycle of COM objects made through CComCreator, both standalone and aggregated
 * into an outer object. The test coclass counts its FinalConstruct and FinalRelease calls and can
 * be told to fail construction in several ways. Each test creates objects, follows their
 * references and releases them; the fixture then requires equal counts and the module lock count
 * it started with. A reference left unreleased therefore fails the test even if its own checks
 * pass.
 */
#include "platform/atl/com_object.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/atl/creator.h"
#include "platform/atl/module.h"
#include "support/outer_object.h"
#include "test_coclass.h"

namespace atl_test {
namespace {

// Resets the coclass's switches and checks that every object made was destroyed and unlocked the module.
class ComObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        gConstruct = Construct::kSucceed;
        gFinalConstructs = 0;
        gFinalReleases = 0;
        // Locks may already be held by other users of the module in this process, so tests compare
        // against this starting value instead of zero.
        lockCount_ = AtlModule().GetLockCount();
    }
    void TearDown() override {
        EXPECT_EQ(AtlModule().GetLockCount(), lockCount_);
        EXPECT_EQ(gFinalConstructs, gFinalReleases);
        gConstruct = Construct::kSucceed;  // later suites of this process create the coclass too
    }

    // Takes the interface id from the pointer's type, so the id asked for and the pointer filled
    // in cannot disagree. A null outer creates a standalone object.
    template <typename Interface>
    HRESULT Create(IUnknown* outer, Interface** object) {
        return CComCreator<TestCoclass>::CreateInstance(outer, Interface::kIid, reinterpret_cast<void**>(object));
    }

    LONG lockCount_ = 0;
};

TEST_F(ComObjectTest, EveryFaceHasOneIdentityAndOneCount) {
    ICounter* counter = nullptr;
    ASSERT_EQ(Create(nullptr, &counter), S_OK);
    EXPECT_EQ(AtlModule().GetLockCount(), lockCount_ + 1);
    EXPECT_EQ(gFinalConstructs, 1);

    INamed* named = nullptr;
    ICounterAlias* alias = nullptr;
    IUnknown* fromCounter = nullptr;
    IUnknown* fromNamed = nullptr;
    ASSERT_EQ(counter->QueryInterface(&named), S_OK);
    ASSERT_EQ(named->QueryInterface(&alias), S_OK);
    ASSERT_EQ(counter->QueryInterface(&fromCounter), S_OK);
    ASSERT_EQ(named->QueryInterface(&fromNamed), S_OK);
    EXPECT_EQ(fromCounter, fromNamed);
    EXPECT_EQ(fromCounter, static_cast<IUnknown*>(counter));  // the first row is the identity
    // Converting the alias back must give the very same ICounter pointer, and the two Increment
    // calls below show that both names reach one counter.
    EXPECT_EQ(static_cast<ICounter*>(alias), counter);
    EXPECT_EQ(alias->Increment(), 1);
    EXPECT_EQ(counter->Increment(), 2);

    // Starts as a non-null pointer, so the null check shows that a refused query clears its
    // output.
    void* none = &none;
    EXPECT_EQ(counter->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(counter->QueryInterface(IID_INamed, nullptr), E_POINTER);

    // Creation gave one reference and the four successful queries four more, so this one is the
    // sixth. The refused queries added none.
    EXPECT_EQ(counter->AddRef(), 6u);
    // Five releases through different interface pointers take the shared count from six to one, so
    // the object must still be alive afterwards.
    for (IUnknown* face : {static_cast<IUnknown*>(named), static_cast<IUnknown*>(alias), fromCounter, fromNamed,
                           static_cast<IUnknown*>(counter)}) {
        face->Release();
    }
    EXPECT_EQ(gFinalReleases, 0);
    EXPECT_EQ(counter->Release(), 0u);
    EXPECT_EQ(gFinalReleases, 1);
}

// A call that holds the object lock may call the object again on the same thread.
TEST_F(ComObjectTest, ObjectLockIsReentrant) {
    ICounter* counter = nullptr;
    ASSERT_EQ(Create(nullptr, &counter), S_OK);
    // The lock works on the object and not on an interface, hence the cast down to the coclass.
    auto* object = static_cast<TestCoclass*>(counter);
    {
        CComObjectRootEx::ObjectLock lock(object);
        EXPECT_EQ(counter->Increment(), 1);
    }
    counter->Release();
}

struct FailureCase {
    const char* name;
    Construct construct;
    HRESULT expected;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

const FailureCase kFailures[] = {
    {"returned", Construct::kFail, E_FAIL},
    {"raised_hresult", Construct::kThrowHResult, E_INVALIDARG},
    {"raised_other", Construct::kThrowOther, E_UNEXPECTED},
};

// ComObjectTest already derives from the framework's test class, so only the parameter interface
// is added here.
class FailedConstruction : public ComObjectTest, public ::testing::WithParamInterface<FailureCase> {};

// The object is destroyed again (FinalRelease runs) and gives its module lock back, plain or aggregated.
TEST_P(FailedConstruction, DestroysTheObjectAndReturnsTheFailure) {
    gConstruct = GetParam().construct;
    ICounter* counter = reinterpret_cast<ICounter*>(&counter);
    // Exceptions do not leave CreateInstance; they come back as result codes, just like a failure
    // returned by the construction step.
    EXPECT_EQ(Create(nullptr, &counter), GetParam().expected);
    EXPECT_EQ(counter, nullptr);
    EXPECT_EQ(gFinalReleases, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedConstruction, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComObjectTest, UnansweredIidAtCreationDestroysTheObject) {
    IClassFactory* wrong = nullptr;
    // Construction itself succeeds here and the query afterwards fails, so the creator must drop
    // the finished object.
    EXPECT_EQ(Create(nullptr, &wrong), E_NOINTERFACE);
    EXPECT_EQ(wrong, nullptr);
    EXPECT_EQ(gFinalReleases, 1);
    EXPECT_EQ(CComCreator<TestCoclass>::CreateInstance(nullptr, IID_ICounter, nullptr), E_POINTER);
}

TEST_F(ComObjectTest, AggregatedObjectDelegatesToItsOuterObject) {
    OuterObject outer(IID_ICounter);
    ASSERT_EQ(Create(&outer, &outer.inner), S_OK);
    EXPECT_EQ(gFinalConstructs, 1);
    EXPECT_EQ(AtlModule().GetLockCount(), lockCount_ + 1);
    // The inner object keeps no reference on its outer one. If it did, the two would keep each
    // other alive.
    EXPECT_EQ(outer.count, 1u);

    ICounter* counter = nullptr;
    ASSERT_EQ(static_cast<IUnknown&>(outer).QueryInterface(&counter), S_OK);
    EXPECT_EQ(outer.count, 2u);  // the reference counts on the outer object
    IUnknown* identity = nullptr;
    ASSERT_EQ(counter->QueryInterface(&identity), S_OK);
    EXPECT_EQ(identity, &outer);
    identity->Release();
    INamed* named = nullptr;
    // Querying through an inner interface goes to the outer object, which hides INamed although
    // the inner object supports it.
    EXPECT_EQ(counter->QueryInterface(&named), E_NOINTERFACE);  // the outer object decides
    EXPECT_EQ(counter->Increment(), 1);
    counter->Release();
    EXPECT_EQ(outer.count, 1u);

    // The inner unknown answers its own map and itself.
    IUnknown* inner = nullptr;
    // This pointer is the inner object's own unknown, which does not delegate. It is the one way
    // to reach INamed below.
    ASSERT_EQ(outer.inner->QueryInterface(&inner), S_OK);
    EXPECT_EQ(inner, outer.inner);
    ASSERT_EQ(outer.inner->QueryInterface(&named), S_OK);
    EXPECT_STREQ(named->Name(), "test");
    named->Release();
    inner->Release();

    EXPECT_EQ(gFinalReleases, 0);
    // The outer object's references do not control the inner one: its own unknown must be released
    // for it to be destroyed.
    EXPECT_EQ(outer.inner->Release(), 0u);
    EXPECT_EQ(gFinalReleases, 1);
}

TEST_F(ComObjectTest, FailedAggregatedConstructionGivesTheLockBack) {
    gConstruct = Construct::kFail;
    OuterObject outer(IID_ICounter);
    EXPECT_EQ(Create(&outer, &outer.inner), E_FAIL);
    EXPECT_EQ(outer.inner, nullptr);
    // The failed attempt leaves no reference behind on the outer object.
    EXPECT_EQ(outer.count, 1u);
}

}  // namespace
}  // namespace atl_test
