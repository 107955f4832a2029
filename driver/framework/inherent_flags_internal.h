// The one table of the six inherent flags, in the order Cache, InterchangeCheck, QueryInstrumentStatus,
// RangeCheck, RecordCoercions, Simulate: the option name that sets it, the flag, its value at Initialize, the
// driver session's setting of it and its default.
#pragma once

#include "driver/framework/driver.h"
#include "platform/ivicfg/ivicfg.h"

struct CDriver::InherentFlag {
    const char* optionName;
    bool CDriver::*flag;
    bool CDriver::*initialValue;
    HRESULT (IIviDriverSession::*sessionSetting)(VARIANT_BOOL*);
    bool defaultValue;
};

inline std::span<const CDriver::InherentFlag> CDriver::InherentFlags() {
    static constexpr InherentFlag kFlags[] = {
        {"cache", &CDriver::cache_, &CDriver::initialCache_, &IIviDriverSession::get_Cache, true},
        {"interchangecheck", &CDriver::interchangeCheck_, &CDriver::initialInterchangeCheck_,
         &IIviDriverSession::get_InterchangeCheck, false},
        {"queryinstrstatus", &CDriver::queryInstrumentStatus_, &CDriver::initialQueryInstrumentStatus_,
         &IIviDriverSession::get_QueryInstrStatus, false},
        {"rangecheck", &CDriver::rangeCheck_, &CDriver::initialRangeCheck_, &IIviDriverSession::get_RangeCheck, true},
        {"recordcoercions", &CDriver::recordCoercions_, &CDriver::initialRecordCoercions_,
         &IIviDriverSession::get_RecordCoercions, false},
        {"simulate", &CDriver::simulate_, &CDriver::initialSimulate_, &IIviDriverSession::get_Simulate, false},
    };
    return kFlags;
}
