/*
 * Puts the settings back to their uninitialized values; the scalar fields have no other
 * initializer, so a new one must be assigned here.
 */
#include "libquor/session/driver_settings.h"

#include "libquor/session/module_type.h"

void DriverSettings::Reset() {
    cache = true;
    driverSetup.clear();
    resourceName.clear();
    interchangeCheck = false;
    queryInstrStatus = false;
    rangeCheck = true;
    recordCoercions = false;
    simulate = false;
    reset = false;
    idQuery = false;
    singleSlot = kNoSingleSlot;
    individualRelayMode = false;
    moduleType = kModuleTypeUnset;
}
