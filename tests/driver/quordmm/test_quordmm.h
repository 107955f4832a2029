// The driver class over a DMM library object that records what the driver hands it and answers the
// identity texts a test sets: a subclass of the library made through the driver's one factory seam.
#pragma once

#include <new>
#include <optional>
#include <string>

#include "driver/quordmm/quordmm.h"
#include "libquor/libdmm/imp_dmm.h"

// The identity and serial number texts of a test; a text that holds no value throws its error instead.
struct IdentityTexts {
    std::string manufacturer = "M";
    std::string model = "X";
    std::string firmware = "F";
    std::string serial = "123";
    std::optional<QUORException> modelError;
    bool modelOutOfMemory = false;  // reading the model runs out of memory
};

class ScriptedIdentity final : public LibInherentCapabilityIdentity {
public:
    explicit ScriptedIdentity(const IdentityTexts& texts) : texts_(texts) {}

    int32_t get_Description(std::string*) override { return 0; }
    int32_t get_Revision(std::string*) override { return 0; }
    int32_t get_Vendor(std::string*) override { return 0; }
    int32_t get_GroupCapabilities(std::string*) override { return 0; }
    int32_t get_Identifier(std::string*) override { return 0; }
    int32_t get_InstrumentFirmwareRevision(std::string* val) override { return Answer(texts_.firmware, val); }
    int32_t get_InstrumentManufacturer(std::string* val) override { return Answer(texts_.manufacturer, val); }
    int32_t get_InstrumentModel(std::string* val) override {
        if (texts_.modelError) throw *texts_.modelError;
        if (texts_.modelOutOfMemory) throw std::bad_alloc();
        return Answer(texts_.model, val);
    }
    int32_t get_SpecificationMajorVersion(int32_t*) override { return 0; }
    int32_t get_SpecificationMinorVersion(int32_t*) override { return 0; }
    int32_t get_SupportedInstrumentModels(std::string*) override { return 0; }

private:
    static int32_t Answer(const std::string& text, std::string* val) {
        *val = text;
        return 0;
    }

    const IdentityTexts& texts_;
};

class ScriptedPlatform final : public LibDmmPlatform {
public:
    explicit ScriptedPlatform(const IdentityTexts& texts) : texts_(texts) {}

    int32_t CloseLogFile() override { return 0; }
    int32_t OpenLogFile(const std::string&, const std::string&) override { return 0; }
    int32_t get_InternalTemperature(double*) override { return 0; }
    int32_t get_SerialNumber(std::string* val) override {
        *val = texts_.serial;
        return 0;
    }
    int32_t get_State(int32_t*) override { return 0; }

private:
    const IdentityTexts& texts_;
};

// What the driver handed the library's Initialize.
struct InitializeCall {
    std::string resource;
    bool idQuery = false;
    bool reset = false;
    std::string options;
};

class RecordingDmm final : public ImpDmm {
public:
    // Recorded calls and scripted answers live in the test, which outlives the library object.
    struct Script {
        IdentityTexts texts;
        std::vector<InitializeCall> calls;
        int closes = 0;
        std::optional<QUORException> initializeError;
        int32_t initializeStatus = 0;
    };

    explicit RecordingDmm(Script& script) : script_(script), identity_(script.texts), platform_(script.texts) {
        Identity = &identity_;
        Platform = &platform_;
    }

    int32_t Initialize(const std::string& resource, bool idQuery, bool reset, const std::string& options) override {
        script_.calls.push_back({resource, idQuery, reset, options});
        if (script_.initializeError) throw *script_.initializeError;
        return script_.initializeStatus;
    }
    int32_t Close() override {
        ++script_.closes;
        return 0;
    }

private:
    Script& script_;
    ScriptedIdentity identity_;
    ScriptedPlatform platform_;
};

class TestQUORDmm : public QUORDmm {
public:
    // What the next creation makes: the recording library (with this script), the real one, nothing, or a
    // thrown error.
    enum class Library { kRecording, kReal, kNone, kThrow };
    static inline Library nextLibrary = Library::kRecording;
    static inline RecordingDmm::Script* script = nullptr;
    static inline QUORException creationError;
    static inline int finalConstructs = 0;

    HRESULT FinalConstruct() override {
        ++finalConstructs;
        return QUORDmm::FinalConstruct();
    }

    using CDriver::driverSetup_;
    using CDriver::identificationText_;
    using CDriver::identity_;
    using CDriver::instrumentFirmwareRevision_;
    using CDriver::instrumentManufacturer_;
    using CDriver::instrumentModel_;
    using CDriver::ioResourceDescriptor_;
    using CDriver::queryInstrumentStatus_;
    using CDriver::serialNumber_;
    using CDriver::simulate_;
    using QUORDmm::idQuery_;
    using QUORDmm::library_;
    using QUORDmm::reset_;

protected:
    LibDmm* CreateLibrary() override {
        switch (nextLibrary) {
            case Library::kRecording:
                return new RecordingDmm(*script);
            case Library::kReal:
                return QUORDmm::CreateLibrary();
            case Library::kNone:
                return nullptr;
            case Library::kThrow:
                throw creationError;
        }
        return nullptr;
    }
};
