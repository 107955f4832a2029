// Module kinds of the chassis slots, as the modules report them.
#pragma once

#include <cstdint>

enum ModuleType : int32_t {
    kModuleTypeEndOfSlots = -2,  // discovery: no populated slot follows
    kModuleTypeUnset = -1,
    kModuleTypeInstrument = 0,  // the chassis itself (slot 0)
    kModuleTypeSwitch = 1,
    kModuleTypeDmm = 2,
    kModuleTypeZivIdiv = 3,
};
