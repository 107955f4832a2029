#include "libquor/libdmm/imp_dmm_measurement.h"

namespace {

constexpr CachedSetting<int32_t> kInput{DmmSetting::kInput};
constexpr int32_t kUnknownEnumerationValue = status_code(0x80024005);

}  // namespace

ImpDmmMeasurement::ImpDmmMeasurement(DriverSession& session, ImpDmmState& state, ImpDmm& dmm)
    : FIFOCount(ReadOnlyProperty<&LibDmmMeasurement::get_FIFOCount>(this)),
      Input(ReadWriteProperty<&LibDmmMeasurement::get_Input, &LibDmmMeasurement::put_Input>(this)),
      link_(session, state, "ImpDmmMeasurement"),
      dmm_(dmm) {}

int32_t ImpDmmMeasurement::Initiate() { return link_.NotYetAvailable("Initiate"); }
int32_t ImpDmmMeasurement::SendSoftwareTrigger() { return link_.NotYetAvailable("SendSoftwareTrigger"); }
int32_t ImpDmmMeasurement::Abort() { return link_.NotYetAvailable("Abort"); }
bool ImpDmmMeasurement::IsOverRange(double) {
  static_cast<void>(link_.NotYetAvailable("IsOverRange"));
  return false;
}
int32_t ImpDmmMeasurement::Fetch(int32_t, double*) { return link_.NotYetAvailable("Fetch"); }
int32_t ImpDmmMeasurement::Read(int32_t, double*) { return link_.NotYetAvailable("Read"); }
int32_t ImpDmmMeasurement::FetchTimeStamped(int32_t, double*, double*, double*) {
  return link_.NotYetAvailable("FetchTimeStamped");
}
int32_t ImpDmmMeasurement::ReadTimeStamped(int32_t, double*, double*, double*) {
  return link_.NotYetAvailable("ReadTimeStamped");
}
int32_t ImpDmmMeasurement::FetchMultiPoint(int32_t, std::vector<double>&) {
  return link_.NotYetAvailable("FetchMultiPoint");
}
int32_t ImpDmmMeasurement::ReadMultiPoint(int32_t, std::vector<double>&) {
  return link_.NotYetAvailable("ReadMultiPoint");
}
int32_t ImpDmmMeasurement::FetchMultiPointTimeStamped(int32_t, std::vector<double>&, std::vector<double>&,
                                                      std::vector<double>&) {
  return link_.NotYetAvailable("FetchMultiPointTimeStamped");
}
int32_t ImpDmmMeasurement::ReadMultiPointTimeStamped(int32_t, std::vector<double>&, std::vector<double>&,
                                                     std::vector<double>&) {
  return link_.NotYetAvailable("ReadMultiPointTimeStamped");
}
int32_t ImpDmmMeasurement::ClearFIFO() { return link_.NotYetAvailable("ClearFIFO"); }

int32_t ImpDmmMeasurement::get_FIFOCount(int32_t* val) {
  const SettingCommands& row = SettingRow(DmmSetting::kFifoCount);
  return link_.Query(row.name, val, [&](int32_t& out) {
    int32_t count = 0;
    const int32_t result = link_.ExchangeGet(row, count);
    out = count;
    return result;
  });
}

int32_t ImpDmmMeasurement::get_Input(int32_t* val) {
  const SettingCommands& row = kInput.row();
  return link_.Query(row.name, val, [&](int32_t& out) {
    int32_t input = input_;
    const int32_t result = link_.ExchangeGet(row, input);
    if (is_error_status(result)) return result;
    if (input != kInputInternal && input != kInputFrontPanel) return kUnknownEnumerationValue;
    input_ = input;
    out = input;
    return result;
  });
}

int32_t ImpDmmMeasurement::put_Input(int32_t val) { return link_.Put(kInput, input_, val); }
