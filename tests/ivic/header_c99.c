/* The public header as a C99 program sees it, compiled with every warning an error: its types, statuses,
 * attribute ids, enumerations and prototypes, each prototype bound to the library's function. */
#include <QUORDmm.h>
#include <stddef.h>

typedef void (*AnyFunction)(void);

/* 7 session, error and lock functions, 12 inherent, 14 class, 46 instrument-specific and 12 attribute accessors. */
#define EXPECTED_FUNCTIONS 91

int main(void) {
    /* Every prototype of the header, as the build read them from it. */
#define QUOR_HEADER_FUNCTION(name) (AnyFunction) name,
    const AnyFunction functions[] = {
#include "header_functions.inc"
    };
    size_t bound = 0;
    size_t i;
    for (i = 0; i < sizeof functions / sizeof functions[0]; ++i) bound += functions[i] != NULL;
    /* The statuses are ViStatus values with their sign; the ids fit ViAttr. */
    const ViStatus error = IVI_ERROR_NULL_POINTER;
    const ViStatus warning = IVIDMM_WARN_OVER_RANGE;
    const ViAttr id = QUORDMM_ATTR_SAMPLE_INTERVAL;
    const QUORDmmFunctionEnum function = QUORDmmFunction4WireRes;
    return bound == EXPECTED_FUNCTIONS && bound == sizeof functions / sizeof functions[0] && error < 0 && warning > 0 &&
                   id == 1150097 && function == 101
               ? 0
               : 1;
}
