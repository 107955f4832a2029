// Calibration data of the module: coefficients, dates and stored sets. Not offered yet: every operation
// answers 0xFFFF400F.
#pragma once

#include <cstdint>

#include "libquor/driver_session.h"
#include "libquor/libdmm/cached_setting.h"
#include "libquor/libdmm/imp_dmm_state.h"
#include "libquor/libdmm/lib_dmm_capabilities.h"

class ImpDmmCalibration : public LibDmmCalibration {
 public:
  ImpDmmCalibration(DriverSession& session, ImpDmmState& state);

  int32_t ReadDate(int32_t* day, int32_t* month, int32_t* year) override;
  int32_t LoadData(int32_t calibrationSet) override;
  int32_t SaveData(int32_t calibrationSet) override;
  int32_t WriteDate(int32_t day, int32_t month, int32_t year) override;
  int32_t ReadDueDate(int32_t* day, int32_t* month, int32_t* year) override;
  int32_t WriteDueDate(int32_t day, int32_t month, int32_t year) override;
  int32_t WriteData(int32_t function, int32_t option, int32_t item, double range, double data) override;
  int32_t ReadData(int32_t function, int32_t option, int32_t item, double range, double* data) override;
  int32_t get_LowFreqACCalBypassK2(bool* val) override;
  int32_t put_LowFreqACCalBypassK2(bool val) override;

 private:
  DmmLink link_;
};
