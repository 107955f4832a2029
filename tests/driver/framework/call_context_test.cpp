/*
 * Checks how a call context builds its qualified name from an interface and a member name, and how
 * the list of running calls works as a stack. Name cases come from a table. List cases push
 * contexts by hand and go through ErrorOf wherever an exception is expected, so that they can
 * compare a plain HRESULT.
 */
#include "driver/framework/call_context.h"

#include <gtest/gtest.h>

#include <ostream>

#include "driver/interfaces/guids.h"
#include "platform/com/hresult_error.h"

namespace {

struct QualifiedNameCase {
    const char* interfaceName;
    const char* memberName;
    const char* qualifiedName;
};

// Lets a failing row print its member name instead of the bytes of the struct.
void PrintTo(const QualifiedNameCase& c, std::ostream* os) {
    *os << c.memberName;
}

const QualifiedNameCase kQualifiedNames[] = {
    {"IQUORDmmPlatform", "get_SerialNumber", "IQUORDmmPlatform.SerialNumber"},
    {"IQUORDmmPlatform", "put_SerialNumber", "IQUORDmmPlatform.SerialNumber"},
    {"IQUORDmm", "Configure", "IQUORDmm.Configure"},
    {"IQUORDmm", "Get_Range", "IQUORDmm.Get_Range"},  // the prefix is matched exactly
    {"IQUORDmm", "PUT_Range", "IQUORDmm.PUT_Range"},
    {"IQUORDmm", "get_", "IQUORDmm."},
    {"IQUORDmm", "get", "IQUORDmm.get"},  // shorter than a prefix: taken whole
    {"IQUORDmm", "", "IQUORDmm."},
};

class QualifiedNameTest : public ::testing::TestWithParam<QualifiedNameCase> {};

TEST_P(QualifiedNameTest, DropsAnExactAccessorPrefix) {
    const QualifiedNameCase& c = GetParam();
    // The IID is the same for rows that name another interface: it is stored as given and has no
    // part in the name.
    const CCallContext context = MakeCallContext(IID_IQUORDmmPlatform, c.interfaceName, c.memberName);
    EXPECT_EQ(context.QualifiedName(), c.qualifiedName);
    EXPECT_EQ(context.MemberName(), c.memberName);
    EXPECT_EQ(context.InterfaceName(), c.interfaceName);
    EXPECT_EQ(context.Iid(), IID_IQUORDmmPlatform);
}

INSTANTIATE_TEST_SUITE_P(Names, QualifiedNameTest, ::testing::ValuesIn(kQualifiedNames));

// The boundary wrapper turns a thrown error into its HRESULT; an operation that throws nothing
// gives S_OK.
HRESULT ErrorOf(void (*operation)(CallContextList&), CallContextList& list) {
    return CallAtComBoundary([&] {
        operation(list);
        return S_OK;
    });
}

TEST(CallContextList, ForwardedCallNestsInsideTheOuterOne) {
    // Head returns the address of the pushed object itself, so a context must outlive its entry on
    // the list. Static storage guarantees that here.
    static const CCallContext kClassCompliant = MakeCallContext(IID_IIviDmm, "IIviDmm", "get_Range");
    static const CCallContext kSpecific = MakeCallContext(IID_IQUORDmm, "IQUORDmm", "get_Range");
    CallContextList list;
    list.Push(kClassCompliant);
    list.Push(kSpecific);
    EXPECT_EQ(list.Head(), &kSpecific);
    list.Pop();
    EXPECT_EQ(list.Head(), &kClassCompliant);
    list.Pop();
    EXPECT_EQ(ErrorOf([](CallContextList& l) { l.Head(); }, list), E_FAIL);
}

TEST(CallContextList, EmptyListRaisesFailAndStaysUsable) {
    static const CCallContext kReset = MakeCallContext(IID_IIviDriverUtility, "IIviDriverUtility", "Reset");
    CallContextList list;
    EXPECT_EQ(ErrorOf([](CallContextList& l) { l.Pop(); }, list), E_FAIL);
    EXPECT_EQ(ErrorOf([](CallContextList& l) { l.Head(); }, list), E_FAIL);
    // A re-entered member is on the list twice.
    list.Push(kReset);
    list.Push(kReset);
    // One Pop removes one entry, not both occurrences of the same address.
    list.Pop();
    EXPECT_EQ(list.Head(), &kReset);
}

}  // namespace
