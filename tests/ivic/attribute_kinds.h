// What the tests know of the attributes, written from the driver's documentation rather than read from its
// table: which cannot be written, which answer without a session, and the five read in a way of their own.
#pragma once

#include <set>

#include "ivic/QUORDmm.h"

inline const std::set<ViAttr> kReadOnlyIds{
    IVI_ATTR_SPECIFIC_DRIVER_DESCRIPTION,
    IVI_ATTR_SPECIFIC_DRIVER_PREFIX,
    IVI_ATTR_SPECIFIC_DRIVER_VENDOR,
    IVI_ATTR_SPECIFIC_DRIVER_REVISION,
    IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION,
    IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION,
    IVI_ATTR_LOGICAL_NAME,
    IVI_ATTR_IO_RESOURCE_DESCRIPTOR,
    IVI_ATTR_DRIVER_SETUP,
    IVI_ATTR_GROUP_CAPABILITIES,
    IVI_ATTR_SUPPORTED_INSTRUMENT_MODELS,
    IVI_ATTR_INSTRUMENT_FIRMWARE_REVISION,
    IVI_ATTR_INSTRUMENT_MANUFACTURER,
    IVI_ATTR_INSTRUMENT_MODEL,
    IVIDMM_ATTR_ACTUAL_RANGE,
    IVIDMM_ATTR_APERTURE_TIME,
    IVIDMM_ATTR_APERTURE_TIME_UNITS,
    QUORDMM_ATTR_CONFIGURATION_COUNT,
    QUORDMM_ATTR_CONFIGURATION_LIST,
    QUORDMM_ATTR_INTERNAL_TEMPERATURE,
    QUORDMM_ATTR_SERIAL_NUMBER,
    QUORDMM_ATTR_STATE,
    QUORDMM_ATTR_ACTUAL_RANGE,
    QUORDMM_ATTR_APERTURE_TIME_UNITS,
    QUORDMM_ATTR_FIFO_COUNT,
};

// Read through the identity interface, also with Vi VI_NULL.
inline const std::set<ViAttr> kIdentityIds{
    IVI_ATTR_SPECIFIC_DRIVER_DESCRIPTION,
    IVI_ATTR_SPECIFIC_DRIVER_VENDOR,
    IVI_ATTR_SPECIFIC_DRIVER_REVISION,
    IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION,
    IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION,
    IVI_ATTR_GROUP_CAPABILITIES,
    IVI_ATTR_SUPPORTED_INSTRUMENT_MODELS,
};

// Booleans written to the caller whenever the status is not an error (others: whenever the driver's result is
// no failure).
inline const std::set<ViAttr> kStoredOnStatusIds{QUORDMM_ATTR_LOW_FREQ_AC_CAL_BYPASS_K2, QUORDMM_ATTR_TRIGGER_BUFFERED};
// Texts copied whenever the status is not an error, the copy's result replacing a warning.
inline const std::set<ViAttr> kCopiedOnStatusIds{QUORDMM_ATTR_CONFIGURATION_LIST, QUORDMM_ATTR_SERIAL_NUMBER};
