// The fixture of tests on a driver object of class D initialized through its IIviDriver face, in simulation
// or against an emulated chassis whose DMM sits in slot 3, with the trace on in a fresh working folder and an
// empty error-object slot before and after.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <pugixml.hpp>
#include <string>

#include "driver/trace/trace_fixture.h"
#include "driver_object.h"
#include "emulator/dmm_chassis.h"
#include "platform/com/com_ref.h"
#include "support/bstr_argument.h"

// What the driver of a test talks to.
enum class Module { kSimulated, kEmulated };

inline const char* ModuleName(Module module) {
    return module == Module::kSimulated ? "Simulated" : "Emulated";
}

template <class D>
class TracedDriverTest : public trace_test::TraceEnvironment {
protected:
    void SetUp() override {
        SetErrorInfo(0, nullptr);
        ASSERT_EQ(Initialize(Module::kSimulated), S_OK);
    }
    void TearDown() override { SetErrorInfo(0, nullptr); }

    // Initializes the driver; an emulated module gets a chassis of its own first.
    HRESULT Initialize(Module module) {
        std::string resource = "TCPIP0::127.0.0.2::INSTR";
        std::string options = "Simulate=True, DriverSetup=";
        if (module == Module::kEmulated) {
            if (!chassis_) chassis_.emplace();
            resource = chassis_->resource();
            options = "Simulate=False, " + std::string(emulator::DmmChassis::kDriverSetup) + ", ";
        }
        const BstrArgument resourceName(resource);
        const BstrArgument optionString(options + "Trace=true, TraceName=" + trace_);
        return Face<IIviDriver>(*driver_).Initialize(resourceName.get(), VARIANT_FALSE, VARIANT_FALSE,
                                                     optionString.get());
    }

    // An interface of the driver object as a client asks for it.
    template <class Interface>
    ComRef<Interface> Ask() {
        ComRef<Interface> face;
        EXPECT_EQ(Face<IQUORDmm>(*driver_).QueryInterface(Interface::kIid, face.putVoid()), S_OK);
        return face;
    }
    // The interface a sub-interface getter of `from` hands out.
    template <class From, class Interface>
    static ComRef<Interface> Get(From& from, HRESULT (From::*getter)(Interface**)) {
        ComRef<Interface> face;
        EXPECT_EQ((from.*getter)(face.put()), S_OK);
        return face;
    }

    // Closes the driver, which ends the trace, and reads the trace file.
    pugi::xml_document CloseAndParseTrace() {
        EXPECT_EQ(Face<IIviDriver>(*driver_).Close(), S_OK);
        return Parse(trace_ + ".xml");
    }

    std::string trace_ = folder_ / "calls";
    // The emulated chassis, once a test initialized against it.
    std::optional<emulator::DmmChassis> chassis_;
    DriverObject<D> driver_;
};
