// A trace file in a fresh working folder, with the system state in a temporary root, the clocks held and the
// local time zone UTC, so that records come out byte for byte the same on every run.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <pugixml.hpp>
#include <string>

#include "driver/trace/method_trace.h"
#include "driver/trace/trace_file.h"
#include "platform/clock/testing.h"
#include "platform/registry/registry.h"
#include "strict_xml.h"
#include "support/temp_folder.h"
#include "support/temp_system_root.h"

namespace trace_test {

using namespace std::chrono_literals;

// 2026-03-04 05:06:07.089 UTC.
inline const auto kWallClock = std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} + 5h + 6min + 7s + 89ms;
inline constexpr int64_t kCounter = 123456789;

// The working folder, the system root and the clocks, without a trace file.
class TraceEnvironment : public testing::Test {
protected:
    TraceEnvironment() : previousDirectory_(std::filesystem::current_path()) {
        setenv("TZ", "UTC", 1);
        tzset();
        std::filesystem::current_path(folder_.path());
        clock_testing::SetWallClock(kWallClock);
        clock_testing::SetPerformanceCounter(kCounter);
    }
    ~TraceEnvironment() override {
        std::filesystem::current_path(previousDirectory_);
        clock_testing::UseRunningClocks();
        unsetenv("TZ");
        tzset();
    }

    // The finished file, which must be well-formed XML to a strict parser.
    static pugi::xml_document Parse(const std::string& path) {
        EXPECT_EQ(StrictXmlError(ReadWholeFile(path)), "");
        pugi::xml_document document;
        const pugi::xml_parse_result result = document.load_file(path.c_str(), pugi::parse_default | pugi::parse_pi);
        EXPECT_TRUE(result) << result.description() << " at offset " << result.offset;
        return document;
    }

    TempSystemRoot root_;
    TempFolder folder_;
    std::filesystem::path previousDirectory_;
};

class TraceFileTest : public TraceEnvironment {
protected:
    // Opens `trace_` on a file of the working folder.
    std::string OpenTrace(const std::string& name = "trace.xml") {
        trace_.GetSettings().Trace = true;
        trace_.GetSettings().TraceName = folder_ / name;
        EXPECT_EQ(trace_.Open(), S_OK);
        return trace_.GetSettings().TraceName;
    }

    // One traced call as a COM wrapper makes it: `body` stands for the implementation and gives its HRESULT.
    template <typename Body>
    HRESULT Call(const char* interfaceName, const char* memberName, std::initializer_list<CTraceParameter*> parameters,
                 Body body) {
        HRESULT hr = S_OK;
        CMethodTrace trace(&trace_, interfaceName, memberName, &hr, parameters);
        hr = body();
        return hr;
    }

    // The IVI root folder as the registry names it.
    static void SetIviRoot(const std::string& root) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\IVI", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                                 nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(key, "IviStandardRootDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(root.c_str()),
                                static_cast<DWORD>(root.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    static std::string ThreadId() { return std::to_string(gettid()); }

    CTraceFile trace_;
};

}  // namespace trace_test
