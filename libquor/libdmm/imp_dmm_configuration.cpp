#include "libquor/libdmm/imp_dmm_configuration.h"

ImpDmmConfiguration::ImpDmmConfiguration(DriverSession& session, ImpDmmState& state)
    : link_(session, state, "ImpDmmConfiguration") {}

int32_t ImpDmmConfiguration::Load(const std::string&) { return link_.NotYetAvailable("Load"); }
int32_t ImpDmmConfiguration::Save(const std::string&) { return link_.NotYetAvailable("Save"); }
int32_t ImpDmmConfiguration::Delete(const std::string&) { return link_.NotYetAvailable("Delete"); }
int32_t ImpDmmConfiguration::DeleteAll() { return link_.NotYetAvailable("DeleteAll"); }
int32_t ImpDmmConfiguration::GetFunction(const std::string&) {
  static_cast<void>(link_.NotYetAvailable("GetFunction"));
  return kDcVolts;
}
bool ImpDmmConfiguration::Exists(const std::string&) {
  static_cast<void>(link_.NotYetAvailable("Exists"));
  return false;
}
int32_t ImpDmmConfiguration::get_Count(int32_t*) { return link_.NotYetAvailable("get_Count"); }
int32_t ImpDmmConfiguration::get_List(std::string*) { return link_.NotYetAvailable("get_List"); }
