// The few preprocessor helpers that turn the rows of interface_rows.h into code: a loop over a member's
// parameters and the spelling of each parameter type. Nothing here knows a member.
#pragma once

// The number of arguments, 0 to 5 (a member has at most five parameters).
#define QUOR_COUNT(...) QUOR_COUNT_(_ __VA_OPT__(, ) __VA_ARGS__, 5, 4, 3, 2, 1, 0)
#define QUOR_COUNT_(_, a, b, c, d, e, n, ...) n

// QUOR_EACH(m, sep, p1, p2, ...) gives `m p1 sep() m p2 ...`: each parameter is a parenthesised
// (direction, type, name), so `m p1` calls m with the three. sep is QUOR_COMMA or QUOR_NOTHING.
#define QUOR_EACH(m, sep, ...) QUOR_EACH_N(QUOR_COUNT(__VA_ARGS__), m, sep __VA_OPT__(, ) __VA_ARGS__)
#define QUOR_EACH_N(n, m, sep, ...) QUOR_EACH_N_(n, m, sep __VA_OPT__(, ) __VA_ARGS__)
#define QUOR_EACH_N_(n, m, sep, ...) QUOR_EACH_##n(m, sep __VA_OPT__(, ) __VA_ARGS__)
#define QUOR_EACH_0(m, sep)
#define QUOR_EACH_1(m, sep, p) m p
#define QUOR_EACH_2(m, sep, p, ...) m p sep() QUOR_EACH_1(m, sep, __VA_ARGS__)
#define QUOR_EACH_3(m, sep, p, ...) m p sep() QUOR_EACH_2(m, sep, __VA_ARGS__)
#define QUOR_EACH_4(m, sep, p, ...) m p sep() QUOR_EACH_3(m, sep, __VA_ARGS__)
#define QUOR_EACH_5(m, sep, p, ...) m p sep() QUOR_EACH_4(m, sep, __VA_ARGS__)
#define QUOR_COMMA() ,
#define QUOR_NOTHING()

// The C++ type of a parameter type of the rows. An enumeration crosses every interface as a plain 32-bit
// integer, never as a C++ enumeration type: a caller may pass any value, and the implementations decide.
#define QUOR_TYPE(type) QUOR_TYPE_##type
#define QUOR_TYPE_Long LONG
#define QUOR_TYPE_Double double
#define QUOR_TYPE_Bool VARIANT_BOOL
#define QUOR_TYPE_Bstr BSTR
#define QUOR_TYPE_DoubleArray SAFEARRAY*
#define QUOR_TYPE_Enum(enumeration) LONG
#define QUOR_TYPE_Interface(interface) interface*

// The declared type: an In value as it is, an Out or InOut value by pointer.
#define QUOR_ARGUMENT_TYPE(direction, type) QUOR_ARGUMENT_##direction(QUOR_TYPE(type))
#define QUOR_ARGUMENT_In(t) t
#define QUOR_ARGUMENT_Out(t) t*
#define QUOR_ARGUMENT_InOut(t) t*

// One declared parameter, and a member's parameter list.
#define QUOR_DECLARE_PARAMETER(direction, type, name) QUOR_ARGUMENT_TYPE(direction, type) name
#define QUOR_PARAMETER_LIST(...) QUOR_EACH(QUOR_DECLARE_PARAMETER, QUOR_COMMA __VA_OPT__(, ) __VA_ARGS__)
