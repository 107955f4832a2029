/* The IVI-C value types, for C99 and C++. Installed beside QUORDmm.h, which includes it. */
#ifndef QUORDMM_IVIC_TYPES_H
#define QUORDMM_IVIC_TYPES_H

#include <stdint.h>

/* These types and values are VISA's too. A program that includes a VISA type header first has them from there
 * (its include guard says so), with the same widths, so they are not defined a second time; VISA guards its 64-bit
 * integers apart, as older type headers lack them. */
#ifndef __VISATYPE_HEADER__
/* Fixed widths: a C long is 64 bits on this system, the IVI-C integers are not. */
typedef int16_t ViInt16;
typedef uint16_t ViUInt16;
typedef int32_t ViInt32;
typedef uint32_t ViUInt32;
typedef double ViReal64;
/* Any nonzero value reads as true; the driver writes VI_TRUE and VI_FALSE. */
typedef uint16_t ViBoolean;
typedef char ViChar;
typedef ViChar* ViString;
typedef const ViChar* ViConstString;
/* A resource name is only ever read, so a string literal may be passed from C++ too. */
typedef ViConstString ViRsrc;
typedef void* ViAddr;
/* Negative is an error, positive a warning, zero success. */
typedef ViInt32 ViStatus;
/* A session handle; VI_NULL stands for no session. */
typedef ViUInt32 ViSession;
typedef ViUInt32 ViAttr;

#define VI_NULL 0
#define VI_TRUE ((ViBoolean)1)
#define VI_FALSE ((ViBoolean)0)
#define VI_SUCCESS ((ViStatus)0)
#endif

#ifndef _VI_INT64_UINT64_DEFINED
typedef int64_t ViInt64;
#endif

#endif /* QUORDMM_IVIC_TYPES_H */
