/* The IVI-C value types, for C and C++. Installed beside QUORDmm.h, which includes it. */
#ifndef QUORDMM_IVIC_TYPES_H
#define QUORDMM_IVIC_TYPES_H

/* These types and values are VISA's too, and IVI-style headers declare them as well. Each is written exactly as a
 * VISA type header writes it on this system (int 32 bits, long long 64; a C long is 64 bits here, the IVI-C
 * integers are not), so that such a header may also come after this one: C11 and C++ allow a typedef repeated with
 * the same type, and any C or C++ an identical macro. A program that includes a VISA type header first has them
 * from there (its include guard says so), the only order C99 allows, as it forbids a repeated typedef. VISA guards
 * its 64-bit integers apart, as older type headers lack them. */
#ifndef __VISATYPE_HEADER__
typedef unsigned int ViUInt32;
typedef signed int ViInt32;
typedef unsigned short ViUInt16;
typedef signed short ViInt16;
typedef double ViReal64;
/* Any nonzero value reads as true; the driver writes VI_TRUE and VI_FALSE. */
typedef ViUInt16 ViBoolean;
typedef char ViChar;
typedef ViChar* ViString;
typedef const ViChar* ViConstString;
/* Only ever read: from C++, pass a text that is not a string literal, or cast the literal. */
typedef ViString ViRsrc;
typedef void* ViAddr;
/* Negative is an error, positive a warning, zero success. */
typedef ViInt32 ViStatus;
/* A session handle; VI_NULL stands for no session. */
typedef ViUInt32 ViSession;
typedef ViUInt32 ViAttr;

/* An IVI-style header included first may have defined them. */
#ifndef VI_NULL
#define VI_NULL (0)
#endif
#ifndef VI_TRUE
#define VI_TRUE (1)
#endif
#ifndef VI_FALSE
#define VI_FALSE (0)
#endif
#ifndef VI_SUCCESS
#define VI_SUCCESS (0L)
#endif
#endif

/* The base of VISA's errors, IVI's too, which the statuses of QUORDmm.h are written from. Outside the block above,
 * as a VISA type header that leaves it out keeps its guard all the same. Spelled as VISA spells it, which
 * clang-format would space apart. */
#ifndef _VI_ERROR
/* clang-format off */
#define _VI_ERROR (-2147483647L-1)
/* clang-format on */
#endif

#ifndef _VI_INT64_UINT64_DEFINED
typedef signed long long ViInt64;
#endif

#endif /* QUORDMM_IVIC_TYPES_H */
