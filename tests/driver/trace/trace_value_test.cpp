/*
 * Checks the text and the type name that tracing gives for a VARIANT. A table pairs each value
 * with both expected strings and runs as one parameterized test per row; two separate tests cover
 * array type names and a value held by reference. Make builds the variants from a type tag and a
 * payload stored in a chosen member.
 */
#include "driver/trace/trace_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

namespace {

struct ValueCase {
    const char* label;
    VARIANT value;
    const char* text;
    const char* type;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in failures instead of
// the raw bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.label;
}

// Member is a pointer to the VARIANT member that receives the value. Tag and member are chosen
// separately, so the caller has to keep them matched.
template <auto Member, typename T>
VARIANT Make(VARTYPE vt, T value) {
    VARIANT variant{};
    variant.vt = vt;
    variant.*Member = value;
    return variant;
}

// The by-reference rows store the addresses of these three, so they have to live as long as
// kValues.
double gReferencedDouble = 2.5;
BSTR gReferencedText = nullptr;  // a null BSTR reads as the empty text
LONG gReferencedLong = -42;

// Doubles are expected with at most 15 significant digits: 0.1f widens to about
// 0.10000000149011612 and comes out as 0.100000001490116. Some integers change sign on the way:
// 0xFFFFFFFF under VT_UI4 is expected as -1, and -1 under VT_I1 as 255. The labels also become
// test names, so they must be unique and hold nothing but letters, digits or underscores.
const ValueCase kValues[] = {
    {"Empty", Make<&VARIANT::llVal>(VT_EMPTY, 0), "(empty)", "(unknown)"},
    {"Null", Make<&VARIANT::llVal>(VT_NULL, 0), "(null)", "(unknown)"},
    {"Int16", Make<&VARIANT::iVal>(VT_I2, int16_t{-3}), "-3", "Int16"},
    {"Int32", Make<&VARIANT::lVal>(VT_I4, -7), "-7", "Int32"},
    {"Int", Make<&VARIANT::intVal>(VT_INT, 2147483647), "2147483647", "Int32"},
    {"UInt32ReadAsSigned", Make<&VARIANT::ulVal>(VT_UI4, 0xFFFFFFFFu), "-1", "UInt32"},
    {"Single", Make<&VARIANT::fltVal>(VT_R4, 0.5f), "0.5", "Single"},
    {"SingleWidened", Make<&VARIANT::fltVal>(VT_R4, 0.1f), "0.100000001490116", "Single"},
    {"WholeDouble", Make<&VARIANT::dblVal>(VT_R8, 10.0), "10", "Double"},
    {"FifteenDigits", Make<&VARIANT::dblVal>(VT_R8, 1.0 / 3.0), "0.333333333333333", "Double"},
    {"HugeDouble", Make<&VARIANT::dblVal>(VT_R8, 1e300), "1e+300", "Double"},
    {"Text", Make<&VARIANT::bstrVal>(VT_BSTR, SysAllocString(u"h\u00e9 <&>")), "h\xc3\xa9 <&>", "String"},
    {"NullText", Make<&VARIANT::bstrVal>(VT_BSTR, BSTR{}), "", "String"},
    {"Dispatch", Make<&VARIANT::pdispVal>(VT_DISPATCH, nullptr), "(interface)", "IDispatch"},
    {"Unknown", Make<&VARIANT::punkVal>(VT_UNKNOWN, nullptr), "(interface)", "IUnknown"},
    {"True", Make<&VARIANT::boolVal>(VT_BOOL, VARIANT_TRUE), "true", "Boolean"},
    {"False", Make<&VARIANT::boolVal>(VT_BOOL, VARIANT_FALSE), "false", "Boolean"},
    {"AnyNonZeroIsTrue", Make<&VARIANT::boolVal>(VT_BOOL, VARIANT_BOOL{1}), "true", "Boolean"},
    {"CharReadAsUnsigned", Make<&VARIANT::cVal>(VT_I1, int8_t{-1}), "255", "Char"},
    {"Byte", Make<&VARIANT::bVal>(VT_UI1, uint8_t{200}), "200", "Byte"},
    {"UInt16", Make<&VARIANT::uiVal>(VT_UI2, uint16_t{65535}), "65535", "UInt16"},
    {"Int64", Make<&VARIANT::llVal>(VT_I8, std::numeric_limits<int64_t>::min()), "-9223372036854775808", "Int64"},
    {"UInt64ReadAsSigned", Make<&VARIANT::ullVal>(VT_UI8, ~uint64_t{0}), "-1", "UInt64"},
    {"OtherType", Make<&VARIANT::llVal>(VARTYPE{10}, 0), "(unknown)", "(unknown)"},
    {"DoubleByReference", Make<&VARIANT::pdblVal>(VT_R8 | VT_BYREF, &gReferencedDouble), "2.5", "Double"},
    {"TextByReference", Make<&VARIANT::pbstrVal>(VT_BSTR | VT_BYREF, &gReferencedText), "", "String"},
    {"LongByReference", Make<&VARIANT::plVal>(VT_I4 | VT_BYREF, &gReferencedLong), "-42", "Int32"},
    {"VariantByReference", Make<&VARIANT::pvarVal>(VT_VARIANT | VT_BYREF, nullptr), "(variant)", "VARIANT"},
};

class TraceValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(TraceValueTest, TextAndTypeName) {
    EXPECT_EQ(TraceValueText(GetParam().value), GetParam().text);
    EXPECT_EQ(TraceTypeName(GetParam().value.vt), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(Types, TraceValueTest, testing::ValuesIn(kValues),
                         [](const testing::TestParamInfo<ValueCase>& info) { return info.param.label; });

TEST(TraceValueTest, ArrayTypeNamesCarryBrackets) {
    EXPECT_EQ(TraceArrayTypeName(VT_R8), "Double[]");
    EXPECT_EQ(TraceArrayTypeName(VT_BSTR), "String[]");
    EXPECT_EQ(TraceArrayTypeName(VARTYPE{10}), "(unknown)") << "an unnamed type never gets brackets";
}

TEST(TraceValueTest, ReferenceIsReadWhenWritten) {
    double value = 1.0;
    const VARIANT reference = Make<&VARIANT::pdblVal>(VT_R8 | VT_BYREF, &value);
    // Changed after the variant was built: getting 7.25 rather than 1 means that the pointer is
    // followed at formatting time.
    value = 7.25;
    EXPECT_EQ(TraceValueText(reference), "7.25");
}

}  // namespace
