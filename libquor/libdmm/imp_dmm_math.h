// What the module applies to its readings: scaling and the dB, dBm and ratio references (math), and the
// sample limits with the line their output trigger goes to (limit).
#pragma once

#include <cstdint>

#include "libquor/inherent/property_entry.h"
#include "libquor/libdmm/cached_setting.h"
#include "libquor/libdmm/imp_dmm_state.h"
#include "libquor/libdmm/lib_dmm_capabilities.h"
#include "libquor/session/driver_session.h"

class ImpDmmMath : public LibDmmMath {
public:
    static constexpr double kDefaultFactor = 1.0;
    static constexpr double kDefaultOffset = 0.0;
    static constexpr double kDefaultDBReference = 0.0;
    static constexpr double kDefaultDBmReference = 1.0;
    static constexpr double kDefaultRatioReference = 1.0;

    ImpDmmMath(DriverSession& session, ImpDmmState& state);

    // The module offers no calculation: reports 0xFFFF400F whether connected or not; nothing is sent.
    double FetchCalculation(int32_t request, double* timeSeconds, double* timeFraction) override;
    int32_t get_Factor(double* val) override;
    int32_t put_Factor(double val) override;
    int32_t get_Offset(double* val) override;
    int32_t put_Offset(double val) override;
    int32_t get_DBReference(double* val) override;
    int32_t put_DBReference(double val) override;
    int32_t get_DBmReference(double* val) override;
    int32_t put_DBmReference(double val) override;
    int32_t get_RatioReference(double* val) override;
    int32_t put_RatioReference(double val) override;

    PropertyEntry<LibDmmMath, double> Factor;
    PropertyEntry<LibDmmMath, double> Offset;
    PropertyEntry<LibDmmMath, double> DBReference;
    PropertyEntry<LibDmmMath, double> DBmReference;
    PropertyEntry<LibDmmMath, double> RatioReference;

private:
    DmmLink link_;
    double factor_ = kDefaultFactor;
    double offset_ = kDefaultOffset;
    double dbReference_ = kDefaultDBReference;
    double dbmReference_ = kDefaultDBmReference;
    double ratioReference_ = kDefaultRatioReference;
};

// The limits travel in single precision: a getter answers the single-precision value, a setter caches the
// double it was given.
class ImpDmmLimit : public LibDmmLimit {
public:
    static constexpr double kDefaultHigh = 400.0;
    static constexpr double kDefaultLow = 0.0;
    static constexpr int32_t kDefaultDest = -1;  // None

    ImpDmmLimit(DriverSession& session, ImpDmmState& state);

    int32_t get_High(double* val) override;
    int32_t put_High(double val) override;
    int32_t get_Low(double* val) override;
    int32_t put_Low(double val) override;
    int32_t get_Dest(int32_t* val) override;
    int32_t put_Dest(int32_t val) override;

    PropertyEntry<LibDmmLimit, double> High;
    PropertyEntry<LibDmmLimit, double> Low;
    PropertyEntry<LibDmmLimit, int32_t> Dest;

private:
    DmmLink link_;
    double high_ = kDefaultHigh;
    double low_ = kDefaultLow;
    int32_t dest_ = kDefaultDest;
};
