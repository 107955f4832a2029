// Named configurations stored on the module: listing, loading, saving and deleting them by name, and the
// function (or transducer) each one selects, read from the module's JSON document of the configuration.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "libquor/inherent/property_entry.h"
#include "libquor/libdmm/cached_setting.h"
#include "libquor/libdmm/imp_dmm_state.h"
#include "libquor/libdmm/lib_dmm_capabilities.h"
#include "libquor/session/driver_session.h"

class ImpDmmConfiguration : public LibDmmConfiguration {
public:
    // What a configuration whose function or transducer cannot be told answers.
    static constexpr int32_t kDcVolts = 1;
    static constexpr int32_t kThermocouple = 1;

    ImpDmmConfiguration(DriverSession& session, ImpDmmState& state);
    ~ImpDmmConfiguration() override;

    int32_t Load(const std::string& name) override;
    // Save, Delete and DeleteAll drop the cached documents on success.
    int32_t Save(const std::string& name) override;
    int32_t Delete(const std::string& name) override;
    int32_t DeleteAll() override;
    // Answers from the cached documents, building them first when there are none; a failed build is dropped.
    int32_t GetFunction(const std::string& name) override;
    // A failed directory read is reported as that failure; false only for a name the module does not have.
    bool Exists(const std::string& name) override;
    int32_t get_Count(int32_t* val) override;
    int32_t get_List(std::string* val) override;

    // The transducer type of the configuration, as GetFunction.
    int32_t GetTransducerType(const std::string& name);
    // Forgets the cached documents, so that no answer comes from another session's module.
    void DropDocument();

    PropertyEntry<LibDmmConfiguration, int32_t> Count;
    PropertyEntry<LibDmmConfiguration, std::string> List;

private:
    // Asks the module for every configuration's document: the reported status.
    int32_t BuildCache();
    int32_t Lookup(const std::string& name, const char* member, int32_t (*fromText)(const std::string&),
                   int32_t unknown);
    int32_t Store(const char* operation, const CommandRow& command, const std::string& name);

    DmmLink link_;
    std::unique_ptr<nlohmann::json> document_;  // absent until built
};
