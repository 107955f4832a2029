/*
 * Checks which file a driver object's StartTrace opens, when it refuses one, and which registered
 * listeners it loads. Each test creates a DriverObject, switches tracing on through its trace
 * settings, calls StartTrace and then looks at the trace state, the files in folder_ and the two
 * globals gEvents and gAlive. The settings must be in place before StartTrace, which acts on them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "driver/errors/error_object.h"
#include "driver/framework/test_driver.h"
#include "platform/atl/creator.h"
#include "support/held_by_another_process.h"
#include "test_listener.h"
#include "trace_fixture.h"

namespace trace_test {
namespace {

// The Win32 sharing violation, error 32 (0x20), wrapped as an HRESULT.
constexpr HRESULT kSharingViolation = static_cast<HRESULT>(0x80070020);

// A driver object made as COM makes it, released at the end.
class DriverObject {
public:
    DriverObject() {
        EXPECT_EQ(CComCreator<TestDriver>::CreateInstance(nullptr, IID_IIviDriverOperation,
                                                          reinterpret_cast<void**>(&operation_)),
                  S_OK);
        // The cast goes through DriverOperationFace because the interface pointer points at that
        // base. From there static_cast can adjust the address to the whole TestDriver, which a
        // reinterpret_cast would not do.
        driver_ = static_cast<TestDriver*>(static_cast<DriverOperationFace<TestDriver>*>(operation_));
    }
    // A copy would release the same reference a second time.
    DriverObject(const DriverObject&) = delete;
    DriverObject& operator=(const DriverObject&) = delete;
    ~DriverObject() { operation_->Release(); }

    TestDriver* operator->() const { return driver_; }
    CTraceFile& trace() const { return *driver_->GetTraceFile(); }

private:
    // Holds the one reference that CreateInstance handed out; driver_ is the same object, borrowed
    // without a reference of its own.
    IIviDriverOperation* operation_ = nullptr;
    TestDriver* driver_ = nullptr;
};

class StartTraceTest : public TraceEnvironment {
protected:
    // One traced call on the driver's trace file.
    static void TracedCall(CTraceFile& trace) {
        // Declared before the record, which keeps its address: locals are destroyed in reverse
        // order, so hr is still alive when the record ends.
        HRESULT hr = S_OK;
        CMethodTrace record(&trace, "IQUORDmm", "Abort", &hr, {});
    }

    // As a fixture member it registers the classes before the test body and revokes them after
    // every DriverObject of that body is gone.
    RegisteredListeners listeners_;
};

TEST_F(StartTraceTest, WithTraceOffOnlyTheListenersAreLoaded) {
    DriverObject driver;
    EXPECT_EQ(driver->StartTrace(), S_OK);
    EXPECT_EQ(driver.trace().TracePrefix(), "QUORDmm");
    EXPECT_EQ(driver.trace().GetState(), CTraceFile::State::Closed);
    EXPECT_EQ(gAlive, 2) << "both classes of the category that answer IDispatch";
    EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

TEST_F(StartTraceTest, WithTraceOnTheFileIsNamedAfterTheIdentifier) {
    DriverObject driver;
    driver.trace().GetSettings().Trace = true;
    ASSERT_EQ(driver->StartTrace(), S_OK);
    EXPECT_EQ(driver.trace().GetState(), CTraceFile::State::Open);
    TracedCall(driver.trace());
    // The root element gets its end tag only on closing, so the file is closed before it is
    // parsed.
    driver.trace().Close();
    const pugi::xml_document document = Parse(folder_ / "QUORDmm_2026-03-04_05-06-07.xml");
    EXPECT_STREQ(document.child("TraceRecords").child("Method").attribute("Name").value(), "Abort");
    // Two listeners are alive, but only one of them knows "OnTraceEvent", so one call gives one
    // event.
    EXPECT_EQ(gEvents.size(), 1u);
}

TEST_F(StartTraceTest, SecondDriverObjectIsRefusedTheSameTraceName) {
    DriverObject first;
    DriverObject second;
    for (const DriverObject* driver : {&first, &second}) {
        driver->trace().GetSettings().Trace = true;
        driver->trace().GetSettings().TraceName = "session";
    }
    ASSERT_EQ(first->StartTrace(), S_OK);
    TracedCall(first.trace());
    const std::string path = folder_ / "session.xml";
    // Taken after a record was written, so that a refused open that truncated or appended to the
    // file would show.
    const std::string written = ReadWholeFile(path);

    EXPECT_EQ(second->StartTrace(), kSharingViolation);
    EXPECT_EQ(TakeErrorDescription(),
              "QUORDmm: Cannot open the trace file '" + path + "': another driver session writes to it.");
    EXPECT_EQ(second.trace().GetState(), CTraceFile::State::Closed);
    EXPECT_EQ(ReadWholeFile(path), written);
}

// Sessions traced under the default name within one second each get a file of their own: that second's name while it
// is free, then the same name with "_2", "_3", ..., whoever holds the others, another process or a session of this
// one.
TEST_F(StartTraceTest, DefaultNamesOfOneSecondGiveEachSessionAFileOfItsOwn) {
    const HeldByAnotherProcess other(folder_ / "QUORDmm_2026-03-04_05-06-07.xml");
    ASSERT_TRUE(other.Holds());
    DriverObject first;
    DriverObject second;
    // The order decides the names: the plain one is held by the other process, so first gets "_2",
    // and second then finds that taken too and gets "_3".
    for (const DriverObject* driver : {&first, &second}) {
        driver->trace().GetSettings().Trace = true;
        EXPECT_EQ((*driver)->StartTrace(), S_OK) << TakeErrorDescription();
    }
    EXPECT_EQ(first.trace().Path(), folder_ / "QUORDmm_2026-03-04_05-06-07_2.xml");
    EXPECT_EQ(second.trace().Path(), folder_ / "QUORDmm_2026-03-04_05-06-07_3.xml");
}

TEST_F(StartTraceTest, EachInitializeReplacesTheListeners) {
    DriverObject driver;
    driver.trace().GetSettings().Trace = true;
    ASSERT_EQ(driver->StartTrace(), S_OK);
    driver.trace().Close();
    ASSERT_EQ(driver->StartTrace(), S_OK);  // the next Initialize after Close
    TracedCall(driver.trace());
    // Had the first set of listeners been kept, this one call would give two events and gAlive
    // would be 4.
    EXPECT_EQ(gEvents.size(), 1u) << "each listener gets each record once";
    EXPECT_EQ(gAlive, 2);
}

}  // namespace
}  // namespace trace_test
