// The fixed identity of a driver: its texts, specification version, capabilities and instrument time-outs.
// The driver class fills it at FinalConstruct.
#pragma once

#include <string>

#include "platform/com/types.h"

struct DriverIdentityBlock {
    // The unit is the I/O object's; no I/O object exists in this driver.
    static constexpr LONG kDefaultInstrumentTimeout = 30000;

    std::string softwareModuleName;
    std::string identifier;
    std::string vendor;
    std::string description;
    std::string revision;
    std::string groupCapabilities;
    std::string supportedInstrumentModels;
    // The model when Initialize found none.
    std::string defaultModel;
    LONG specificationMinorVersion = 0;
    LONG specificationMajorVersion = 0;
    bool interchangeCheckSupported = false;
    LONG selfTestTimeout = kDefaultInstrumentTimeout;
    LONG disableTimeout = kDefaultInstrumentTimeout;
    LONG resetTimeout = kDefaultInstrumentTimeout;
    LONG coercionQueueCapacity = 0;
};
