/*
 * Checks what registered listeners receive when traced calls run through the fixture's trace_. The
 * events in gEvents are compared with the records in the finished file, and gAlive tells how many
 * listener objects exist. LoadListeners has to run before the traced calls for events to arrive.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/process/process.h"
#include "test_listener.h"
#include "trace_fixture.h"

namespace trace_test {
namespace {

class TraceListenerTest : public TraceFileTest {
protected:
    TraceListenerTest() { trace_.SetTracePrefix("QUORDmm"); }

    // Belongs to the derived class, so it is destroyed before trace_ of the base, which may still
    // hold loaded listeners then.
    RegisteredListeners listeners_;

    void TwoRecordsOneNested() {
        // The body of the first call is itself a traced call, so its record lies within the outer
        // one and gets no event of its own: three calls, two events.
        Call("IIviDmm", "get_Range", {}, [this] { return Call("IQUORDmm", "get_Range", {}, [] { return S_OK; }); });
        Call("IQUORDmm", "Abort", {}, [] { return S_OK; });
    }
};

TEST_F(TraceListenerTest, ListenerReceivesEachOutermostRecordOnceAsItIsInTheFile) {
    ASSERT_EQ(trace_.LoadListeners(), S_OK);
    const std::string path = OpenTrace();
    TwoRecordsOneNested();

    ASSERT_EQ(gEvents.size(), 2u) << "one event per outermost record, from the one listener that answers";
    for (const Event& event : gEvents) {
        EXPECT_EQ(event.processId, GetProcessId(GetCurrentProcess()));
        EXPECT_EQ(event.prefix, "QUORDmm");
        EXPECT_EQ(event.kind, CTraceFile::kRecordEvent);
        EXPECT_TRUE(event.text.starts_with("<Method Name=\"")) << event.text;
        EXPECT_TRUE(event.text.ends_with("\t</Method>\r\n")) << event.text;
    }
    EXPECT_NE(gEvents[0].text.find("\t\t<Method Name=\"get_Range\" Interface=\"IQUORDmm\""), std::string::npos);
    trace_.Close();
    // The event text lacks the tab that stands before an outermost record in the file, so the
    // comparison puts it back in front of each one.
    EXPECT_EQ(ReadWholeFile(path), "<?xml version=\"1.0\"?>\r\n<TraceRecords>\r\n\t" + gEvents[0].text + "\t" +
                                       gEvents[1].text + "</TraceRecords>\r\n");
}

TEST_F(TraceListenerTest, LoadingAgainReplacesTheListeners) {
    ASSERT_EQ(trace_.LoadListeners(), S_OK);
    ASSERT_EQ(trace_.LoadListeners(), S_OK);
    EXPECT_EQ(gAlive, 2) << "the listener and the one without the member, each once";
    OpenTrace();
    TwoRecordsOneNested();
    EXPECT_EQ(gEvents.size(), 2u);
}

TEST_F(TraceListenerTest, ListenersAreReleasedWithTheTraceFile) {
    {
        CTraceFile trace;
        ASSERT_EQ(trace.LoadListeners(), S_OK);
        EXPECT_EQ(gAlive, 2);
    }
    EXPECT_EQ(gAlive, 0);
}

TEST_F(TraceListenerTest, WithoutListenersNothingIsFired) {
    OpenTrace();
    TwoRecordsOneNested();
    EXPECT_TRUE(gEvents.empty());
}

}  // namespace
}  // namespace trace_test
