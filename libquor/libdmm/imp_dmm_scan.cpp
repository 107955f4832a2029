#include "libquor/libdmm/imp_dmm_scan.h"

ImpDmmScan::ImpDmmScan(DriverSession& session, ImpDmmState& state) : link_(session, state, "ImpDmmScan") {}

int32_t ImpDmmScan::ClearList() {
  const ImpDmmState& state = link_.state();
  const int32_t sent =
      send_command(*state.wire, link_.Context(), state.dmmSlot, kOpScanClear.opcode, kOpScanClear.request);
  if (is_error_status(sent)) return sent;
  return receive_command(*state.wire, link_.Context(), state.dmmSlot, kOpScanClear.opcode, kOpScanClear.reply);
}
