/* A program's use of the public header beside a VISA type header and an IVI-style header, both stand-ins of the
 * tests. Each case of the build puts the headers in front of this file (-include) in its own order and compiles it
 * in its own C or C++ standard, with every warning an error: the headers must compile together, the functions take
 * the shared types, and the shared values mean the same whichever header defined them. */

/* Holds at compile time, in C99 and C++ alike: an array of negative size does not compile. */
#define HOLDS(name, condition) typedef char name[(condition) ? 1 : -1]

HOLDS(vi_values, VI_SUCCESS == 0 && VI_NULL == 0 && VI_TRUE == 1 && VI_FALSE == 0);
HOLDS(ivi_statuses, IVI_ERROR_NULL_POINTER == (ViStatus)0xBFFA0058 && IVI_WARN_NSUP_ID_QUERY == (ViStatus)0x3FFA0065 &&
                        IVI_ERROR_INVALID_SESSION_HANDLE == (ViStatus)0xBFFA1190);
HOLDS(ivi_attributes, IVI_ATTR_RANGE_CHECK == 1050002 && IVI_ATTR_INSTRUMENT_MODEL == 1050512);
HOLDS(widths, sizeof(ViInt16) == 2 && sizeof(ViInt32) == 4 && sizeof(ViInt64) == 8 && sizeof(ViBoolean) == 2 &&
                  sizeof(ViSession) == 4 && sizeof(ViStatus) == 4);

/* Compiled, never run: each function bound to a pointer of the shared types. */
int main(void) {
    ViStatus (*const init)(ViRsrc, ViBoolean, ViBoolean, ViSession*) = QUORDmm_init;
    ViStatus (*const get)(ViSession, ViConstString, ViAttr, ViInt64*) = QUORDmm_GetAttributeViInt64;
    ViStatus (*const error)(ViSession, ViStatus*, ViInt32, ViChar[]) = QUORDmm_GetError;
    (void)init;
    (void)get;
    (void)error;
    return 0;
}
