// Named configurations stored on the module. Not offered yet: every operation answers 0xFFFF400F.
#pragma once

#include <cstdint>
#include <string>

#include "libquor/driver_session.h"
#include "libquor/libdmm/cached_setting.h"
#include "libquor/libdmm/imp_dmm_state.h"
#include "libquor/libdmm/lib_dmm_capabilities.h"

class ImpDmmConfiguration : public LibDmmConfiguration {
 public:
  static constexpr int32_t kDcVolts = 1;

  ImpDmmConfiguration(DriverSession& session, ImpDmmState& state);

  int32_t Load(const std::string& name) override;
  int32_t Save(const std::string& name) override;
  int32_t Delete(const std::string& name) override;
  int32_t DeleteAll() override;
  int32_t GetFunction(const std::string& name) override;
  bool Exists(const std::string& name) override;
  int32_t get_Count(int32_t* val) override;
  int32_t get_List(std::string* val) override;

 private:
  DmmLink link_;
};
