// The controller of the scan the module runs by itself: the scan list (measurement entries, configuration
// entries and repeats), its repeat and delay, six trigger positions tied to trigger lines, and starting,
// waiting for, aborting and triggering the scan. The settings live here; the module learns them through
// the trigger setters, put_List and Start. They return to their defaults at the first check after every
// instrument reset.
#pragma once

#include <cstdint>
#include <string>

#include "libquor/inherent/property_entry.h"
#include "libquor/libdmm/cached_setting.h"
#include "libquor/libdmm/imp_dmm_state.h"
#include "libquor/session/driver_session.h"

class ImpDmmScan {
public:
    // Trigger position types; inputs are odd, each paired with the output after it.
    enum TriggerType : int32_t {
        kInitTrigger = 1,
        kCompleteTrigger = 2,
        kPrimaryInput = 3,
        kPrimaryOutput = 4,
        kSecondaryInput = 5,
        kSecondaryOutput = 6,
    };
    // Lines 0 and 1 are never "in use": outputs start at 0, inputs at 1, and an input at 1 follows the line
    // of its paired output.
    static constexpr int32_t kNoLine = 0;
    static constexpr int32_t kFollowLine = 1;
    // The longest single wait the module is asked for, and what a negative budget means.
    static constexpr int32_t kWaitSliceMilliseconds = 20000;
    static constexpr int32_t kNoTimeLimit = 2147483647;

    ImpDmmScan(DriverSession& session, ImpDmmState& state);

    // Cached settings; nothing is sent. The setters check for a reset first, so a value set after an
    // instrument reset is kept.
    int32_t get_Repeat(int32_t* val);
    int32_t put_Repeat(int32_t val);
    int32_t get_Continuous(bool* val);
    int32_t put_Continuous(bool val);
    int32_t get_Delay(double* val);  // milliseconds
    int32_t put_Delay(double val);
    // Asks the module only while a scan may be running; once it answered no, false without asking until the
    // next Start or reset.
    int32_t get_IsScanning(bool* val);
    int32_t get_InitTrigger(int32_t* val);
    int32_t put_InitTrigger(int32_t val);
    int32_t get_CompleteTrigger(int32_t* val);
    int32_t put_CompleteTrigger(int32_t val);
    int32_t get_PrimaryInput(int32_t* val);
    int32_t put_PrimaryInput(int32_t val);
    int32_t get_PrimaryOutput(int32_t* val);
    int32_t put_PrimaryOutput(int32_t val);
    int32_t get_SecondaryInput(int32_t* val);
    int32_t put_SecondaryInput(int32_t val);
    int32_t get_SecondaryOutput(int32_t* val);
    int32_t put_SecondaryOutput(int32_t val);
    int32_t get_List(std::string* val);
    // Tokens separated by ";" or "/": "" a repeat, "MEAS" a measurement, any other text the name of a stored
    // configuration. Clears the module's list, then uploads the new one.
    int32_t put_List(const std::string& val);

    // Clears the module's scan list: the exchange's code; nothing is sent while no DMM slot is open. No
    // trace, no connection check, not reported.
    [[nodiscard]] int32_t ClearList();
    // Starts the scan with the inputs of `triggerMask` that do not follow their output.
    int32_t Start(int32_t triggerMask);
    int32_t Abort();
    int32_t SendSoftwareTrigger();
    // Waits for the end of the scan on every DMM slot, at most `maxTimeMilliseconds` (negative: no limit).
    int32_t Wait(int32_t maxTimeMilliseconds);
    // The module's status value 4 is the result; all four outputs are required.
    int32_t GetStatus(bool* running, int32_t* value1, int32_t* value2, int32_t* value3);
    int32_t CheckStatus();

    // Type-driven forms of the trigger accessors: codes, neither traced nor reported. A type outside 1 to 6
    // gives 0xFFFF400E.
    [[nodiscard]] int32_t SetTriggerPosition(int32_t type, int32_t line);
    [[nodiscard]] int32_t GetTriggerPosition(int32_t type, int32_t* line);
    // Bit t set for each input type t that does not follow its output.
    int32_t TriggerMask() const;

    PropertyEntry<ImpDmmScan, int32_t> Repeat;
    PropertyEntry<ImpDmmScan, bool> Continuous;
    PropertyEntry<ImpDmmScan, double> Delay;
    PropertyEntry<ImpDmmScan, bool> IsScanning;
    PropertyEntry<ImpDmmScan, int32_t> PrimaryInput;
    PropertyEntry<ImpDmmScan, int32_t> PrimaryOutput;
    PropertyEntry<ImpDmmScan, int32_t> SecondaryInput;
    PropertyEntry<ImpDmmScan, int32_t> SecondaryOutput;
    PropertyEntry<ImpDmmScan, int32_t> InitTrigger;
    PropertyEntry<ImpDmmScan, int32_t> CompleteTrigger;
    PropertyEntry<ImpDmmScan, std::string> List;

private:
    static constexpr int32_t kTriggerTypes = 6;

    template <typename Value>
    int32_t GetCached(const char* name, const Value& cache, Value* val);
    template <typename Value>
    int32_t PutCached(const char* name, Value& cache, const Value& val);
    int32_t GetTrigger(const char* name, int32_t type, int32_t* val);
    int32_t PutTrigger(const char* name, int32_t type, int32_t val);
    // Trace, connection check, then one exchange without values.
    int32_t Command(const char* name, const CommandRow& command);

    // Takes over a new instrument reset and puts the settings back to their defaults.
    void CheckReset();
    void ResetSettings();
    [[nodiscard]] int32_t CheckTriggerInUse(int32_t type, int32_t line) const;
    [[nodiscard]] int32_t SetTriggerLine(int32_t type, int32_t line);
    [[nodiscard]] int32_t UploadList(const std::string& text);
    [[nodiscard]] int32_t WaitForCompletion(int64_t& budget);
    int32_t& Position(int32_t type) { return positions_[type - 1]; }
    int32_t Position(int32_t type) const { return positions_[type - 1]; }

    DmmLink link_;
    std::string list_;
    int32_t repeat_ = 0;
    bool continuous_ = false;
    double delay_ = 0.0;
    bool scanActive_ = true;  // a scan may be running, so the module is asked
    int32_t positions_[kTriggerTypes] = {kFollowLine, kNoLine, kFollowLine, kNoLine, kFollowLine, kNoLine};
    int32_t resetCountSeen_ = 0;
};
