// The face of the DMM instrument library that the driver holds: the inherent life cycle, the root settings
// and, as public members, the inherent capability objects, the root settings' property entries and the
// capability objects. Every member object is owned by the library object behind this face.
#pragma once

#include <cstdint>

#include "libquor/inherent/lib_inherent.h"
#include "libquor/inherent/property_entry.h"
#include "libquor/libdmm/lib_dmm_capabilities.h"

class LibDmm : public LibInherent {
public:
    // Sets the function, then the range, then the resolution; stops at the first that fails.
    virtual int32_t Configure(int32_t function, double range, double resolution) = 0;
    virtual int32_t get_Function(int32_t* val) = 0;
    virtual int32_t put_Function(int32_t val) = 0;
    virtual int32_t get_Range(double* val) = 0;
    virtual int32_t put_Range(double val) = 0;
    virtual int32_t get_Resolution(double* val) = 0;
    virtual int32_t put_Resolution(double val) = 0;
    virtual int32_t get_FunctionOption(int32_t* val) = 0;
    virtual int32_t put_FunctionOption(int32_t val) = 0;
    virtual int32_t get_RangeChangeDelay(double* val) = 0;
    virtual int32_t put_RangeChangeDelay(double val) = 0;

    LibInherentCapabilityUtility* Utility = nullptr;
    LibInherentCapabilityDriverOperation* DriverOperation = nullptr;
    LibInherentCapabilityIdentity* Identity = nullptr;

    PropertyEntry<LibInherent, bool> Initialized;
    PropertyEntry<LibDmm, int32_t> Function;
    PropertyEntry<LibDmm, double> Range;
    PropertyEntry<LibDmm, double> Resolution;
    PropertyEntry<LibDmm, int32_t> FunctionOption;
    PropertyEntry<LibDmm, double> RangeChangeDelay;

    LibDmmAC* AC = nullptr;
    LibDmmAdvanced* Advanced = nullptr;
    LibDmmFrequency* Frequency = nullptr;
    LibDmmMeasurement* Measurement = nullptr;
    LibDmmTrigger* Trigger = nullptr;
    LibDmmTemperature* Temperature = nullptr;
    LibDmmPlatform* Platform = nullptr;
    LibDmmMath* Math = nullptr;
    LibDmmLimit* Limit = nullptr;
    LibDmmConfiguration* Configuration = nullptr;
    LibDmmCalibration* Calibration = nullptr;
};

// A new DMM library object with a driver session of its own; the caller deletes it through LibDmm. The
// only exception it lets out is QUORException (0x80047056 when memory runs out).
LibDmm* CreateLibDmm();
