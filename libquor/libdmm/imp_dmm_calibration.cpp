#include "libquor/libdmm/imp_dmm_calibration.h"

ImpDmmCalibration::ImpDmmCalibration(DriverSession& session, ImpDmmState& state)
    : link_(session, state, "ImpDmmCalibration") {}

int32_t ImpDmmCalibration::ReadDate(int32_t*, int32_t*, int32_t*) { return link_.NotYetAvailable("ReadDate"); }
int32_t ImpDmmCalibration::LoadData(int32_t) { return link_.NotYetAvailable("LoadData"); }
int32_t ImpDmmCalibration::SaveData(int32_t) { return link_.NotYetAvailable("SaveData"); }
int32_t ImpDmmCalibration::WriteDate(int32_t, int32_t, int32_t) { return link_.NotYetAvailable("WriteDate"); }
int32_t ImpDmmCalibration::ReadDueDate(int32_t*, int32_t*, int32_t*) { return link_.NotYetAvailable("ReadDueDate"); }
int32_t ImpDmmCalibration::WriteDueDate(int32_t, int32_t, int32_t) { return link_.NotYetAvailable("WriteDueDate"); }
int32_t ImpDmmCalibration::WriteData(int32_t, int32_t, int32_t, double, double) {
  return link_.NotYetAvailable("WriteData");
}
int32_t ImpDmmCalibration::ReadData(int32_t, int32_t, int32_t, double, double*) {
  return link_.NotYetAvailable("ReadData");
}
int32_t ImpDmmCalibration::get_LowFreqACCalBypassK2(bool*) {
  return link_.NotYetAvailable("get_LowFreqACCalBypassK2");
}
int32_t ImpDmmCalibration::put_LowFreqACCalBypassK2(bool) {
  return link_.NotYetAvailable("put_LowFreqACCalBypassK2");
}
