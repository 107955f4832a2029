/*
 * Checks at compile time that GUID text in mixed case parses into the right fields and that GUIDs
 * compare by value, and at run time that they print back in upper case inside braces.
 */
#include "platform/com/guid.h"

#include <gtest/gtest.h>

namespace {

constexpr GUID kUnknown = MakeGuid("00000000-0000-0000-C000-000000000046");
constexpr GUID kMixed = MakeGuid("0123abcd-89Ef-4a5B-9c0d-FEDCBA987654");

// The fields land where COM's binary layout puts them.
static_assert(kMixed.Data1 == 0x0123ABCD && kMixed.Data2 == 0x89EF && kMixed.Data3 == 0x4A5B);
// Data4 holds bytes in text order: "9c0d" gives 0x9C then 0x0D, and the final pair "54" lands in
// Data4[7].
static_assert(kMixed.Data4[0] == 0x9C && kMixed.Data4[1] == 0x0D && kMixed.Data4[7] == 0x54);
static_assert(kUnknown.Data4[0] == 0xC0 && kUnknown.Data4[7] == 0x46);
static_assert(kUnknown != kMixed && kUnknown == kUnknown);
static_assert(GUID{} == GUID_NULL);

TEST(Guid, TextIsUpperCaseInBraces) {
    EXPECT_EQ(GuidToString(kUnknown), "{00000000-0000-0000-C000-000000000046}");
    EXPECT_EQ(GuidToString(kMixed), "{0123ABCD-89EF-4A5B-9C0D-FEDCBA987654}");
}

}  // namespace
