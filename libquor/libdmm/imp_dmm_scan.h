// The controller of the scan the module runs by itself. The DMM clears the module's scan list whenever it
// closes; the rest of the controller is not offered yet.
#pragma once

#include <cstdint>

#include "libquor/driver_session.h"
#include "libquor/libdmm/cached_setting.h"
#include "libquor/libdmm/imp_dmm_state.h"

class ImpDmmScan {
 public:
  ImpDmmScan(DriverSession& session, ImpDmmState& state);

  // Clears the module's scan list: the exchange's code; no trace, no connection check, not reported.
  [[nodiscard]] int32_t ClearList();

 private:
  DmmLink link_;
};
