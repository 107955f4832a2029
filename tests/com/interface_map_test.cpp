// The driver object as a COM client meets it: one object behind every interface of the coclass, the identity
// rules of QueryInterface, the sub-interface getters handing out faces of the same object with a reference
// each, the one reference count, and the object as the inner part of an aggregate.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "driver/errors/error_object_reader.h"
#include "driver/errors/error_slot_test.h"
#include "driver/interfaces/interface_rows.h"
#include "driver/module/exports.h"
#include "driver/quordmm/driver_face.h"
#include "driver/quordmm/quordmm.h"
#include "platform/com/activation.h"
#include "platform/com/com_ref.h"
#include "platform/com/dispatch.h"
#include "support/bstr_argument.h"
#include "support/outer_object.h"

namespace {

constexpr IID IID_INotOfTheDriver = MakeGuid("5F0C7B10-0000-4000-8000-00000000D00E");

// The object seen through the face that serves `Interface`, as an IUnknown pointer.
template <class Interface>
IUnknown* FacePointer(QUORDmm& driver) {
    return &Face<Interface>(driver);
}

// Every interface of the coclass with the face that answers it.
struct FaceRow {
    const char* name;
    const IID* iid;
    IUnknown* (*face)(QUORDmm& driver);
};

#define QUOR_FACE_ROW(interface, base, ...) FaceRow{#interface, &IID_##interface, &FacePointer<interface>},
const FaceRow kFaces[] = {{"ISupportErrorInfo", &IID_ISupportErrorInfo, &FacePointer<ISupportErrorInfo>},
                          {"IProvideClassInfo", &IID_IProvideClassInfo, &FacePointer<IProvideClassInfo2>},
                          {"IProvideClassInfo2", &IID_IProvideClassInfo2, &FacePointer<IProvideClassInfo2>},
                          QUOR_INTERFACES(QUOR_FACE_ROW)};
#undef QUOR_FACE_ROW

ULONG References(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

// One driver object made as a client makes it, held through IQUORDmm.
class InterfaceMapTest : public ErrorSlotTest {
protected:
    void SetUp() override {
        ErrorSlotTest::SetUp();
        ASSERT_EQ(DllCanUnloadNow(), S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_QUORDmm, nullptr, CLSCTX_INPROC_SERVER, IID_IQUORDmm, root_.putVoid()), S_OK);
    }
    void TearDown() override {
        root_ = {};
        EXPECT_EQ(DllCanUnloadNow(), S_OK) << "the driver object outlived its last reference";
        ErrorSlotTest::TearDown();
    }

    QUORDmm& Driver() { return static_cast<QUORDmm&>(*root_.get()); }

    ComRef<IQUORDmm> root_;
};

TEST_F(InterfaceMapTest, EveryInterfaceAnswersEveryOtherWithItsFaceAndIUnknownWithTheIdentity) {
    IUnknown* identity = FacePointer<ISupportErrorInfo>(Driver());
    for (const FaceRow& from : kFaces) {
        ComRef<IUnknown> through;
        ASSERT_EQ(root_->QueryInterface(*from.iid, through.putVoid()), S_OK) << from.name;
        for (const FaceRow& to : kFaces) {
            ComRef<IUnknown> answer;
            ASSERT_EQ(through->QueryInterface(*to.iid, answer.putVoid()), S_OK) << from.name << " -> " << to.name;
            EXPECT_EQ(answer.get(), to.face(Driver())) << from.name << " -> " << to.name;
        }
        ComRef<IUnknown> unknown;
        ASSERT_EQ(through->QueryInterface(IID_IUnknown, unknown.putVoid()), S_OK);
        EXPECT_EQ(unknown.get(), identity) << from.name;
    }
}

struct QueryRow {
    const char* name;
    IUnknown* (*through)(QUORDmm& driver);
    const IID* iid;
    // Null when the query fails.
    IUnknown* (*expected)(QUORDmm& driver);
    HRESULT hr;
    bool nullOut = false;
};

void PrintTo(const QueryRow& row, std::ostream* out) {
    *out << row.name;
}

const QueryRow kQueries[] = {
    {"IUnknownThroughIIviDmmAC", &FacePointer<IIviDmmAC>, &IID_IUnknown, &FacePointer<ISupportErrorInfo>, S_OK},
    {"IUnknownThroughIQUORDmmPlatform", &FacePointer<IQUORDmmPlatform>, &IID_IUnknown, &FacePointer<ISupportErrorInfo>,
     S_OK},
    {"IUnknownThroughIIviDriverIdentity", &FacePointer<IIviDriverIdentity>, &IID_IUnknown,
     &FacePointer<ISupportErrorInfo>, S_OK},
    {"IIviDriverIsTheIQUORDmmPointer", &FacePointer<IQUORDmmAC>, &IID_IIviDriver, &FacePointer<IQUORDmm>, S_OK},
    {"IIviDriverThroughIIviDmmIsTheIQUORDmmPointer", &FacePointer<IIviDmm>, &IID_IIviDriver, &FacePointer<IQUORDmm>,
     S_OK},
    {"IIviDmmIsItsOwnPointer", &FacePointer<IQUORDmm>, &IID_IIviDmm, &FacePointer<IIviDmm>, S_OK},
    {"IIviComponentIdentityIsTheIIviDriverIdentityPointer", &FacePointer<IQUORDmm>, &IID_IIviComponentIdentity,
     &FacePointer<IIviDriverIdentity>, S_OK},
    {"IProvideClassInfoIsTheIProvideClassInfo2Pointer", &FacePointer<IIviDmmTrigger>, &IID_IProvideClassInfo,
     &FacePointer<IProvideClassInfo2>, S_OK},
    {"ClassAndOwnInterfacesAreTwoPointers", &FacePointer<IIviDmmAC>, &IID_IQUORDmmAC, &FacePointer<IQUORDmmAC>, S_OK},
    {"NoIDispatch", &FacePointer<IQUORDmm>, &IID_IDispatch, nullptr, E_NOINTERFACE},
    {"NoUnknownInterface", &FacePointer<IQUORDmmCalibration>, &IID_INotOfTheDriver, nullptr, E_NOINTERFACE},
    {"NullOut", &FacePointer<IQUORDmmMath>, &IID_IQUORDmm, nullptr, E_POINTER, true},
    {"NullOutForIUnknown", &FacePointer<IIviDriverUtility>, &IID_IUnknown, nullptr, E_POINTER, true},
};

class QueryInterfaceTest : public InterfaceMapTest, public ::testing::WithParamInterface<QueryRow> {};

// A failed query leaves a null pointer and no error object.
TEST_P(QueryInterfaceTest, AnswersAsTheIdentityRulesSay) {
    const QueryRow& row = GetParam();
    IUnknown* through = row.through(Driver());
    const ULONG references = References(through);
    IUnknown* answer = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(through->QueryInterface(*row.iid, row.nullOut ? nullptr : reinterpret_cast<void**>(&answer)), row.hr);
    EXPECT_FALSE(TakePublishedError().present);
    if (row.nullOut) return;
    if (row.expected == nullptr) {
        EXPECT_EQ(answer, nullptr);
        EXPECT_EQ(References(through), references);
        return;
    }
    EXPECT_EQ(answer, row.expected(Driver()));
    EXPECT_EQ(References(through), references + 1);
    answer->Release();
}

INSTANTIATE_TEST_SUITE_P(Map, QueryInterfaceTest, ::testing::ValuesIn(kQueries),
                         [](const auto& info) { return std::string(info.param.name); });

// Every interface of the map but ISupportErrorInfo itself leaves error objects.
TEST_F(InterfaceMapTest, ErrorObjectsComeFromEveryInterfaceButISupportErrorInfo) {
    ISupportErrorInfo& errors = Face<ISupportErrorInfo>(Driver());
    for (const FaceRow& row : kFaces) {
        EXPECT_EQ(errors.InterfaceSupportsErrorInfo(*row.iid), *row.iid == IID_ISupportErrorInfo ? S_FALSE : S_OK)
            << row.name;
    }
    for (const IID* iid : {&IID_IUnknown, &IID_IDispatch, &IID_INotOfTheDriver}) {
        EXPECT_EQ(errors.InterfaceSupportsErrorInfo(*iid), S_FALSE);
    }
}

// The 28 getters of the rows whose member hands out another interface of the object, each with the face of the
// interface its value is declared as.
struct GetterRow {
    const MemberRow* member;
    HRESULT (*get)(QUORDmm& driver, IUnknown** val);
    IUnknown* (*answered)(QUORDmm& driver);
};

void PrintTo(const GetterRow& row, std::ostream* out) {
    *out << row.member->interfaceName << "::" << row.member->memberName;
}

// clang-format off
#define QUOR_GETTER(interface, member, check, implementation, ...) \
    QUOR_GETTER_##implementation(interface, member, __VA_ARGS__)
#define QUOR_GETTER_VALUE(direction, type, name) std::remove_pointer_t<QUOR_TYPE(type)>
#define QUOR_GETTER_SubInterface(interface, member, value) QUOR_GETTER_ROW(interface, member, QUOR_GETTER_VALUE value)
#define QUOR_GETTER_ROW(interface, member, answered)                                 \
    GetterRow{&member_rows::interface##_##member,                                    \
              [](QUORDmm& driver, IUnknown** val) {                                  \
                  answered* face = nullptr;                                          \
                  const HRESULT hr = Face<interface>(driver).member(&face);          \
                  *val = face;                                                       \
                  return hr;                                                         \
              },                                                                     \
              &FacePointer<answered>},
#define QUOR_GETTER_NONE(...)
#define QUOR_GETTER_Core QUOR_GETTER_NONE
#define QUOR_GETTER_Cached QUOR_GETTER_NONE
#define QUOR_GETTER_Disable QUOR_GETTER_NONE
#define QUOR_GETTER_Forward QUOR_GETTER_NONE
#define QUOR_GETTER_Adapter QUOR_GETTER_NONE
const GetterRow kGetters[] = {QUOR_ALL_MEMBERS(QUOR_GETTER)};
// clang-format on

class GetterTest : public InterfaceMapTest, public ::testing::WithParamInterface<GetterRow> {};

// Before Initialize: the face of the value's interface, with a reference added to the one object.
TEST_P(GetterTest, HandsOutTheFaceOfItsValuesInterface) {
    const ULONG references = References(root_.get());
    IUnknown* face = nullptr;
    ASSERT_EQ(GetParam().get(Driver(), &face), S_OK);
    EXPECT_EQ(face, GetParam().answered(Driver()));
    EXPECT_EQ(References(root_.get()), references + 1);
    face->Release();
}

INSTANTIATE_TEST_SUITE_P(Map, GetterTest, ::testing::ValuesIn(kGetters), [](const auto& info) {
    return std::string(info.param.member->interfaceName) + "_" + info.param.member->memberName;
});

TEST_F(InterfaceMapTest, TwoGettersAddTwoReferencesAndTheLastReleaseDestroysTheObject) {
    IQUORDmmAC* first = nullptr;
    IQUORDmmAC* second = nullptr;
    ASSERT_EQ(root_->get_AC(&first), S_OK);
    ASSERT_EQ(root_->get_AC(&second), S_OK);
    EXPECT_EQ(first, second);
    EXPECT_EQ(References(root_.get()), 3u);
    root_ = {};
    EXPECT_EQ(first->Release(), 1u);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(second->Release(), 0u);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

// A client's walk: the class trigger, its multipoint, then the driver's own multipoint, before Initialize, in a
// simulated session opened with a reset, and after Close.
TEST_F(InterfaceMapTest, TheClassTriggersMultiPointLeadsToTheDriversOwnBeforeDuringAndAfterASession) {
    const auto walk = [this] {
        ComRef<IIviDmm> dmm;
        ASSERT_EQ(root_->QueryInterface(dmm.put()), S_OK);
        ComRef<IIviDmmTrigger> trigger;
        ASSERT_EQ(dmm->get_Trigger(trigger.put()), S_OK);
        ComRef<IIviDmmMultiPoint> multiPoint;
        ASSERT_EQ(trigger->get_MultiPoint(multiPoint.put()), S_OK);
        ComRef<IQUORDmmMultiPoint> own;
        ASSERT_EQ(multiPoint->QueryInterface(own.put()), S_OK);
        EXPECT_EQ(own.get(), &Face<IQUORDmmMultiPoint>(Driver()));
    };
    walk();
    const BstrArgument resource("TCPIP0::127.0.0.2::INSTR");
    const BstrArgument options("Simulate=True");
    ASSERT_EQ(root_->Initialize(resource.get(), VARIANT_FALSE, VARIANT_TRUE, options.get()), S_OK);
    walk();
    ASSERT_EQ(root_->Close(), S_OK);
    walk();
}

// Aggregated, every face's IUnknown is the outer object's and counts on it; a getter still hands out the
// driver's own face without asking the outer object, which does not expose it.
TEST_F(InterfaceMapTest, AggregatedEveryFaceReachesTheOuterObjectAndGettersHandOutTheDriversOwnFaces) {
    // The outer object exposes the driver's IQUORDmm only.
    OuterObject outer(IID_IQUORDmm);
    ASSERT_EQ(CoCreateInstance(CLSID_QUORDmm, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&outer.inner)),
              S_OK);
    EXPECT_EQ(outer.inner->QueryInterface(IID_IQUORDmm, nullptr), E_POINTER);
    for (const FaceRow& row : kFaces) {
        IUnknown* face = nullptr;
        ASSERT_EQ(outer.inner->QueryInterface(*row.iid, reinterpret_cast<void**>(&face)), S_OK) << row.name;
        EXPECT_EQ(outer.count, 2u) << row.name;
        IUnknown* unknown = nullptr;
        ASSERT_EQ(face->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
        EXPECT_EQ(unknown, &outer) << row.name;
        unknown->Release();
        face->Release();
    }
    EXPECT_EQ(outer.count, 1u);

    IQUORDmm* dmm = nullptr;
    ASSERT_EQ(outer.QueryInterface(IID_IQUORDmm, reinterpret_cast<void**>(&dmm)), S_OK);
    outer.asked.clear();
    IQUORDmmAC* ac = nullptr;
    ASSERT_EQ(dmm->get_AC(&ac), S_OK);
    EXPECT_TRUE(outer.asked.empty()) << "the getter asked the outer object";
    EXPECT_EQ(outer.count, 3u);
    IUnknown* own = nullptr;
    ASSERT_EQ(outer.inner->QueryInterface(IID_IQUORDmmAC, reinterpret_cast<void**>(&own)), S_OK);
    EXPECT_EQ(static_cast<IUnknown*>(ac), own);
    own->Release();
    ac->Release();
    dmm->Release();
    EXPECT_EQ(outer.count, 1u);
    outer.inner->Release();
}

}  // namespace
