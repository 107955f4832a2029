/* The VISA type stand-in as a type header that declares the types and values under its include guard but does not
 * define the error base _VI_ERROR, which a header after it must then define for the statuses written from it. */
#define VISATYPE_STAND_IN_WITHOUT_VI_ERROR
#include "visatype.h"
