// Calibration data of the module: single coefficients of its working set, the dates of the last and the
// next calibration, stored sets and the K2 bypass of low-frequency AC calibration. Every operation reads
// its reply only when the request went out. The two dates are cached: in simulation the caches answer.
#pragma once

#include <cstdint>

#include "libquor/inherent/property_entry.h"
#include "libquor/libdmm/cached_setting.h"
#include "libquor/libdmm/imp_dmm_state.h"
#include "libquor/libdmm/lib_dmm_capabilities.h"
#include "libquor/session/driver_session.h"

class ImpDmmCalibration : public LibDmmCalibration {
public:
    // A date as the caches hold it: the full year, the month 1-12 and the day of the month.
    struct Date {
        int32_t year;
        int32_t month;
        int32_t day;
    };

    // The calibration date starts as the local date of the moment the object is made, the due date one calendar
    // year later (same day and month, no calendar arithmetic).
    ImpDmmCalibration(DriverSession& session, ImpDmmState& state);

    int32_t ReadDate(int32_t* day, int32_t* month, int32_t* year) override;
    int32_t LoadData(int32_t calibrationSet) override;
    int32_t SaveData(int32_t calibrationSet) override;
    int32_t WriteDate(int32_t day, int32_t month, int32_t year) override;
    int32_t ReadDueDate(int32_t* day, int32_t* month, int32_t* year) override;
    int32_t WriteDueDate(int32_t day, int32_t month, int32_t year) override;
    // The coefficient travels as single precision.
    int32_t WriteData(int32_t function, int32_t option, int32_t item, double range, double data) override;
    // Gives the coefficient whenever the request went out: 0.0 when the reply carried none (in simulation).
    int32_t ReadData(int32_t function, int32_t option, int32_t item, double range, double* data) override;
    // Not cached: in simulation the caller's own value comes back.
    int32_t get_LowFreqACCalBypassK2(bool* val) override;
    int32_t put_LowFreqACCalBypassK2(bool val) override;

    PropertyEntry<LibDmmCalibration, bool> LowFreqACCalBypassK2;

private:
    struct Dates {
        Date calibration;
        Date due;
    };

    int32_t ReadCachedDate(const char* operation, const CommandRow& command, Date Dates::*cache, int32_t* day,
                           int32_t* month, int32_t* year);
    int32_t WriteCachedDate(const char* operation, const CommandRow& command, Date Dates::*cache, int32_t day,
                            int32_t month, int32_t year);
    int32_t WriteStoredSet(const char* operation, const CommandRow& command, int32_t calibrationSet);
    // Both caches as they start: the local date now, through the conversion that a fork waits for.
    static Dates MadeToday();

    DmmLink link_;
    Dates dates_;
};
