// The driver class with its real DMM library, opened in simulation or against an emulated chassis whose DMM
// sits in slot 3, behind its real interface wrappers. The puts of the inherent settings are scripted, so that
// ResetWithDefaults can be followed through the object's own faces. The driver counts as initialized, so the
// wrappers let every call through.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/framework/cache_entry.h"
#include "driver/interfaces/interfaces.h"
#include "driver/quordmm/quordmm.h"
#include "emulator/dmm_chassis.h"
#include "libquor/libdmm/imp_dmm.h"
#include "platform/atl/creator.h"
#include "platform/com/error_info.h"

inline constexpr const char* kSimulatedOptions = "Simulate=True,QueryInstrStatus=False";
inline constexpr const char* kSimulatedResource = "TCPIP0::10.1.2.3::INSTR";
inline constexpr uint8_t kDmmChannel = emulator::DmmChassis::kDmmSlot;

// A library object whose measurement object a test may replace with a subclass of its own.
class SeamDmm final : public ImpDmm {
public:
    void ReplaceMeasurement(std::unique_ptr<ImpDmmMeasurement> measurement) {
        replacement_ = std::move(measurement);
        Measurement = replacement_.get();
    }

private:
    std::unique_ptr<ImpDmmMeasurement> replacement_;
};

class MemberDriver : public QUORDmm {
public:
    SeamDmm& Library() { return static_cast<SeamDmm&>(*library_); }

    using CDriver::cache_;
    using CDriver::initialized_;
    using CDriver::interchangeCheck_;
    using CDriver::queryInstrumentStatus_;
    using CDriver::rangeCheck_;
    using CDriver::recordCoercions_;
    using CDriver::simulate_;

    // The driver's own Reset, counted.
    HRESULT IIviDriverUtility_Reset() override {
        ++resets;
        return QUORDmm::IIviDriverUtility_Reset();
    }

    // Once `scriptPuts` is set, each put of an inherent setting is recorded with its value and answers what the
    // test scripted for it (S_OK unless told otherwise) instead of the driver's own.
#define QUOR_SCRIPTED_PUT(member)                                           \
    HRESULT IIviDriverOperation_##member(VARIANT_BOOL val) override {       \
        if (!scriptPuts) return QUORDmm::IIviDriverOperation_##member(val); \
        puts.push_back({#member, val});                                     \
        const auto answer = putAnswers.find(#member);                       \
        return answer != putAnswers.end() ? answer->second : S_OK;          \
    }
    QUOR_SCRIPTED_PUT(put_Cache)
    QUOR_SCRIPTED_PUT(put_InterchangeCheck)
    QUOR_SCRIPTED_PUT(put_QueryInstrumentStatus)
    QUOR_SCRIPTED_PUT(put_RangeCheck)
    QUOR_SCRIPTED_PUT(put_RecordCoercions)
    QUOR_SCRIPTED_PUT(put_Simulate)
#undef QUOR_SCRIPTED_PUT

    struct PutCall {
        std::string member;
        VARIANT_BOOL value;
        bool operator==(const PutCall&) const = default;
    };
    int resets = 0;
    bool scriptPuts = false;
    std::vector<PutCall> puts;
    std::map<std::string, HRESULT> putAnswers;

protected:
    LibDmm* CreateLibrary() override {
        return new SeamDmm();
    }
};

// One driver object for a test: initialized as far as the wrappers ask, its library not yet opened.
class MemberDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ISupportErrorInfo* object = nullptr;
        ASSERT_EQ(CComCreator<MemberDriver>::CreateInstance(nullptr, IID_ISupportErrorInfo,
                                                            reinterpret_cast<void**>(&object)),
                  S_OK);
        driver_ = static_cast<MemberDriver*>(object);
        driver_->initialized_ = true;
        SetErrorInfo(0, nullptr);
    }
    void TearDown() override {
        if (driver_ != nullptr) static_cast<ISupportErrorInfo*>(driver_)->Release();
        SetErrorInfo(0, nullptr);
    }

    void OpenSimulated() {
        ASSERT_EQ(driver_->Library().Initialize(kSimulatedResource, false, false, kSimulatedOptions), 0);
    }

    // Connects slot 3 of the emulated chassis; the read-back finds every setting at zero (the input at its
    // backplane value).
    void OpenLive() {
        ASSERT_EQ(driver_->Library().Initialize(chassis_.resource(), false, false,
                                                "Simulate=False,QueryInstrStatus=False, DriverSetup = Slots=(3)"),
                  0);
    }

    MemberDriver& driver() { return *driver_; }

    // The serial number as the attribute cache keeps it once a client has read it.
    CCacheEntry<BSTR>& CachedSerialNumber() {
        auto& entry = static_cast<CCacheEntry<BSTR>&>(driver().GetCacheEntry("IQUORDmmPlatform.SerialNumber"));
        BSTR serial = SysAllocString(u"4711");
        entry.SetValue(serial);
        SysFreeString(serial);
        return entry;
    }

    emulator::DmmChassis chassis_;
    MemberDriver* driver_ = nullptr;
};
