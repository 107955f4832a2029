// CDriver: the root node of the tree and the keeper of the IVI inherent state of one driver object (the six
// flags and their values at Initialize, identity texts, option, DriverSetup and initial-setting maps, the
// identity block, the coercion queue, the trace file and the stack of calls in progress), with a default body
// for each inherent operation. Every operation runs under the object lock that the COM wrappers hold, which
// also orders every push, pop and read of the call-context stack.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>

#include "driver/framework/coercion_record_queue.h"
#include "driver/framework/driver_identity_block.h"
#include "driver/framework/node.h"
#include "driver/framework/variant_value.h"
#include "driver/framework/virtual_name_map.h"
#include "driver/trace/trace_file.h"
#include "platform/com/bstr.h"

struct IIviDriverSession;
struct IIviSoftwareModule;
struct IIviStructure;

class CDriver : public CNode, public IEnumFormatter {
public:
    CDriver();
    ~CDriver() override;

    // Runs InitHook, then makes the coercion queue whatever InitHook returned.
    HRESULT FinalConstruct() override;
    // Runs CleanupHook, then releases the node's links.
    void FinalRelease() override;
    CDriver* GetDriver() final { return this; }
    CNode* GetRoot() override { return this; }
    CTraceFile* GetTraceFile() final { return traceFile_.get(); }
    // The instrument model once initialized, else the empty text.
    std::string GetModel() override;
    std::string GetIoResourceDescriptor() override { return ioResourceDescriptor_; }
    // Names are looked up lower-cased; a missing one gives the empty text.
    std::string GetOptionValue(const std::string& name) override;
    std::string GetDriverSetupValue(const std::string& name) override;
    bool GetInitialSettingBool(const std::string& name, bool& value) override;
    bool GetInitialSettingDouble(const std::string& name, double& value) override;
    bool GetInitialSettingLong(const std::string& name, LONG& value) override;
    // Only a setting stored as text is found.
    bool GetInitialSettingString(const std::string& name, std::string& value) override;
    bool GetInitialSetting(const std::string& name, VARIANT* value) override;
    // The mapped physical name (or the name itself), cut after its first "!!".
    std::string GetPhysicalName(const std::string& virtualName) override;
    std::string GetVirtualName(const std::string& physicalName) override;
    // prefix!!name when the software module knows it, else the name.
    std::string QualifyPhysicalName(const std::string& prefix, const std::string& name) override;
    bool IsInitialized() final { return initialized_; }
    bool IsCachingEnabled() final { return cache_; }
    bool IsInterchangeCheckEnabled() override { return interchangeCheck_; }
    bool IsQueryInstrStatusEnabled() override { return queryInstrumentStatus_; }
    bool IsRangeCheckEnabled() override { return rangeCheck_; }
    bool IsRecordCoercionsEnabled() override { return recordCoercions_; }
    bool IsSimulating() override { return simulate_; }
    CoercionRecordQueue& GetCoercionQueue() override { return *coercionQueue_; }

    // Enumeration texts through the driver's converters for the current model. An enumeration without a
    // converter is an unrecoverable failure; a value without a text is an invalid value of the call; a text
    // without a value is an unexpected response.
    HRESULT FormatEnumValue(const std::string& enumName, LONG value, std::string* text) override;
    HRESULT ParseEnumValue(const std::string& enumName, const std::string& text, LONG* value) override;
    // 0 without a converter.
    LONG GetMaxEnumTextLength(const std::string& enumName) override;

    // Asks the instrument's standard event status ("*ESR?") when QueryInstrumentStatus is on: a query,
    // device-dependent, execution or command error bit, or a failed exchange, is reported as an instrument
    // error.
    HRESULT PollInstrumentStatus() override;

    // The innermost call in progress; raises E_FAIL when there is none.
    const CCallContext* GetCallContext() override { return callContexts_.Head(); }
    void PushCallContext(const CCallContext& context) { callContexts_.Push(context); }
    // Raises E_FAIL when no call is in progress.
    void PopCallContext() { callContexts_.Pop(); }

    // The driver class creates and deletes its instrument-library object here.
    virtual HRESULT InitHook() = 0;
    virtual void CleanupHook() = 0;
    // The start of tracing at Initialize: the trace listeners are loaded anew and, when Trace is on, the trace
    // file is opened.
    HRESULT StartTrace();
    virtual HRESULT Close();
    // Resolves the resource name, applies the option string and DriverSetup, starts the trace and opens the
    // instrument; a failure once the instrument is open closes it again and leaves the driver uninitialized.
    virtual HRESULT Initialize(BSTR ResourceName, VARIANT_BOOL IdQuery, VARIANT_BOOL Reset, BSTR OptionString);
    virtual HRESULT get_Initialized(VARIANT_BOOL* val);
    // The message-based defaults below talk to a message-based instrument through the I/O object and leave it
    // alone while simulating. Disable and Reset send "*RST;*OPC?"; Reset then resets the node tree and
    // invalidates its caches whatever the instrument answered.
    virtual HRESULT Disable();
    // ":SYST:ERR?": the code and the text without its quotes. QueryInstrumentStatus is off for the exchange.
    virtual HRESULT ErrorQuery(LONG* ErrorCode, BSTR* ErrorMessage);
    virtual HRESULT LockObject();
    virtual HRESULT Reset();
    // Reset, then the six flags back to their values at Initialize.
    virtual HRESULT ResetWithDefaults();
    // "*TST?": "Selftest passed" for 0, else "Selftest failed".
    virtual HRESULT SelfTest(LONG* TestResult, BSTR* TestMessage);
    virtual HRESULT UnlockObject();
    virtual HRESULT get_Description(BSTR* val);
    virtual HRESULT get_Revision(BSTR* val);
    virtual HRESULT get_Vendor(BSTR* val);
    virtual HRESULT get_GroupCapabilities(BSTR* val);
    virtual HRESULT get_Identifier(BSTR* val);
    virtual HRESULT get_InstrumentFirmwareRevision(BSTR* val);
    virtual HRESULT get_InstrumentManufacturer(BSTR* val);
    virtual HRESULT get_InstrumentModel(BSTR* val);
    virtual HRESULT get_SpecificationMajorVersion(LONG* val);
    virtual HRESULT get_SpecificationMinorVersion(LONG* val);
    virtual HRESULT get_SupportedInstrumentModels(BSTR* val);
    virtual HRESULT get_LogicalName(BSTR* val);
    virtual HRESULT get_IoResourceDescriptor(BSTR* val);
    virtual HRESULT get_Cache(VARIANT_BOOL* val);
    // Turning Cache off invalidates the attribute caches of the tree.
    virtual HRESULT put_Cache(VARIANT_BOOL val);
    virtual HRESULT get_InterchangeCheck(VARIANT_BOOL* val);
    // True is refused unless the identity block says interchange checking is supported.
    virtual HRESULT put_InterchangeCheck(VARIANT_BOOL val);
    virtual HRESULT get_QueryInstrumentStatus(VARIANT_BOOL* val);
    // Turning it on while not simulating clears the instrument status.
    virtual HRESULT put_QueryInstrumentStatus(VARIANT_BOOL val);
    virtual HRESULT get_RangeCheck(VARIANT_BOOL* val);
    virtual HRESULT put_RangeCheck(VARIANT_BOOL val);
    virtual HRESULT get_RecordCoercions(VARIANT_BOOL* val);
    virtual HRESULT put_RecordCoercions(VARIANT_BOOL val);
    virtual HRESULT get_Simulate(VARIANT_BOOL* val);
    // A session initialized simulating cannot stop simulating.
    virtual HRESULT put_Simulate(VARIANT_BOOL val);
    virtual HRESULT get_DriverSetup(BSTR* val);
    // Invalidates the attribute caches of the tree once it is built; before Initialize and after Close
    // nothing is invalidated.
    virtual HRESULT InvalidateAllAttributes();
    virtual HRESULT ClearInterchangeWarnings();
    virtual HRESULT GetNextInterchangeWarning(BSTR* pbstrWarning);
    virtual HRESULT ResetInterchangeCheck();
    // An empty text unless RecordCoercions is on; then the oldest record, or the empty text.
    virtual HRESULT GetNextCoercionRecord(BSTR* val);
    virtual HRESULT AttachToExistingCSession();
    virtual HRESULT get_NativeCHandle(LONG* val);
    // Instrument hooks of the Initialize and Close sequences, by default for a message-based instrument.
    // "*IDN?": the reply split at commas (runs of commas count as one) into manufacturer, model, serial number
    // and firmware revision, each trimmed.
    virtual HRESULT ReadIdentification();
    // Opens the I/O object on the resource descriptor; an unknown resource is reported naming it.
    virtual HRESULT InitIO();
    // "*CLS".
    virtual HRESULT ClearStatus();
    virtual HRESULT CloseIO();
    // Calls the six put members of the object's own IIviDriverOperation with their values at Initialize, in
    // the order Cache, InterchangeCheck, QueryInstrumentStatus, RangeCheck, RecordCoercions, Simulate; stops at
    // the first failure.
    virtual HRESULT ReapplyInitialSettings();
    virtual std::string GetSerialNumberString() { return serialNumber_; }
    virtual void SetQueryInstrStatusFlag(bool enabled) { queryInstrumentStatus_ = enabled; }
    virtual bool GetResetRequested() { return resetRequested_; }
    virtual bool GetIdQueryRequested() { return idQueryRequested_; }
    // Whether the instrument is still open after InitIO failed; Initialize then closes it, so that the next
    // Initialize starts afresh. The driver class asks its instrument library.
    virtual bool IsIoOpen() { return false; }

    // The steps of Initialize. Option names, DriverSetup keys and setting names are kept lower-cased.
    // The store of the resource name (a driver session, or the driver's own software module), then the option
    // string; the six flags' values at Initialize are taken at the end.
    HRESULT ResolveResourceName(BSTR resourceName, BSTR optionString);
    // The DriverSetup part first (a failure ends there), then each option pair in name order.
    HRESULT ProcessOptionString(const std::string& optionString);
    HRESULT ProcessInitOption(const std::string& name, const std::string& value);
    // Keeps `text` whole for the library and applies each pair in key order.
    HRESULT ProcessDriverSetup(const std::string& text);
    HRESULT ProcessDriverSetupOption(const std::string& key, const std::string& value);
    HRESULT BuildNodeTree();
    HRESULT LoadDriverConfiguration(IIviDriverSession* session);
    HRESULT LoadVirtualNames(IIviDriverSession* session);
    HRESULT LoadSessionInitialSettings(IIviDriverSession* session);
    HRESULT LoadSoftwareModuleInitialSettings(IIviSoftwareModule* module);
    HRESULT LoadConfigurableInitialSettings(IIviStructure* settings);
    HRESULT LoadSoftwareModuleNames(IIviSoftwareModule* module);
    // The instrument model := the initial setting "model" when it is text.
    HRESULT ReadModelSetting();

protected:
    // The six inherent flags, as the Initialize sequence and the put members leave them.
    bool cache_ = false;
    bool interchangeCheck_ = false;
    bool queryInstrumentStatus_ = false;
    bool rangeCheck_ = false;
    bool recordCoercions_ = false;
    bool simulate_ = false;
    // The six flags as Initialize left them.
    bool initialCache_ = false;
    bool initialInterchangeCheck_ = false;
    bool initialQueryInstrumentStatus_ = false;
    bool initialRangeCheck_ = false;
    bool initialRecordCoercions_ = false;
    bool initialSimulate_ = false;
    bool resetRequested_ = false;
    bool idQueryRequested_ = false;
    bool initialized_ = false;

    std::string optionString_;
    std::string logicalName_;
    std::string ioResourceDescriptor_;
    std::string driverSetup_;
    std::string instrumentManufacturer_;
    std::string instrumentModel_;
    std::string serialNumber_;
    std::string instrumentFirmwareRevision_;
    std::string identificationText_;

    // Keys lower-case, except the qualified names ("<prefix>!!<name>"), which match exactly.
    std::map<std::string, std::string> options_;
    std::map<std::string, std::string> driverSetupValues_;
    std::map<std::string, VariantValue> initialSettings_;
    VirtualNameMap virtualNames_;
    std::map<std::string, std::string> qualifiedNames_;

    DriverIdentityBlock identity_;

private:
    // The six inherent flags as one table: option name, flag, its value at Initialize, the driver session's
    // setting and the default.
    struct InherentFlag;
    static std::span<const InherentFlag> InherentFlags();

    // Destroyed in reverse: the coercion queue and the trace file before the call-context stack.
    CallContextList callContexts_;
    std::unique_ptr<CTraceFile> traceFile_;
    std::unique_ptr<CoercionRecordQueue> coercionQueue_;
};
