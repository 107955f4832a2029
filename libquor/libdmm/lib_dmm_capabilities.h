// Abstract interfaces of the DMM's capability objects, one operation per member of the matching
// instrument-specific interface. Every operation returns the status of its ErrorQueue::Report (0 success,
// positive warning, negative error, which is thrown as QUORException) unless its comment says otherwise.
// Getters take a pointer to the result, setters the value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The pattern of the interfaces in this header: a getter and setter pair for each setting, with
// wider operations beside them. As errors are thrown, a status that does come back is zero or a
// positive warning.
class LibDmmAC {
public:
    // Virtual, so that an object deleted through a pointer to the interface runs its own
    // destructor.
    virtual ~LibDmmAC() = default;
    // Sends the maximum before the minimum.
    virtual int32_t ConfigureBandwidth(double minFreq, double maxFreq) = 0;
    virtual int32_t get_FrequencyMax(double* val) = 0;
    // Order matters to a caller who moves the band with the two setters. From 20..1000 to
    // 2000..5000, setting the maximum first passes through 20..5000, while the minimum first would
    // pass through 2000..1000, a band whose ends are crossed.
    virtual int32_t put_FrequencyMax(double val) = 0;
    virtual int32_t get_FrequencyMin(double* val) = 0;
    virtual int32_t put_FrequencyMin(double val) = 0;
};

class LibDmmAdvanced {
public:
    virtual ~LibDmmAdvanced() = default;
    // Has no setter, since it reports a range and does not choose one; the range is chosen at the
    // root, through LibDmm.
    virtual int32_t get_ActualRange(double* val) = 0;
    virtual int32_t get_ApertureTime(double* val) = 0;
    virtual int32_t put_ApertureTime(double val) = 0;
    // Read-only as well: a caller can learn the units of the aperture time but not select them
    // here, so a value for put_ApertureTime has to be given in the units reported.
    virtual int32_t get_ApertureTimeUnits(int32_t* val) = 0;
    virtual int32_t get_AutoZero(int32_t* val) = 0;
    virtual int32_t put_AutoZero(int32_t val) = 0;
    virtual int32_t get_PowerlineFrequency(double* val) = 0;
    virtual int32_t put_PowerlineFrequency(double val) = 0;
};

// Covers just the voltage range used with frequency; the general range belongs to LibDmm.
class LibDmmFrequency {
public:
    virtual ~LibDmmFrequency() = default;
    virtual int32_t get_VoltageRange(double* val) = 0;
    virtual int32_t put_VoltageRange(double val) = 0;
};

// Runs measurements and brings back readings. The results go through pointers or arrays, because
// the return value is taken by the status.
class LibDmmMeasurement {
public:
    virtual ~LibDmmMeasurement() = default;
    virtual int32_t Initiate() = 0;
    virtual int32_t SendSoftwareTrigger() = 0;
    virtual int32_t Abort() = 0;
    // True when connected and the value is a NaN (the module's over-range reading); not a status.
    virtual bool IsOverRange(double value) = 0;
    // Fetch and Read have the same signature, here and in their time-stamped and multipoint forms,
    // so calling one in place of the other compiles. The time limit is in milliseconds.
    virtual int32_t Fetch(int32_t maxTimeMilliseconds, double* reading) = 0;
    virtual int32_t Read(int32_t maxTimeMilliseconds, double* reading) = 0;
    // The time comes in two parts. A double that holds more than a billion seconds resolves steps
    // of only about 0.0000002 s, so adding the parts into one double can lose digits that the
    // separate fraction keeps.
    virtual int32_t FetchTimeStamped(int32_t maxTimeMilliseconds, double* reading, double* timeSeconds,
                                     double* timeFraction) = 0;
    virtual int32_t ReadTimeStamped(int32_t maxTimeMilliseconds, double* reading, double* timeSeconds,
                                    double* timeFraction) = 0;
    // The arrays are the caller's; an operation clears and fills them.
    virtual int32_t FetchMultiPoint(int32_t maxTimeMilliseconds, std::vector<double>& readings) = 0;
    virtual int32_t ReadMultiPoint(int32_t maxTimeMilliseconds, std::vector<double>& readings) = 0;
    // The three arrays have one type and are told apart by position alone: readings, seconds,
    // fractions. As they are cleared, values the caller left in them are lost, and one array must
    // not be passed for two of them.
    virtual int32_t FetchMultiPointTimeStamped(int32_t maxTimeMilliseconds, std::vector<double>& readings,
                                               std::vector<double>& timeSeconds, std::vector<double>& timeFraction) = 0;
    virtual int32_t ReadMultiPointTimeStamped(int32_t maxTimeMilliseconds, std::vector<double>& readings,
                                              std::vector<double>& timeSeconds, std::vector<double>& timeFraction) = 0;
    virtual int32_t ClearFIFO() = 0;
    // A count can only be read; the way to empty the FIFO is ClearFIFO.
    virtual int32_t get_FIFOCount(int32_t* val) = 0;
    virtual int32_t get_Input(int32_t* val) = 0;
    virtual int32_t put_Input(int32_t val) = 0;
};

// Reached through the trigger implementation, which owns the object; neither LibDmm nor
// LibDmmTrigger has a member for it.
class LibDmmMultiPoint {
public:
    virtual ~LibDmmMultiPoint() = default;
    // Sets four of the seven settings. Measurement-complete, the sample delay and the sample
    // trigger slope have to be set on their own.
    virtual int32_t Configure(int32_t triggerCount, int32_t sampleCount, int32_t sampleTrigger,
                              double sampleInterval) = 0;
    virtual int32_t get_Count(int32_t* val) = 0;
    virtual int32_t put_Count(int32_t val) = 0;
    virtual int32_t get_MeasurementComplete(int32_t* val) = 0;
    virtual int32_t put_MeasurementComplete(int32_t val) = 0;
    virtual int32_t get_SampleCount(int32_t* val) = 0;
    virtual int32_t put_SampleCount(int32_t val) = 0;
    virtual int32_t get_SampleInterval(double* val) = 0;
    virtual int32_t put_SampleInterval(double val) = 0;
    virtual int32_t get_SampleTrigger(int32_t* val) = 0;
    virtual int32_t put_SampleTrigger(int32_t val) = 0;
    virtual int32_t get_SampleDelay(double* val) = 0;
    virtual int32_t put_SampleDelay(double val) = 0;
    virtual int32_t get_SampleTriggerSlope(int32_t* val) = 0;
    virtual int32_t put_SampleTriggerSlope(int32_t val) = 0;
};

// Offers no access to the multipoint settings; that accessor exists on ImpDmmTrigger only.
class LibDmmTrigger {
public:
    virtual ~LibDmmTrigger() = default;
    // Covers source and delay. Slope and buffering keep their values unless their own setters are
    // called.
    virtual int32_t Configure(int32_t triggerSource, double triggerDelay) = 0;
    virtual int32_t get_Delay(double* val) = 0;
    virtual int32_t put_Delay(double val) = 0;
    virtual int32_t get_Slope(int32_t* val) = 0;
    virtual int32_t put_Slope(int32_t val) = 0;
    virtual int32_t get_Source(int32_t* val) = 0;
    virtual int32_t put_Source(int32_t val) = 0;
    virtual int32_t get_Buffered(bool* val) = 0;
    virtual int32_t put_Buffered(bool val) = 0;
};

class LibDmmRTD {
public:
    virtual ~LibDmmRTD() = default;
    // Also puts Beta and Delta back to 0.0.
    virtual int32_t Configure(double alpha, double resistance) = 0;
    // Because Configure resets Beta and Delta, a caller who needs other values must put them after
    // Configure, not before it.
    virtual int32_t get_Alpha(double* val) = 0;
    virtual int32_t put_Alpha(double val) = 0;
    virtual int32_t get_Beta(double* val) = 0;
    virtual int32_t put_Beta(double val) = 0;
    virtual int32_t get_Delta(double* val) = 0;
    virtual int32_t put_Delta(double val) = 0;
    virtual int32_t get_Type(int32_t* val) = 0;
    virtual int32_t put_Type(int32_t val) = 0;
    virtual int32_t get_Resistance(double* val) = 0;
    virtual int32_t put_Resistance(double val) = 0;
};

// Has no combined operation, so a change of sensor takes four separate calls. Between them the
// settings mix the old sensor with the new one, and a measurement started then would be converted
// with that mixture.
class LibDmmThermistor {
public:
    virtual ~LibDmmThermistor() = default;
    virtual int32_t get_Resistance(double* val) = 0;
    virtual int32_t put_Resistance(double val) = 0;
    virtual int32_t get_A(double* val) = 0;
    virtual int32_t put_A(double val) = 0;
    virtual int32_t get_B(double* val) = 0;
    virtual int32_t put_B(double val) = 0;
    virtual int32_t get_C(double* val) = 0;
    virtual int32_t put_C(double val) = 0;
};

class LibDmmThermocouple {
public:
    virtual ~LibDmmThermocouple() = default;
    // The fixed reference temperature is not a parameter and is set through put_FixedRefJunction.
    virtual int32_t Configure(int32_t type, int32_t refJunctionType) = 0;
    virtual int32_t get_FixedRefJunction(double* val) = 0;
    virtual int32_t put_FixedRefJunction(double val) = 0;
    virtual int32_t get_RefJunctionType(int32_t* val) = 0;
    virtual int32_t put_RefJunctionType(int32_t val) = 0;
    virtual int32_t get_Type(int32_t* val) = 0;
    virtual int32_t put_Type(int32_t val) = 0;
};

// Selects the transducer only. The RTD, thermistor and thermocouple objects are members of
// ImpDmmTemperature and cannot be reached through this interface.
class LibDmmTemperature {
public:
    virtual ~LibDmmTemperature() = default;
    virtual int32_t get_TransducerType(int32_t* val) = 0;
    virtual int32_t put_TransducerType(int32_t val) = 0;
};

// Log file control and values that the module reports about itself; the latter have getters only.
class LibDmmPlatform {
public:
    virtual ~LibDmmPlatform() = default;
    virtual int32_t CloseLogFile() = 0;
    // accessMode "w" truncates, "a" appends.
    virtual int32_t OpenLogFile(const std::string& fileName, const std::string& accessMode) = 0;
    virtual int32_t get_InternalTemperature(double* val) = 0;
    // The module's serial number in decimal.
    virtual int32_t get_SerialNumber(std::string* val) = 0;
    virtual int32_t get_State(int32_t* val) = 0;
};

class LibDmmMath {
public:
    virtual ~LibDmmMath() = default;
    // Not offered by the module: always reports 0xFFFF400F and answers 0.0; a status is not returned.
    virtual double FetchCalculation(int32_t request, double* timeSeconds, double* timeFraction) = 0;
    // From here on the operations return a status as usual, in contrast to FetchCalculation, whose
    // return value is the result.
    virtual int32_t get_Factor(double* val) = 0;
    virtual int32_t put_Factor(double val) = 0;
    virtual int32_t get_Offset(double* val) = 0;
    virtual int32_t put_Offset(double val) = 0;
    virtual int32_t get_DBReference(double* val) = 0;
    virtual int32_t put_DBReference(double val) = 0;
    virtual int32_t get_DBmReference(double* val) = 0;
    virtual int32_t put_DBmReference(double val) = 0;
    virtual int32_t get_RatioReference(double* val) = 0;
    virtual int32_t put_RatioReference(double val) = 0;
};

class LibDmmLimit {
public:
    virtual ~LibDmmLimit() = default;
    virtual int32_t get_High(double* val) = 0;
    virtual int32_t put_High(double val) = 0;
    virtual int32_t get_Low(double* val) = 0;
    virtual int32_t put_Low(double val) = 0;
    virtual int32_t get_Dest(int32_t* val) = 0;
    virtual int32_t put_Dest(int32_t val) = 0;
};

// Works on stored configurations by name. The return types differ within this interface, so a
// result must not be tested for success without looking at which operation gave it.
class LibDmmConfiguration {
public:
    virtual ~LibDmmConfiguration() = default;
    virtual int32_t Load(const std::string& name) = 0;
    virtual int32_t Save(const std::string& name) = 0;
    virtual int32_t Delete(const std::string& name) = 0;
    virtual int32_t DeleteAll() = 0;
    // The function value the configuration selects, not a status: errors go through the error queue.
    virtual int32_t GetFunction(const std::string& name) = 0;
    // The answer itself and not a status: false is a normal result, whereas 0 from Load or Save
    // means success.
    virtual bool Exists(const std::string& name) = 0;
    virtual int32_t get_Count(int32_t* val) = 0;
    // The names, comma-separated, as the module sent them.
    virtual int32_t get_List(std::string* val) = 0;
};

// Dates are passed as day, month, year throughout. The three share one type, so a month-first call
// compiles.
class LibDmmCalibration {
public:
    virtual ~LibDmmCalibration() = default;
    virtual int32_t ReadDate(int32_t* day, int32_t* month, int32_t* year) = 0;
    virtual int32_t LoadData(int32_t calibrationSet) = 0;
    virtual int32_t SaveData(int32_t calibrationSet) = 0;
    virtual int32_t WriteDate(int32_t day, int32_t month, int32_t year) = 0;
    virtual int32_t ReadDueDate(int32_t* day, int32_t* month, int32_t* year) = 0;
    virtual int32_t WriteDueDate(int32_t day, int32_t month, int32_t year) = 0;
    // The function, option, item and range together address one value, and ReadData takes the same
    // four to find it again. Range and data are both doubles, with the range first.
    virtual int32_t WriteData(int32_t function, int32_t option, int32_t item, double range, double data) = 0;
    virtual int32_t ReadData(int32_t function, int32_t option, int32_t item, double range, double* data) = 0;
    virtual int32_t get_LowFreqACCalBypassK2(bool* val) = 0;
    virtual int32_t put_LowFreqACCalBypassK2(bool val) = 0;
};
