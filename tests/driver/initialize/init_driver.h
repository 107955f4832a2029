// A driver object for the Initialize and Close tests: the test driver with seams at the instrument hooks
// (InitIO, ReadIdentification, CloseIO, the library's open state) and at the Reset member, each failing on
// request with an error object as the library would leave it, and at the hooks of the steps after the open,
// each running out of memory on request; made as COM makes it and released at the end.
#pragma once

#include <new>
#include <string>

#include "driver/errors/error_object_reader.h"
#include "driver/errors/error_slot_test.h"
#include "driver/framework/test_driver.h"
#include "driver/trace/method_trace.h"
#include "platform/atl/creator.h"
#include "platform/com/com_ref.h"
#include "platform/com/hresult_error.h"
#include "support/bstr_argument.h"

class InitDriver : public TestDriver {
public:
    static inline const std::string kLibraryText = "library failure";

    static const InterfaceMap& GetInterfaceMap() {
        static constexpr InterfaceMapEntry kRows[] = {
            InterfaceEntry<InitDriver, ISupportErrorInfo>(),
            InterfaceEntry<InitDriver, IProvideClassInfo, IProvideClassInfo2>(),
            InterfaceEntry<InitDriver, IProvideClassInfo2>(),
            InterfaceEntry<InitDriver, IIviDriverOperation>(),
            InterfaceEntry<InitDriver, IIviDriverUtility>(),
        };
        static constexpr auto kTable = MakeInterfaceMap(kRows);
        static constexpr InterfaceMap kMap = kTable;
        return kMap;
    }

    HRESULT FinalConstruct() override {
        identity_.softwareModuleName = "QUORDmm";
        identity_.defaultModel = "kz7700-dmm";
        return TestDriver::FinalConstruct();
    }
    HRESULT InitIO() override {
        calls.push_back("InitIO");
        libraryDriverSetups.push_back(driverSetup_);
        return Fail(initIoResult);
    }
    bool IsIoOpen() override { return ioOpenAfterFailure; }
    HRESULT ReadIdentification() override {
        calls.push_back("ReadIdentification");
        RunOutOfMemoryIn("ReadIdentification");
        return Fail(readIdentificationResult);
    }
    HRESULT ClearStatus() override {
        RunOutOfMemoryIn("ClearStatus");
        return TestDriver::ClearStatus();
    }
    HRESULT OnInitialize() override {
        RunOutOfMemoryIn("OnInitialize");
        return TestDriver::OnInitialize();
    }
    HRESULT CloseIO() override {
        TestDriver::CloseIO();
        return closeIoFails ? GetErrorReporter()->ReportError(E_FAIL, "close failure") : S_OK;
    }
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
    // The hook that throws std::bad_alloc, by name; empty for none.
    std::string outOfMemoryIn;
    std::vector<std::string> libraryDriverSetups;

private:
    void RunOutOfMemoryIn(const std::string& hook) const {
        if (hook == outOfMemoryIn) throw std::bad_alloc();
    }
    HRESULT Fail(HRESULT hr) { return FAILED(hr) ? GetErrorReporter()->ReportError(hr, kLibraryText) : hr; }
};

inline const CCallContext& InitializeContext() {
    static const CCallContext kContext = MakeCallContext(IID_IIviDriver, "IIviDriver", "Initialize");
    return kContext;
}

inline const CCallContext& CloseContext() {
    static const CCallContext kContext = MakeCallContext(IID_IIviDriver, "IIviDriver", "Close");
    return kContext;
}

// `body` called as a COM wrapper of the interface layer calls an implementation: under the object lock, with
// the call context pushed and the method trace around it; an exception ends as its HRESULT.
template <typename Driver, typename Body>
HRESULT CallTraced(Driver& driver, const CCallContext& context, Body body) {
    CComObjectRootEx::ObjectLock lock(&driver);
    driver.PushCallContext(context);
    HRESULT hr = S_OK;
    {
        CMethodTrace trace(driver.GetTraceFile(), context.InterfaceName(), context.MemberName(), &hr, {});
        hr = CallAtComBoundary(body);
    }
    driver.PopCallContext();
    return hr;
}

// The fixture: one driver object, with Initialize and Close called as their COM wrappers call them (object
// lock, call context, method trace).
class InitializeTest : public ErrorSlotTest {
protected:
    void SetUp() override {
        ErrorSlotTest::SetUp();
        ASSERT_EQ(CComCreator<InitDriver>::CreateInstance(nullptr, IID_IIviDriverOperation, operation_.putVoid()),
                  S_OK);
        driver_ = static_cast<InitDriver*>(static_cast<DriverOperationFace<TestDriver>*>(operation_.get()));
    }
    void TearDown() override {
        operation_ = {};
        ErrorSlotTest::TearDown();
    }

    HRESULT Initialize(const std::string& resource, const std::string& options = {}, bool reset = false,
                       bool idQuery = false) {
        const BstrArgument resourceName(resource);
        const BstrArgument optionString(options);
        return CallTraced(*driver_, InitializeContext(), [&] {
            return driver_->Initialize(resourceName.get(), idQuery ? VARIANT_TRUE : VARIANT_FALSE,
                                       reset ? VARIANT_TRUE : VARIANT_FALSE, optionString.get());
        });
    }

    HRESULT Close() {
        return CallTraced(*driver_, CloseContext(), [&] { return driver_->Close(); });
    }

    template <typename Body>
    HRESULT Traced(const CCallContext& context, Body body) {
        return CallTraced(*driver_, context, body);
    }

    ComRef<IIviDriverOperation> operation_;
    InitDriver* driver_ = nullptr;
};
