// The fixture of tests on a driver object of class D (a scripted QUORDmm) counted as initialized, so every
// member passes its checks, with its trace file opened straight away in a fresh working folder and an empty
// error-object slot before and after.
#pragma once

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "driver/trace/trace_fixture.h"
#include "driver_object.h"

template <class D>
class OpenTraceTest : public trace_test::TraceEnvironment {
protected:
    void SetUp() override {
        SetErrorInfo(0, nullptr);
        driver_->initialized_ = true;
        CTraceFile& trace = *driver_->GetTraceFile();
        trace.GetSettings().Trace = true;
        trace.GetSettings().TraceName = path_;
        ASSERT_EQ(trace.Open(), S_OK);
    }
    void TearDown() override { SetErrorInfo(0, nullptr); }

    // The trace's Method records, once the file is closed.
    pugi::xml_document FinishTrace() {
        driver_->GetTraceFile()->Close();
        return Parse(path_);
    }

    std::string path_ = folder_ / "calls.xml";
    DriverObject<D> driver_;
};
