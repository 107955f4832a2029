/* The public header in C99 after a VISA type header, as a program that also uses VISA includes it: the types and
 * values both headers know are defined once, and the driver's functions take them. */
/* The order is the point. */
/* clang-format off */
#include <visatype.h>
#include <QUORDmm.h>
/* clang-format on */

int main(void) {
    ViStatus (*const init)(ViRsrc, ViBoolean, ViBoolean, ViSession*) = QUORDmm_init;
    ViStatus (*const get)(ViSession, ViConstString, ViAttr, ViInt64*) = QUORDmm_GetAttributeViInt64;
    const ViSession vi = VI_NULL;
    const ViStatus status = VI_SUCCESS;
    const ViBoolean yes = VI_TRUE;
    return init != 0 && get != 0 && vi == 0 && status == 0 && yes == 1 ? 0 : 1;
}
