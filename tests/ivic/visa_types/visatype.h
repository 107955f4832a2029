/* A stand-in for a VISA type header, written for the tests: the types and values as such a header declares them on
 * a 64-bit Linux system, under its include guard and with its 64-bit integers guarded apart. Nothing else is
 * guarded: a header included before it must have declared each type as the same type and each value with the same
 * tokens. */
#ifndef __VISATYPE_HEADER__
#define __VISATYPE_HEADER__

#if !defined(_VI_INT64_UINT64_DEFINED)
typedef signed long long ViInt64;
typedef unsigned long long ViUInt64;
#define _VI_INT64_UINT64_DEFINED
#endif

typedef unsigned int ViUInt32;
typedef signed int ViInt32;
typedef unsigned short ViUInt16;
typedef signed short ViInt16;
typedef double ViReal64;
typedef ViUInt16 ViBoolean;
typedef char ViChar;
typedef ViChar* ViString;
typedef const ViChar* ViConstString;
typedef ViString ViRsrc;
typedef void* ViAddr;
typedef ViInt32 ViStatus;
typedef ViUInt32 ViObject;
typedef ViObject ViSession;
typedef ViUInt32 ViAttr;

#define VI_NULL (0)
#define VI_TRUE (1)
#define VI_FALSE (0)
#define VI_SUCCESS (0L)
/* Some VISA type headers leave the error base out (visatype_without_vi_error.h). */
#ifndef VISATYPE_STAND_IN_WITHOUT_VI_ERROR
/* clang-format off */
#define _VI_ERROR (-2147483647L-1)
/* clang-format on */
#endif

#endif
