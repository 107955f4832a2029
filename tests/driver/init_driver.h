// A driver object for the Initialize and Close tests: the test driver with seams at the instrument hooks
// (InitIO, ReadIdentification, CloseIO, the library's open state) and at the Reset member, each failing on
// request with an error object as the library would leave it; made as COM makes it and released at the end.
#pragma once

#include <string>

#include "driver/method_trace.h"
#include "error_object_reader.h"
#include "error_slot_test.h"
#include "platform/atl/creator.h"
#include "platform/com/com_ref.h"
#include "platform/com/text_conversion.h"
#include "test_driver.h"

// By default each seam succeeds, and a test changes the public result fields before the call it
// wants to fail. The hooks and Reset write to the same `calls` log, so a test can check their
// order against each other.
class InitDriver : public TestDriver {
public:
    static inline const std::string kLibraryText = "library failure";

    static std::span<const InterfaceMapEntry> InterfaceMap() {
        static constexpr InterfaceMapEntry kMap[] = {
            InterfaceEntry<InitDriver, ISupportErrorInfo>(),
            InterfaceEntry<InitDriver, IProvideClassInfo, IProvideClassInfo2>(),
            InterfaceEntry<InitDriver, IProvideClassInfo2>(),
            InterfaceEntry<InitDriver, IIviDriverOperation>(),
            InterfaceEntry<InitDriver, IIviDriverUtility>(),
        };
        return kMap;
    }

    // These two fields are added to those that TestDriver sets, and must be in place before its
    // construction step runs.
    HRESULT FinalConstruct() override {
        identity_.softwareModuleName = "QUORDmm";
        identity_.defaultModel = "kz7700-dmm";
        return TestDriver::FinalConstruct();
    }
    HRESULT InitIO() override {
        calls.push_back("InitIO");
        // Keeps a copy of the setup string as it stood at this call, one entry per attempt,
        // whatever happens to the member later.
        libraryDriverSetups.push_back(driverSetup_);
        return Fail(initIoResult);
    }
    bool IsIoOpen() override { return ioOpenAfterFailure; }
    HRESULT ReadIdentification() override {
        calls.push_back("ReadIdentification");
        return Fail(readIdentificationResult);
    }
    HRESULT CloseIO() override {
        // Called for its count; its result is dropped, and `closeIoFails` alone decides the
        // outcome.
        TestDriver::CloseIO();
        return closeIoFails ? GetErrorReporter()->ReportError(E_FAIL, "close failure") : S_OK;
    }
    // Runs inside the wrapper, so it is logged as "Reset" and is refused unless the driver already
    // counts as initialized. When called from within Initialize, the same thread takes the object
    // lock a second time.
    HRESULT Reset() override {
        static const CCallContext kContext = MakeCallContext(IID_IIviDriverUtility, "IIviDriverUtility", "Reset");
        return RunAsWrapper(*this, kContext, [&] { return Fail(resetResult); });
    }

    using CDriver::identificationText_;
    using CDriver::optionString_;

    HRESULT initIoResult = S_OK;
    bool ioOpenAfterFailure = false;
    HRESULT readIdentificationResult = S_OK;
    bool closeIoFails = false;
    HRESULT resetResult = S_OK;
    std::vector<std::string> libraryDriverSetups;

private:
    // Success codes pass through unchanged; a failure code also leaves an error object with the
    // library text.
    HRESULT Fail(HRESULT hr) { return FAILED(hr) ? GetErrorReporter()->ReportError(hr, kLibraryText) : hr; }
};

// The fixture: one driver object, with Initialize and Close called as their COM wrappers call them (object
// lock, call context, method trace).
class InitializeTest : public ErrorSlotTest {
protected:
    void SetUp() override {
        ErrorSlotTest::SetUp();
        ASSERT_EQ(CComCreator<InitDriver>::CreateInstance(nullptr, IID_IIviDriverOperation, operation_.putVoid()),
                  S_OK);
        // The face is that of TestDriver, because InitDriver inherits it from there and has no
        // face instantiated with its own type.
        driver_ = static_cast<InitDriver*>(static_cast<DriverOperationFace<TestDriver>*>(operation_.get()));
    }
    void TearDown() override {
        // Drops the fixture's reference before the base tears down its slot; `driver_` must not be
        // used after this.
        operation_ = {};
        ErrorSlotTest::TearDown();
    }

    HRESULT Initialize(const std::string& resource, const std::string& options = {}, bool reset = false,
                       bool idQuery = false) {
        static const CCallContext kContext = MakeCallContext(IID_IIviDriver, "IIviDriver", "Initialize");
        const std::u16string wideResource = Utf16FromUtf8(resource);
        const std::u16string wideOptions = Utf16FromUtf8(options);
        // The length is passed explicitly, so empty text becomes a real BSTR of length zero and
        // not a null pointer.
        BSTR resourceName = SysAllocStringLen(wideResource.data(), static_cast<UINT>(wideResource.size()));
        BSTR optionString = SysAllocStringLen(wideOptions.data(), static_cast<UINT>(wideOptions.size()));
        const HRESULT hr = Traced(kContext, [&] {
            return driver_->Initialize(resourceName, idQuery ? VARIANT_TRUE : VARIANT_FALSE,
                                       reset ? VARIANT_TRUE : VARIANT_FALSE, optionString);
        });
        // The strings belong to the caller and are freed only after the call has returned.
        SysFreeString(resourceName);
        SysFreeString(optionString);
        return hr;
    }

    HRESULT Close() {
        static const CCallContext kContext = MakeCallContext(IID_IIviDriver, "IIviDriver", "Close");
        return Traced(kContext, [&] { return driver_->Close(); });
    }

    // Does what the wrapper does but without its initialization check, since Initialize has to run
    // on a driver that is not yet initialized.
    template <typename Body>
    HRESULT Traced(const CCallContext& context, Body body) {
        CComObjectRootEx::ObjectLock lock(driver_);
        driver_->PushCallContext(context);
        // Declared outside the block because the trace holds its address and must not outlive it.
        HRESULT hr = S_OK;
        {
            // The inner block ends the trace after the result is stored and before the context is
            // popped.
            CMethodTrace trace(driver_->GetTraceFile(), context.InterfaceName(), context.MemberName(), &hr, {});
            hr = body();
        }
        driver_->PopCallContext();
        return hr;
    }

    ComRef<IIviDriverOperation> operation_;
    InitDriver* driver_ = nullptr;
};
