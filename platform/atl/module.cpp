/*
 * Builds the one shared module counter on its first use.
 */
#include "platform/atl/module.h"

CAtlModule& AtlModule() {
    static CAtlModule module;
    return module;
}
