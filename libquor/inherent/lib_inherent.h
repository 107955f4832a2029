// Abstract interfaces of the IVI inherent life cycle and capabilities of an instrument library. Every
// operation returns the status of its ErrorQueue::Report; an error is thrown as QUORException.
#pragma once

#include <cstdint>
#include <string>

// Declares pure virtual interfaces through which callers reach an instrument library without
// knowing its classes. The return value is taken by the status, so results come back through
// pointers supplied by the caller. The life cycle stands apart from the three capability
// interfaces, which can be implemented and replaced separately.
class LibInherent {
public:
    virtual ~LibInherent() = default;
    virtual int32_t Close() = 0;
    // The two overloads differ only in the option string. A derived class that declares just one
    // of them hides the other for calls made through its own type.
    virtual int32_t Initialize(const std::string& resourceName, bool idQuery, bool reset) = 0;
    virtual int32_t Initialize(const std::string& resourceName, bool idQuery, bool reset,
                               const std::string& optionString) = 0;
    virtual int32_t get_Initialized(bool* val) = 0;
};

class LibInherentCapabilityUtility {
public:
    // Virtual so that deleting a derived utility object through this interface runs the derived
    // destructor.
    virtual ~LibInherentCapabilityUtility() = default;
    virtual int32_t Disable() = 0;
    virtual int32_t ErrorQuery(int32_t* errorCode, std::string* errorMessage) = 0;
    virtual int32_t LockObject() = 0;
    virtual int32_t Reset() = 0;
    virtual int32_t ResetWithDefaults() = 0;
    virtual int32_t SelfTest(int32_t* testResult, std::string* testMessage) = 0;
    virtual int32_t UnlockObject() = 0;
};

// These members have getters only, so the implementation wraps them as read-only properties. It
// binds the entries to the members of this interface, and changing a signature here breaks both
// the overrides and those bindings.
class LibInherentCapabilityIdentity {
public:
    virtual ~LibInherentCapabilityIdentity() = default;
    virtual int32_t get_Description(std::string* val) = 0;
    virtual int32_t get_Revision(std::string* val) = 0;
    virtual int32_t get_Vendor(std::string* val) = 0;
    virtual int32_t get_GroupCapabilities(std::string* val) = 0;
    virtual int32_t get_Identifier(std::string* val) = 0;
    virtual int32_t get_InstrumentFirmwareRevision(std::string* val) = 0;
    virtual int32_t get_InstrumentManufacturer(std::string* val) = 0;
    virtual int32_t get_InstrumentModel(std::string* val) = 0;
    virtual int32_t get_SpecificationMajorVersion(int32_t* val) = 0;
    virtual int32_t get_SpecificationMinorVersion(int32_t* val) = 0;
    virtual int32_t get_SupportedInstrumentModels(std::string* val) = 0;
};

// The switches come as get and put pairs, while the three texts can only be read. A getter writes
// through its pointer; a setter takes its value directly and so needs no null check.
class LibInherentCapabilityDriverOperation {
public:
    virtual ~LibInherentCapabilityDriverOperation() = default;
    virtual int32_t ClearInterchangeWarnings() = 0;
    virtual int32_t GetNextCoercionRecord(std::string* val) = 0;
    virtual int32_t GetNextInterchangeWarning(std::string* val) = 0;
    virtual int32_t InvalidateAllAttributes() = 0;
    virtual int32_t ResetInterchangeCheck() = 0;
    virtual int32_t get_DriverSetup(std::string* val) = 0;
    virtual int32_t get_IoResourceDescriptor(std::string* val) = 0;
    virtual int32_t get_LogicalName(std::string* val) = 0;
    virtual int32_t get_InterchangeCheck(bool* val) = 0;
    virtual int32_t put_InterchangeCheck(bool val) = 0;
    virtual int32_t get_Cache(bool* val) = 0;
    virtual int32_t put_Cache(bool val) = 0;
    virtual int32_t get_QueryInstrumentStatus(bool* val) = 0;
    virtual int32_t put_QueryInstrumentStatus(bool val) = 0;
    virtual int32_t get_RangeCheck(bool* val) = 0;
    virtual int32_t put_RangeCheck(bool val) = 0;
    virtual int32_t get_RecordCoercions(bool* val) = 0;
    virtual int32_t put_RecordCoercions(bool val) = 0;
    virtual int32_t get_Simulate(bool* val) = 0;
    virtual int32_t put_Simulate(bool val) = 0;
};
