// IQUORDmmPlatform::get_SerialNumber, the one member behind the attribute cache, on a driver initialized in
// simulation whose serial number implementation counts its calls and answers what the test says.
#include <gtest/gtest.h>

#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "driver/errors/error_object_reader.h"
#include "driver/trace/trace_fixture.h"
#include "driver_object.h"
#include "platform/com/text_conversion.h"
#include "support/bstr_argument.h"

namespace {

using detail::Hr;

class SerialNumberDriver : public QUORDmm {
public:
    HRESULT IQUORDmmPlatform_get_SerialNumber(BSTR* val) override {
        ++calls;
        if (!serial) return ReportErrorId(kMsgUnrecoverableFailure);
        *val = SysAllocString(Utf16FromUtf8(*serial).c_str());
        return S_OK;
    }

    int calls = 0;
    // None: the call fails.
    std::optional<std::string> serial = "4711";
};

class CachedMemberTest : public trace_test::TraceEnvironment {
protected:
    void SetUp() override {
        SetErrorInfo(0, nullptr);
        const BstrArgument resource("TCPIP0::127.0.0.2::INSTR");
        const BstrArgument options("Simulate=True, DriverSetup=Trace=true, TraceName=" + trace_);
        ASSERT_EQ(Face<IIviDriver>(*driver_).Initialize(resource.get(), VARIANT_FALSE, VARIANT_FALSE, options.get()),
                  S_OK);
        ASSERT_TRUE(driver_->IsCachingEnabled());
    }
    void TearDown() override { SetErrorInfo(0, nullptr); }

    // The serial number as a client reads it, or the failure.
    std::string Read() {
        BSTR serial = nullptr;
        const HRESULT hr = Face<IQUORDmmPlatform>(*driver_).get_SerialNumber(&serial);
        std::string text = SUCCEEDED(hr) ? Utf8FromUtf16(BstrView(serial)) : "failed";
        SysFreeString(serial);
        return text;
    }
    void PutCache(VARIANT_BOOL on) { ASSERT_EQ(Face<IIviDriverOperation>(*driver_).put_Cache(on), S_OK); }

    std::string trace_ = folder_ / "serial";
    DriverObject<SerialNumberDriver> driver_;
};

// A stored value answers without the implementation, and the trace still records each call with its value.
TEST_F(CachedMemberTest, TheFirstSuccessIsKeptAndAnswersTheNextCalls) {
    EXPECT_EQ(Read(), "4711");
    driver_->serial = "changed";
    EXPECT_EQ(Read(), "4711");
    EXPECT_EQ(driver_->calls, 1);

    ASSERT_EQ(Face<IIviDriver>(*driver_).Close(), S_OK);
    const pugi::xml_document document = Parse(trace_ + ".xml");
    std::vector<std::string> values;
    for (const pugi::xml_node method : document.child("TraceRecords").children("Method")) {
        if (std::string(method.attribute("Name").value()) != "get_SerialNumber") continue;
        values.push_back(method.child("Parameter").attribute("Value").value());
    }
    EXPECT_EQ(values, (std::vector<std::string>{"4711", "4711"}));
}

TEST_F(CachedMemberTest, AFailedCallStoresNothing) {
    driver_->serial.reset();
    EXPECT_EQ(Read(), "failed");
    EXPECT_EQ(TakePublishedError().guid, IID_IQUORDmmPlatform);
    driver_->serial = "4711";
    EXPECT_EQ(Read(), "4711");
    EXPECT_EQ(Read(), "4711");
    EXPECT_EQ(driver_->calls, 2);
}

// Turning the cache off drops the stored value; while it is off every call reaches the implementation and
// nothing is stored, so the first call after turning it on again does too.
TEST_F(CachedMemberTest, WithCachingOffEveryCallReachesTheImplementation) {
    EXPECT_EQ(Read(), "4711");
    PutCache(VARIANT_FALSE);
    driver_->serial = "4712";
    EXPECT_EQ(Read(), "4712");
    driver_->serial = "4713";
    EXPECT_EQ(Read(), "4713");
    PutCache(VARIANT_TRUE);
    driver_->serial = "4714";
    EXPECT_EQ(Read(), "4714");
    EXPECT_EQ(Read(), "4714");
    EXPECT_EQ(driver_->calls, 4);
}

}  // namespace
