/*
 * Exchanges calibration data with the module through a few private helpers that the public
 * operations call with their own command row. The operations run inside link_.Run, and those that
 * check the connection themselves do so before they look at output pointers or send anything. A
 * pointer to a member of Dates tells the date helpers which of the two caches to use, so the
 * calibration date and the due date share one body for reading and one for writing. Coefficients,
 * stored sets and the K2 bypass have no cache here.
 */
#include "libquor/libdmm/imp_dmm_calibration.h"

#include "platform/clock/clock.h"

namespace {

// Both rows derive from the same setting row, which keeps the get and set commands on the same
// setting.
constexpr CommandRow kGetBypassK2 = GetCommand(SettingRow(DmmSetting::kLowFreqACCalBypassK2));
constexpr CommandRow kSetBypassK2 = SetCommand(SettingRow(DmmSetting::kLowFreqACCalBypassK2));

constexpr int32_t kFirstYear = 1900;  // struct tm counts years from here

}  // namespace

ImpDmmCalibration::ImpDmmCalibration(DriverSession& session, ImpDmmState& state)
    : LowFreqACCalBypassK2(
          ReadWriteProperty<&LibDmmCalibration::get_LowFreqACCalBypassK2, &LibDmmCalibration::put_LowFreqACCalBypassK2>(
              this)),
      link_(session, state, "ImpDmmCalibration"),
      dates_(MadeToday()) {}

// struct tm counts years from 1900 and months from 0, so tm_year 125, tm_mon 0 and tm_mday 15
// become 2025-01-15, with a due date of 2026-01-15.
ImpDmmCalibration::Dates ImpDmmCalibration::MadeToday() {
    std::tm local{};
    LocalTime(CurrentTime(), local);
    const Date made{local.tm_year + kFirstYear, local.tm_mon + 1, local.tm_mday};
    return {made, {made.year + 1, made.month, made.day}};
}

// The outputs are written whatever the exchange returns, but not when the connection check or a
// null check ends the call first. The cache changes only on a status that is not an error.
int32_t ImpDmmCalibration::ReadCachedDate(const char* operation, const CommandRow& command, Date Dates::*cache,
                                          int32_t* day, int32_t* month, int32_t* year) {
    return link_.Run([&]() -> int32_t {
        link_.Trace("", operation);
        if (const int32_t connected = link_.state().CheckConnected(); connected < 0) return connected;
        // All three pointers are checked before the exchange, so a null one costs no traffic and
        // leaves the other outputs untouched.
        if (day == nullptr) return link_.NullPointer("", operation, "day");
        if (month == nullptr) return link_.NullPointer("", operation, "month");
        if (year == nullptr) return link_.NullPointer("", operation, "year");
        // The copy is seeded from the cache, so when no reply fills it the caller gets the cached
        // date.
        Date read = dates_.*cache;
        // The reply carries year, month, day, the reverse of the parameter order; swapping these
        // arguments would mix up the fields without a compile error, as all are int32_t.
        const int32_t result = link_.ExchangeIfSent(command, DmmLink::Request(), read.year, read.month, read.day);
        *day = read.day;
        *month = read.month;
        *year = read.year;
        if (!is_error_status(result)) dates_.*cache = read;
        return result;
    });
}

// Takes day, month, year like the public methods but sends year, month, day. The three numbers go
// out as given, with no range check here.
int32_t ImpDmmCalibration::WriteCachedDate(const char* operation, const CommandRow& command, Date Dates::*cache,
                                           int32_t day, int32_t month, int32_t year) {
    return link_.Run([&]() -> int32_t {
        LogFile& log = link_.log();
        link_.Trace("", operation,
                    {log.FormatInt("day", day), log.FormatInt("month", month), log.FormatInt("year", year)});
        if (const int32_t connected = link_.state().CheckConnected(); connected < 0) return connected;
        const int32_t result = link_.ExchangeIfSent(command, DmmLink::Request(year, month, day));
        // Storing the date only after a successful exchange keeps the cache at the last accepted
        // value, which a later read without a reply then returns.
        if (!is_error_status(result)) dates_.*cache = Date{year, month, day};
        return result;
    });
}

// Serves both LoadData and SaveData, which differ only in the command. The cached dates stay as
// they are, even after another set is loaded.
int32_t ImpDmmCalibration::WriteStoredSet(const char* operation, const CommandRow& command, int32_t calibrationSet) {
    return link_.Run([&]() -> int32_t {
        link_.Trace("", operation, {link_.FormatValue("id", calibrationSet)});
        if (const int32_t connected = link_.state().CheckConnected(); connected < 0) return connected;
        return link_.ExchangeIfSent(command, DmmLink::Request(calibrationSet));
    });
}

int32_t ImpDmmCalibration::ReadDate(int32_t* day, int32_t* month, int32_t* year) {
    return ReadCachedDate("ReadDate", kOpDmmReadCalDate, &Dates::calibration, day, month, year);
}

int32_t ImpDmmCalibration::ReadDueDate(int32_t* day, int32_t* month, int32_t* year) {
    return ReadCachedDate("ReadDueDate", kOpDmmReadCalDueDate, &Dates::due, day, month, year);
}

int32_t ImpDmmCalibration::WriteDate(int32_t day, int32_t month, int32_t year) {
    return WriteCachedDate("WriteDate", kOpDmmWriteCalDate, &Dates::calibration, day, month, year);
}

int32_t ImpDmmCalibration::WriteDueDate(int32_t day, int32_t month, int32_t year) {
    return WriteCachedDate("WriteDueDate", kOpDmmWriteCalDueDate, &Dates::due, day, month, year);
}

int32_t ImpDmmCalibration::LoadData(int32_t calibrationSet) {
    return WriteStoredSet("LoadData", kOpDmmLoadCalData, calibrationSet);
}

int32_t ImpDmmCalibration::SaveData(int32_t calibrationSet) {
    return WriteStoredSet("SaveData", kOpDmmSaveCalData, calibrationSet);
}

int32_t ImpDmmCalibration::WriteData(int32_t function, int32_t option, int32_t item, double range, double data) {
    return link_.Run([&]() -> int32_t {
        link_.Trace(
            "", "WriteData",
            {link_.FormatValue("Function", function), link_.FormatValue("Option", option),
             link_.FormatValue("Item", item), link_.FormatValue("Range", range), link_.FormatValue("Data", data)});
        if (const int32_t connected = link_.state().CheckConnected(); connected < 0) return connected;
        // Narrowing happens before the request is built, so the field is encoded as a float while
        // range stays a double. A value of 0.1 goes out as about 0.10000000149.
        const float coefficient = static_cast<float>(data);
        return link_.ExchangeIfSent(kOpDmmWriteCalData, DmmLink::Request(function, option, item, range, coefficient));
    });
}

int32_t ImpDmmCalibration::ReadData(int32_t function, int32_t option, int32_t item, double range, double* data) {
    return link_.Run([&]() -> int32_t {
        link_.Trace("", "ReadData",
                    {link_.FormatValue("Function", function), link_.FormatValue("Option", option),
                     link_.FormatValue("Item", item), link_.FormatValue("Range", range)});
        if (const int32_t connected = link_.state().CheckConnected(); connected < 0) return connected;
        if (data == nullptr) return link_.NullPointer("", "ReadData", "data");
        const int32_t sent = link_.Send(kOpDmmReadCalData, DmmLink::Request(function, option, item, range));
        // A failed send returns here with *data unchanged; past this point *data is written even
        // when the receive fails.
        if (is_error_status(sent)) return sent;
        // Must be a float to match the width of the coefficient in the reply; the zero is what the
        // caller gets when nothing fills it.
        float coefficient = 0.0F;
        const int32_t result = link_.Receive(kOpDmmReadCalData, coefficient);
        *data = coefficient;
        return result;
    });
}

int32_t ImpDmmCalibration::get_LowFreqACCalBypassK2(bool* val) {
    // The reply is awaited only after a send without error; otherwise the lambda leaves out as it
    // received it.
    return link_.Query(kGetBypassK2.name, val, [&](bool& out) {
        const int32_t sent = link_.Send(kGetBypassK2, DmmLink::Request());
        return is_error_status(sent) ? sent : link_.ReceiveBoolReply(kGetBypassK2, out);
    });
}

int32_t ImpDmmCalibration::put_LowFreqACCalBypassK2(bool val) {
    return link_.Run([&]() -> int32_t {
        link_.Trace("put_", kSetBypassK2.name);
        if (const int32_t connected = link_.state().CheckConnected(); connected < 0) return connected;
        return link_.ExchangeIfSent(kSetBypassK2, DmmLink::Request(val));
    });
}
