/*
 * Gives each math and limit property one setting constant and one cached member, and passes that
 * pair to the link's Get and Put, so a property's getter and setter work on the same cache. The
 * property entries built in the two constructors lead back to these same getters and setters.
 * ImpDmmMath and ImpDmmLimit each have their own link and caches and do not call each other.
 * FetchCalculation stays outside this path: it touches no setting and ends in a not-implemented
 * status.
 */
#include "libquor/libdmm/imp_dmm_math.h"

#include "libquor/libdmm/dmm_codes.h"

namespace {

constexpr CachedSetting<double> kFactor{DmmSetting::kMathFactor, Output::kAlways};
constexpr CachedSetting<double> kOffset{DmmSetting::kMathOffset, Output::kAlways};
constexpr CachedSetting<double> kDBReference{DmmSetting::kDBReference, Output::kAlways};
constexpr CachedSetting<double> kDBmReference{DmmSetting::kDBmReference, Output::kAlways};
constexpr CachedSetting<double> kRatioReference{DmmSetting::kRatioReference, Output::kAlways};

// The second type argument is the single-precision form on the wire. Putting 400.1 caches the
// double 400.1, but a later get from the module answers about 400.100006, so do not compare limits
// for exact equality.
constexpr CachedSetting<double, float> kHigh{DmmSetting::kLimitHigh, Output::kAlways};
constexpr CachedSetting<double, float> kLow{DmmSetting::kLimitLow, Output::kAlways};
constexpr CachedSetting<int32_t> kDest{DmmSetting::kLimitDest};

}  // namespace

// Members are built in declaration order, so the entries receive `this` before link_ exists.
// Nothing may read or write through an entry until the constructor has finished.
ImpDmmMath::ImpDmmMath(DriverSession& session, ImpDmmState& state)
    : Factor(ReadWriteProperty<&LibDmmMath::get_Factor, &LibDmmMath::put_Factor>(this)),
      Offset(ReadWriteProperty<&LibDmmMath::get_Offset, &LibDmmMath::put_Offset>(this)),
      DBReference(ReadWriteProperty<&LibDmmMath::get_DBReference, &LibDmmMath::put_DBReference>(this)),
      DBmReference(ReadWriteProperty<&LibDmmMath::get_DBmReference, &LibDmmMath::put_DBmReference>(this)),
      RatioReference(ReadWriteProperty<&LibDmmMath::get_RatioReference, &LibDmmMath::put_RatioReference>(this)),
      link_(session, state, "ImpDmmMath") {}

double ImpDmmMath::FetchCalculation(int32_t request, double* timeSeconds, double* timeFraction) {
    // The return type is the calculation itself, so the status cannot be returned and is left to
    // Run.
    static_cast<void>(link_.Run([&] {
        link_.Trace("", "FetchCalculation", {link_.FormatValue("Request", request)});
        static_cast<void>(link_.state().CheckConnected());
        // The times are cleared only as a pair: if either pointer is null, the other output keeps
        // what the caller had in it.
        if (timeSeconds != nullptr && timeFraction != nullptr) {
            *timeSeconds = 0.0;
            *timeFraction = 0.0;
        }
        return codes::kFunctionNotImplemented;
    }));
    return 0.0;
}

int32_t ImpDmmMath::get_Factor(double* val) {
    return link_.Get(kFactor, factor_, val);
}
int32_t ImpDmmMath::put_Factor(double val) {
    return link_.Put(kFactor, factor_, val);
}
int32_t ImpDmmMath::get_Offset(double* val) {
    return link_.Get(kOffset, offset_, val);
}
int32_t ImpDmmMath::put_Offset(double val) {
    return link_.Put(kOffset, offset_, val);
}
int32_t ImpDmmMath::get_DBReference(double* val) {
    return link_.Get(kDBReference, dbReference_, val);
}
int32_t ImpDmmMath::put_DBReference(double val) {
    return link_.Put(kDBReference, dbReference_, val);
}
int32_t ImpDmmMath::get_DBmReference(double* val) {
    return link_.Get(kDBmReference, dbmReference_, val);
}
int32_t ImpDmmMath::put_DBmReference(double val) {
    return link_.Put(kDBmReference, dbmReference_, val);
}
int32_t ImpDmmMath::get_RatioReference(double* val) {
    return link_.Get(kRatioReference, ratioReference_, val);
}
int32_t ImpDmmMath::put_RatioReference(double val) {
    return link_.Put(kRatioReference, ratioReference_, val);
}

ImpDmmLimit::ImpDmmLimit(DriverSession& session, ImpDmmState& state)
    : High(ReadWriteProperty<&LibDmmLimit::get_High, &LibDmmLimit::put_High>(this)),
      Low(ReadWriteProperty<&LibDmmLimit::get_Low, &LibDmmLimit::put_Low>(this)),
      Dest(ReadWriteProperty<&LibDmmLimit::get_Dest, &LibDmmLimit::put_Dest>(this)),
      link_(session, state, "ImpDmmLimit") {}

// High and Low are handled independently: neither setter looks at the other limit, so they can be
// set in either order.
int32_t ImpDmmLimit::get_High(double* val) {
    return link_.Get(kHigh, high_, val);
}
int32_t ImpDmmLimit::put_High(double val) {
    return link_.Put(kHigh, high_, val);
}
int32_t ImpDmmLimit::get_Low(double* val) {
    return link_.Get(kLow, low_, val);
}
int32_t ImpDmmLimit::put_Low(double val) {
    return link_.Put(kLow, low_, val);
}
int32_t ImpDmmLimit::get_Dest(int32_t* val) {
    return link_.Get(kDest, dest_, val);
}
int32_t ImpDmmLimit::put_Dest(int32_t val) {
    return link_.Put(kDest, dest_, val);
}
