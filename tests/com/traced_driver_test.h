// The fixture of tests on a driver object of class D initialized in simulation through its IIviDriver face,
// with the trace on in a fresh working folder and an empty error-object slot before and after.
#pragma once

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "driver/trace/trace_fixture.h"
#include "driver_object.h"
#include "support/bstr_argument.h"

template <class D>
class TracedDriverTest : public trace_test::TraceEnvironment {
protected:
    void SetUp() override {
        SetErrorInfo(0, nullptr);
        const BstrArgument resource("TCPIP0::127.0.0.2::INSTR");
        const BstrArgument options("Simulate=True, DriverSetup=Trace=true, TraceName=" + trace_);
        ASSERT_EQ(Face<IIviDriver>(*driver_).Initialize(resource.get(), VARIANT_FALSE, VARIANT_FALSE, options.get()),
                  S_OK);
    }
    void TearDown() override { SetErrorInfo(0, nullptr); }

    // Closes the driver, which ends the trace, and reads the trace file.
    pugi::xml_document CloseAndParseTrace() {
        EXPECT_EQ(Face<IIviDriver>(*driver_).Close(), S_OK);
        return Parse(trace_ + ".xml");
    }

    std::string trace_ = folder_ / "calls";
    DriverObject<D> driver_;
};
