// A driver class for the framework tests: CDriver on the COM object glue, with the IIviDriverOperation and
// IIviDriverUtility faces served by the wrapper double. Its hooks count their calls; given an I/O object, its
// instrument hooks are the framework's message-based defaults over it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "driver/errors/quordmm_error_reporter.h"
#include "driver/framework/driver_object.h"
#include "driver/interfaces/guids.h"
#include "driver/interfaces/interfaces.h"
#include "wrapper_double.h"

// Supplies IIviDriverOperation for a class T that derives both from this face and from CDriver.
// Each member runs inside the test wrapper and then calls CDriver's member of the same name. The
// `CDriver::` qualifier is needed: without it the name would be found in both bases of T, and with
// it the call is bound directly to CDriver's code instead of coming back to this override.
template <class T>
class DriverOperationFace : public IIviDriverOperation {
    // The downcast holds only when T really derives from this face, so T must be the class that
    // inherits it. The wrapper macro calls Self() by name, so a face that uses the macro has to
    // provide it.
    T& Self() { return static_cast<T&>(*this); }

public:
    // On a driver that is not initialized the wrapper returns its error before the lambda runs, so
    // `val` is left as the caller passed it.
    QUOR_TEST_WRAPPER(IIviDriverOperation, get_LogicalName, (BSTR * val), Self().CDriver::get_LogicalName(val))
    QUOR_TEST_WRAPPER(IIviDriverOperation, get_IoResourceDescriptor, (BSTR * val),
                      Self().CDriver::get_IoResourceDescriptor(val))
    QUOR_TEST_WRAPPER(IIviDriverOperation, get_Cache, (VARIANT_BOOL * val), Self().CDriver::get_Cache(val))
    QUOR_TEST_WRAPPER(IIviDriverOperation, put_Cache, (VARIANT_BOOL val), Self().CDriver::put_Cache(val))
    QUOR_TEST_WRAPPER(IIviDriverOperation, get_InterchangeCheck, (VARIANT_BOOL * val),
                      Self().CDriver::get_InterchangeCheck(val))
    QUOR_TEST_WRAPPER(IIviDriverOperation, put_InterchangeCheck, (VARIANT_BOOL val),
                      Self().CDriver::put_InterchangeCheck(val))
    QUOR_TEST_WRAPPER(IIviDriverOperation, get_QueryInstrumentStatus, (VARIANT_BOOL * val),
                      Self().CDriver::get_QueryInstrumentStatus(val))
    QUOR_TEST_WRAPPER(IIviDriverOperation, put_QueryInstrumentStatus, (VARIANT_BOOL val),
                      Self().CDriver::put_QueryInstrumentStatus(val))
    QUOR_TEST_WRAPPER(IIviDriverOperation, get_RangeCheck, (VARIANT_BOOL * val), Self().CDriver::get_RangeCheck(val))
    QUOR_TEST_WRAPPER(IIviDriverOperation, put_RangeCheck, (VARIANT_BOOL val), Self().CDriver::put_RangeCheck(val))
    QUOR_TEST_WRAPPER(IIviDriverOperation, get_RecordCoercions, (VARIANT_BOOL * val),
                      Self().CDriver::get_RecordCoercions(val))
    QUOR_TEST_WRAPPER(IIviDriverOperation, put_RecordCoercions, (VARIANT_BOOL val),
                      Self().CDriver::put_RecordCoercions(val))
    QUOR_TEST_WRAPPER(IIviDriverOperation, get_Simulate, (VARIANT_BOOL * val), Self().CDriver::get_Simulate(val))
    QUOR_TEST_WRAPPER(IIviDriverOperation, put_Simulate, (VARIANT_BOOL val), Self().CDriver::put_Simulate(val))
    QUOR_TEST_WRAPPER(IIviDriverOperation, get_DriverSetup, (BSTR * val), Self().CDriver::get_DriverSetup(val))
    QUOR_TEST_WRAPPER(IIviDriverOperation, InvalidateAllAttributes, (), Self().CDriver::InvalidateAllAttributes())
    QUOR_TEST_WRAPPER(IIviDriverOperation, ClearInterchangeWarnings, (), Self().CDriver::ClearInterchangeWarnings())
    QUOR_TEST_WRAPPER(IIviDriverOperation, GetNextInterchangeWarning, (BSTR * val),
                      Self().CDriver::GetNextInterchangeWarning(val))
    QUOR_TEST_WRAPPER(IIviDriverOperation, ResetInterchangeCheck, (), Self().CDriver::ResetInterchangeCheck())
    QUOR_TEST_WRAPPER(IIviDriverOperation, GetNextCoercionRecord, (BSTR * val),
                      Self().CDriver::GetNextCoercionRecord(val))
};

// Works as the operation face does, for IIviDriverUtility. A class further down that overrides one
// of these members, as InitDriver does with Reset, replaces the wrapper along with the call, so it
// must run the wrapper itself if it still wants the lock, the log entry and the context.
template <class T>
class DriverUtilityFace : public IIviDriverUtility {
    T& Self() { return static_cast<T&>(*this); }

public:
    // Bound to CDriver's Reset even when T has its own; that override is reached through the
    // interface's virtual call, not from here.
    QUOR_TEST_WRAPPER(IIviDriverUtility, Reset, (), Self().CDriver::Reset())
    QUOR_TEST_WRAPPER(IIviDriverUtility, ResetWithDefaults, (), Self().CDriver::ResetWithDefaults())
    QUOR_TEST_WRAPPER(IIviDriverUtility, Disable, (), Self().CDriver::Disable())
    QUOR_TEST_WRAPPER(IIviDriverUtility, SelfTest, (LONG * result, BSTR* message),
                      Self().CDriver::SelfTest(result, message))
    QUOR_TEST_WRAPPER(IIviDriverUtility, ErrorQuery, (LONG * code, BSTR* message),
                      Self().CDriver::ErrorQuery(code, message))
    QUOR_TEST_WRAPPER(IIviDriverUtility, LockObject, (), Self().CDriver::LockObject())
    QUOR_TEST_WRAPPER(IIviDriverUtility, UnlockObject, (), Self().CDriver::UnlockObject())
};

// Both faces are instantiated with TestDriver, so their downcasts land on this class even when the
// object is of a class derived from it. Each face brings its own Self(), which makes an
// unqualified Self() ambiguous inside this class.
class TestDriver : public _Driver<TestDriver>,
                   public DriverOperationFace<TestDriver>,
                   public DriverUtilityFace<TestDriver> {
public:
    static inline const std::string kRevision = "3.13.0.0";
    static inline const std::string kVendor = "Trelvik Instruments Corporation";
    static inline const std::string kDescription = "IVI-COM / IVI-C QUOR Dmm driver";
    // Goes into the identity in FinalConstruct as the capacity of the coercion queue.
    static inline const LONG kCoercionCapacity = 1000;
    // The next InitHook fails as the driver class's does when the library cannot be made.
    static inline bool failNextInitHook = false;

    // Defined below the class. The table covers the interfaces that this object answers for.
    static const InterfaceMap& GetInterfaceMap();

    // Fills the identity and the reporter first and runs the base construction last, so that
    // whatever the base does finds both in place. A derived class that adds identity fields should
    // likewise set them before calling this.
    HRESULT FinalConstruct() override {
        identity_.identifier = "QUORDmm";
        identity_.vendor = kVendor;
        identity_.description = kDescription;
        identity_.revision = kRevision;
        identity_.supportedInstrumentModels = "kz7700-dmm";
        identity_.specificationMajorVersion = 3;
        identity_.specificationMinorVersion = 0;
        identity_.coercionQueueCapacity = kCoercionCapacity;
        // GetErrorReporter returns null until this line has run, so no error can be reported
        // through it earlier.
        reporter_ = std::make_unique<CQUORDmmErrorReporter>(CLSID_QUORDmm, this);
        return _Driver::FinalConstruct();
    }
    HRESULT InitHook() override {
        // The flag is static, so a test can set it before the object exists.
        if (!failNextInitHook) return S_OK;
        // Cleared before the failure is reported: one request fails one call, and the setting does
        // not carry over to the next driver object.
        failNextInitHook = false;
        return ReportErrorId(kMsgOutOfMemory);
    }
    void CleanupHook() override {}
    HRESULT OnInitialize() override { return S_OK; }
    HRESULT OnClose() override { return S_OK; }
    // The pointer is borrowed; the driver keeps ownership, and it is valid for as long as the
    // driver lives.
    IErrorReporter* GetErrorReporter() override { return reporter_.get(); }
    std::string GetDriverPrefix() override { return "QUORDmm"; }
    // The driver has no collections, so the table is empty.
    std::span<const CollectionDescriptor> GetCollectionTable() override { return {}; }
    // Hands out the test's I/O object without adding a reference.
    HRESULT GetIo(IFormattedIo** out) override {
        // Without an I/O object this fails and leaves `*out` untouched, so callers must look at
        // the result before using the pointer.
        if (io == nullptr) return E_FAIL;
        *out = io;
        return S_OK;
    }
    // With `io` null the hook succeeds without doing anything, which lets a test run the driver
    // with no instrument behind it. With `io` set, the qualified call runs the framework's default
    // instead of calling this override again.
    HRESULT ReadIdentification() override { return io != nullptr ? CDriver::ReadIdentification() : S_OK; }
    HRESULT InitIO() override { return io != nullptr ? CDriver::InitIO() : S_OK; }
    HRESULT ClearStatus() override {
        // Counted before the choice below, so the count covers calls with and without an I/O
        // object, failed ones included.
        ++clearStatusCalls;
        return io != nullptr ? CDriver::ClearStatus() : S_OK;
    }
    HRESULT CloseIO() override {
        // Counts attempts to close, not successful closes.
        ++closeIoCalls;
        return io != nullptr ? CDriver::CloseIO() : S_OK;
    }
    // There is no type information to give; the out pointer is set to null before failing, so the
    // caller never holds a stray value.
    HRESULT GetClassInfo(ITypeInfo** typeInfo) override {
        *typeInfo = nullptr;
        return E_FAIL;
    }

    // The state that Initialize would set, open to the tests.
    using CDriver::cache_;
    using CDriver::driverSetup_;
    using CDriver::driverSetupValues_;
    using CDriver::identificationText_;
    using CDriver::identity_;
    using CDriver::initialCache_;
    using CDriver::initialInterchangeCheck_;
    using CDriver::initialized_;
    using CDriver::initialQueryInstrumentStatus_;
    using CDriver::initialRangeCheck_;
    using CDriver::initialRecordCoercions_;
    using CDriver::initialSettings_;
    using CDriver::initialSimulate_;
    using CDriver::instrumentFirmwareRevision_;
    using CDriver::instrumentManufacturer_;
    using CDriver::instrumentModel_;
    using CDriver::interchangeCheck_;
    using CDriver::ioResourceDescriptor_;
    using CDriver::logicalName_;
    using CDriver::options_;
    using CDriver::qualifiedNames_;
    using CDriver::queryInstrumentStatus_;
    using CDriver::rangeCheck_;
    using CDriver::recordCoercions_;
    using CDriver::serialNumber_;
    using CDriver::simulate_;
    using CDriver::virtualNames_;
    using CNode::commandFormats_;
    using CNode::Parent;
    using CNode::responseFormats_;

    // Borrowed: the test owns the object and must keep it alive while the driver can still call
    // it. It can be set at any time after creation, since each hook looks at it anew.
    IFormattedIo* io = nullptr;

    // Member names in the order of the calls. The wrapper adds its entry before it checks for
    // initialization, so a refused call is listed too.
    std::vector<std::string> calls;
    int clearStatusCalls = 0;
    int closeIoCalls = 0;

private:
    // Made in FinalConstruct with a pointer back to this driver, so it must not outlive the
    // driver.
    std::unique_ptr<CQUORDmmErrorReporter> reporter_;
};

inline const InterfaceMap& TestDriver::GetInterfaceMap() {
    // IProvideClassInfo is reached by way of IProvideClassInfo2, which derives from it, so both
    // identifiers lead to the same base of the object.
    static constexpr InterfaceMapEntry kRows[] = {
        InterfaceEntry<TestDriver, ISupportErrorInfo>(),
        InterfaceEntry<TestDriver, IProvideClassInfo, IProvideClassInfo2>(),
        InterfaceEntry<TestDriver, IProvideClassInfo2>(),
        InterfaceEntry<TestDriver, IIviDriverOperation>(),
        InterfaceEntry<TestDriver, IIviDriverUtility>(),
    };
    // Static like the rows and the map, because the function returns a reference and nothing
    // behind it may end with the call.
    static constexpr auto kTable = MakeInterfaceMap(kRows);
    static constexpr InterfaceMap kMap = kTable;
    return kMap;
}
