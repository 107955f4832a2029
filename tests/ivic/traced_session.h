// A simulated session that traces every call to a named file, as a test opens it through the C functions.
#pragma once

#include <string>

#include "ivic/QUORDmm.h"
#include "ivic/resource_name.h"

// Opens the session; `traceName` names the trace file (".xml" is added).
inline ViStatus InitTraced(const std::string& traceName, ViSession* vi) {
    const std::string options = "Simulate=True,DriverSetup=Trace=True,TraceName=" + traceName;
    return QUORDmm_InitWithOptions(ResourceName("TCPIP0::127.0.0.1::INSTR"), VI_FALSE, VI_FALSE, options.c_str(), vi);
}
