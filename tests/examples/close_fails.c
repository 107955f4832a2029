/* The driver as a program loads it, except that closing a session fails once the session is closed: given to the
   Python example as its library, so that a test can see what a close failing after Ctrl-C is reported as. Every
   other function is the driver's own, found through this library's dependency on it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>

#include "QUORDmm.h"

__attribute__((visibility("default"))) ViStatus QUORDmm_close(ViSession Vi) {
    ViStatus (*close)(ViSession) = (ViStatus(*)(ViSession))dlsym(RTLD_NEXT, "QUORDmm_close");
    if (close != NULL) close(Vi);
    return IVI_ERROR_CANNOT_RECOVER;
}
