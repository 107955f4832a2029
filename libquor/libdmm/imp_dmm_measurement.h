// The measurement road of the DMM: starting, triggering and aborting a measurement, the reading FIFO and the
// input connector. Only the FIFO count and the input are offered yet; the other operations answer 0xFFFF400F.
#pragma once

#include <cstdint>
#include <vector>

#include "libquor/driver_session.h"
#include "libquor/libdmm/cached_setting.h"
#include "libquor/libdmm/imp_dmm_state.h"
#include "libquor/libdmm/lib_dmm_capabilities.h"
#include "libquor/property_entry.h"

class ImpDmm;

class ImpDmmMeasurement : public LibDmmMeasurement {
 public:
  // QUORDmmInputSelectEnum.
  static constexpr int32_t kInputInternal = 1000;
  static constexpr int32_t kInputFrontPanel = 1001;
  // The module gives no value before it is asked; a simulated DMM starts on the backplane input.
  static constexpr int32_t kDefaultInput = kInputInternal;

  // `dmm` leads to the multipoint settings and the platform state that readings depend on.
  ImpDmmMeasurement(DriverSession& session, ImpDmmState& state, ImpDmm& dmm);

  int32_t Initiate() override;
  int32_t SendSoftwareTrigger() override;
  int32_t Abort() override;
  bool IsOverRange(double value) override;
  int32_t Fetch(int32_t maxTimeMilliseconds, double* reading) override;
  int32_t Read(int32_t maxTimeMilliseconds, double* reading) override;
  int32_t FetchTimeStamped(int32_t maxTimeMilliseconds, double* reading, double* timeSeconds,
                           double* timeFraction) override;
  int32_t ReadTimeStamped(int32_t maxTimeMilliseconds, double* reading, double* timeSeconds,
                          double* timeFraction) override;
  int32_t FetchMultiPoint(int32_t maxTimeMilliseconds, std::vector<double>& readings) override;
  int32_t ReadMultiPoint(int32_t maxTimeMilliseconds, std::vector<double>& readings) override;
  int32_t FetchMultiPointTimeStamped(int32_t maxTimeMilliseconds, std::vector<double>& readings,
                                     std::vector<double>& timeSeconds, std::vector<double>& timeFraction) override;
  int32_t ReadMultiPointTimeStamped(int32_t maxTimeMilliseconds, std::vector<double>& readings,
                                    std::vector<double>& timeSeconds, std::vector<double>& timeFraction) override;
  int32_t ClearFIFO() override;
  // Written whenever the exchange was tried; 0 when nothing was decoded.
  int32_t get_FIFOCount(int32_t* val) override;
  // An input the enumeration does not know gives 0x80024005 and changes nothing.
  int32_t get_Input(int32_t* val) override;
  int32_t put_Input(int32_t val) override;

  PropertyEntry<LibDmmMeasurement, int32_t> FIFOCount;
  PropertyEntry<LibDmmMeasurement, int32_t> Input;

 private:
  DmmLink link_;
  ImpDmm& dmm_;
  int32_t input_ = kDefaultInput;
};
