/*
 * Checks the VARIANT functions: conversion by VariantChangeType, deep copies by VariantCopy and
 * release by VariantClear. A table drives most conversions: each case builds its source afresh,
 * converts it into a target that already holds a value, and expects either the converted value or
 * an untouched target. The copy and clear tests watch ownership from outside, by a reference count
 * and by the live BSTR and array counts of com_testing, set against a count taken earlier in the
 * same test. Holder clears what a test leaves in it.
 */
#include "platform/com/variant.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <type_traits>

#include "platform/com/testing.h"
#include "platform/com/unknown.h"

namespace {

// Owns one VARIANT for the length of a test.
struct Holder {
    VARIANT v;
    Holder() { VariantInit(&v); }
    ~Holder() { VariantClear(&v); }
};

// The caller owns the BSTR and gets rid of it through a Holder or by converting the VARIANT in
// place. A null text gives VT_BSTR with a null bstrVal, which the null_bstr case needs.
VARIANT Text(const char16_t* text) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    return v;
}

// The type_identity_t keeps value out of deduction, so Field comes from the member pointer alone
// and a plain 5 converts to the type of lVal.
template <typename Field>
VARIANT Scalar(VARTYPE vt, Field VARIANT::*field, std::type_identity_t<Field> value) {
    VARIANT v{};
    v.vt = vt;
    v.*field = value;
    return v;
}

struct ChangeCase {
    const char* name;
    // A function instead of a ready VARIANT, so that no BSTR is allocated while the static table
    // is built and each run owns its own.
    VARIANT (*source)();
    VARTYPE target;
    std::optional<double> expected;  // nothing: DISP_E_TYPEMISMATCH
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

// A double holds each 16-bit and 32-bit integer exactly, so results compare without a tolerance.
// Anything but VT_BOOL and VT_I4 is read as dblVal, which fits the cases that succeed: their
// targets are VT_BOOL, VT_I4 and VT_R8.
double ValueOf(const VARIANT& v) {
    switch (v.vt) {
        case VT_BOOL:
            return v.boolVal;
        case VT_I4:
            return v.lVal;
        default:
            return v.dblVal;
    }
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. 2147483648, also
// written 0x80000000u, is one more than a LONG holds. VARIANT_TRUE is -1, hence the -1 of
// bool_to_long.
const ChangeCase kChanges[] = {
    {"text_true_any_case", [] { return Text(u" TrUe "); }, VT_BOOL, VARIANT_TRUE},
    {"text_false", [] { return Text(u"false"); }, VT_BOOL, VARIANT_FALSE},
    {"text_number_to_bool", [] { return Text(u"2"); }, VT_BOOL, VARIANT_TRUE},
    {"text_zero_to_bool", [] { return Text(u"0"); }, VT_BOOL, VARIANT_FALSE},
    {"text_yes_to_bool", [] { return Text(u"yes"); }, VT_BOOL, std::nullopt},
    {"text_true_to_long", [] { return Text(u"true"); }, VT_I4, std::nullopt},
    {"text_long", [] { return Text(u"-42"); }, VT_I4, -42},
    {"text_plus_sign", [] { return Text(u"+7"); }, VT_I4, 7},
    {"text_half_rounds_to_even", [] { return Text(u"2.5"); }, VT_I4, 2},
    {"text_half_rounds_up_to_even", [] { return Text(u"3.5"); }, VT_I4, 4},
    {"text_long_overflow", [] { return Text(u"2147483648"); }, VT_I4, std::nullopt},
    {"text_long_lowest", [] { return Text(u"-2147483648"); }, VT_I4, -2147483648.0},
    {"text_c_locale_double", [] { return Text(u"1.5e3"); }, VT_R8, 1500.0},
    {"text_comma_is_not_decimal", [] { return Text(u"1,5"); }, VT_R8, std::nullopt},
    {"text_trailing_junk", [] { return Text(u"12V"); }, VT_R8, std::nullopt},
    {"text_empty", [] { return Text(u""); }, VT_R8, std::nullopt},
    {"null_bstr", [] { return Text(nullptr); }, VT_I4, std::nullopt},
    {"text_nan", [] { return Text(u"nan"); }, VT_R8, std::nullopt},
    {"text_huge", [] { return Text(u"1e400"); }, VT_R8, std::nullopt},
    {"bool_to_long", [] { return Scalar(VT_BOOL, &VARIANT::boolVal, VARIANT_TRUE); }, VT_I4, -1},
    {"bool_to_double", [] { return Scalar(VT_BOOL, &VARIANT::boolVal, VARIANT_TRUE); }, VT_R8, -1.0},
    {"long_to_bool", [] { return Scalar(VT_I4, &VARIANT::lVal, 5); }, VT_BOOL, VARIANT_TRUE},
    {"double_to_long", [] { return Scalar(VT_R8, &VARIANT::dblVal, -1.5); }, VT_I4, -2},
    {"double_too_big", [] { return Scalar(VT_R8, &VARIANT::dblVal, 3e9); }, VT_I4, std::nullopt},
    {"uint_too_big", [] { return Scalar(VT_UI4, &VARIANT::ulVal, 0x80000000u); }, VT_I4, std::nullopt},
    {"empty_is_zero", [] { return VARIANT{}; }, VT_R8, 0.0},
    {"null_does_not_convert", [] { return Scalar(VT_NULL, &VARIANT::lVal, 0); }, VT_I4, std::nullopt},
    {"to_text_is_not_offered", [] { return Scalar(VT_I4, &VARIANT::lVal, 1); }, VT_BSTR, std::nullopt},
};

class ChangeTypeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeTypeTest, ConvertsOrLeavesTheTargetAlone) {
    const ChangeCase& c = GetParam();
    Holder source;
    source.v = c.source();
    Holder target;
    // No case converts to VT_I2, so finding VT_I2 and 77 afterwards proves that a refused
    // conversion wrote nothing.
    target.v = Scalar(VT_I2, &VARIANT::iVal, 77);
    const HRESULT hr = VariantChangeType(&target.v, &source.v, 0, c.target);
    if (c.expected) {
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(target.v.vt, c.target);
        EXPECT_EQ(ValueOf(target.v), *c.expected);
    } else {
        EXPECT_EQ(hr, DISP_E_TYPEMISMATCH);
        EXPECT_EQ(target.v.vt, VT_I2);
        EXPECT_EQ(target.v.iVal, 77);
    }
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ChangeTypeTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VariantChangeType, ReadsThroughAReferenceAndConvertsInPlace) {
    double reading = 9.75;
    VARIANT byRef{};
    byRef.vt = VT_R8 | VT_BYREF;
    byRef.pdblVal = &reading;
    VARIANT target{};
    ASSERT_EQ(VariantChangeType(&target, &byRef, 0, VT_I4), S_OK);
    EXPECT_EQ(target.lVal, 10);

    // Counted before the text is allocated, so an equal count at the end means the conversion
    // freed the BSTR it replaced.
    const long live = com_testing::LiveBstrCount();
    VARIANT text = Text(u"12");
    ASSERT_EQ(VariantChangeType(&text, &text, 0, VT_R8), S_OK);
    EXPECT_EQ(text.vt, VT_R8);
    EXPECT_EQ(text.dblVal, 12.0);
    EXPECT_EQ(com_testing::LiveBstrCount(), live);  // the text was freed
}

// Lives on the stack, so Release only counts and deletes nothing. The count starts at 1 for the
// test's own reference and must be back there once the VARIANTs are cleared.
class CountingUnknown final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++count; }
    ULONG Release() override { return --count; }
    ULONG count = 1;
};

TEST(VariantCopy, CopiesDeeplyAndClearReleases) {
    const long live = com_testing::LiveBstrCount();
    CountingUnknown object;
    {
        Holder source;
        source.v.vt = VT_UNKNOWN;
        source.v.punkVal = &object;
        // Storing the pointer takes no reference, yet the Holder will release one. The count goes
        // from 1 to 2 here, and to 3 with the copy.
        object.AddRef();
        Holder target;
        ASSERT_EQ(VariantCopy(&target.v, &source.v), S_OK);
        EXPECT_EQ(object.count, 3u);

        Holder text;
        text.v.vt = VT_BSTR;
        // The zero in the middle shows whether the copy goes by the BSTR's length of 3 or stops
        // after the first letter.
        text.v.bstrVal = SysAllocStringLen(u"a\0b", 3);
        ASSERT_EQ(VariantCopy(&target.v, &text.v), S_OK);  // replaces, releasing the interface
        EXPECT_EQ(object.count, 2u);
        EXPECT_NE(target.v.bstrVal, text.v.bstrVal);
        EXPECT_EQ(BstrView(target.v.bstrVal), BstrView(text.v.bstrVal));
    }
    EXPECT_EQ(object.count, 1u);
    EXPECT_EQ(com_testing::LiveBstrCount(), live);
}

TEST(VariantCopy, FailedCopyLeavesTheTarget) {
    Holder source;
    source.v = Text(u"abc");
    Holder target;
    target.v = Scalar(VT_I4, &VARIANT::lVal, 3);
    // Must follow the call of Text, whose own allocation would otherwise be the one to fail.
    com_testing::FailNextBstrAllocation();
    EXPECT_EQ(VariantCopy(&target.v, &source.v), E_OUTOFMEMORY);
    EXPECT_EQ(target.v.vt, VT_I4);
    EXPECT_EQ(target.v.lVal, 3);
}

TEST(VariantClear, ArraysAreDestroyedReferencesOwnNothing) {
    const long liveArrays = com_testing::LiveArrayCount();
    Holder array;
    array.v.vt = VT_ARRAY | VT_R8;
    array.v.parray = SafeArrayCreateVector(VT_R8, 0, 3);
    EXPECT_EQ(com_testing::LiveArrayCount(), liveArrays + 1);
    EXPECT_EQ(VariantClear(&array.v), S_OK);
    EXPECT_EQ(com_testing::LiveArrayCount(), liveArrays);

    BSTR text = SysAllocString(u"kept");
    Holder reference;
    reference.v.vt = VT_BSTR | VT_BYREF;
    reference.v.pbstrVal = &text;
    EXPECT_EQ(VariantClear(&reference.v), S_OK);
    EXPECT_EQ(BstrView(text), u"kept");
    SysFreeString(text);

    Holder unknown;
    unknown.v.vt = VT_BSTR | VT_ARRAY;
    EXPECT_EQ(VariantClear(&unknown.v), DISP_E_BADVARTYPE);
    // Emptied by hand, so that the destructor's VariantClear meets a type it accepts.
    unknown.v.vt = VT_EMPTY;
}

}  // namespace
