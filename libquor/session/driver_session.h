// The per-driver hub of the instrument library: settings, error queue, connections and logs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libquor/errors/error_queue.h"
#include "libquor/log/log_file.h"
#include "libquor/session/connection_manager.h"
#include "libquor/session/driver_settings.h"
#include "libquor/session/slot_record.h"

class DriverSession {
public:
    // Throws QUORException 0x80047056 when a member cannot be built.
    DriverSession();
    DriverSession(const DriverSession&) = delete;
    DriverSession& operator=(const DriverSession&) = delete;

    DriverSettings& GetSettings() { return settings_; }
    ErrorQueue& GetErrorQueue() { return errorQueue_; }
    ConnectionManager& GetConnectionManager() { return connections_; }
    LogFile& GetLogFile() { return logFile_; }
    SelfTestLog& GetSelfTestLog() { return selfTestLog_; }

    bool IsSimulating() const { return simulate_; }
    bool WasSimulatingAtInitialize() const { return simulatingAtInitialize_; }
    int32_t SetSimulatingAtInitialize(bool value);
    bool IsDebugPrint() const { return debugPrint_; }

    // A session initialized in simulation stays there until it is closed: switching it off gives 0x80047062.
    [[nodiscard]] int32_t SetSimulate(bool value);

    // $QUORLibs joined with the file name; 0xFFFF4011 when the variable is not set.
    [[nodiscard]] int32_t LibraryFilePath(const std::string& fileName, std::string* path) const;

    // Turns the resource name and the option text into the settings, opens the logs the DriverSetup names
    // and lists the slots to connect. On failure the settings keep their values and the list is empty; logs
    // opened on the way stay open until CloseDriverSetupLogs.
    [[nodiscard]] int32_t ParseOptions(int32_t moduleType, const std::string& resourceName,
                                       const std::string& optionText, std::vector<SlotRecord>* slots, bool defaultSlot);

    // Opens the log as TextLog::Open does; a refusal whose reason the code alone does not tell is queued with it.
    [[nodiscard]] int32_t OpenLog(detail::TextLog& log, const std::string& fileName, const std::string& mode);

    // Closes the logs that a DriverSetup opened: they belong to the session that Initialize opened (or failed
    // to open), while a log opened by the platform's OpenLogFile keeps its own life.
    void CloseDriverSetupLogs();

    // Each takes the first occurrence of the key anywhere in the text and removes the item it read; a missing
    // key leaves the output as it was.
    [[nodiscard]] int32_t ParseBoolOption(const std::string& key, std::string* text, bool* value);
    [[nodiscard]] int32_t ParseStringOption(const std::string& key, std::string* text, std::string* value);
    [[nodiscard]] int32_t ParseIntOption(const std::string& key, std::string* text, int32_t* value);

    // The IP address of every resource name in a comma-separated list; empty for a name that has none.
    static std::vector<std::string> ParseResourceList(std::string resourceName);

    [[nodiscard]] int32_t ParseSlots(std::string* driverSetup, const std::vector<std::string>& addresses,
                                     int32_t moduleType, bool simulating, bool defaultSlot,
                                     std::vector<SlotRecord>* slots);

private:
    // Opens the log when the DriverSetup names a file under fileKey, in the mode under modeKey ("w" when none).
    [[nodiscard]] int32_t OpenNamedLog(detail::TextLog& log, const std::string& fileKey, const std::string& modeKey,
                                       std::string* driverSetup, bool* opened);

    DriverSettings settings_;
    ErrorQueue errorQueue_;
    ConnectionManager connections_;
    LogFile logFile_;
    SelfTestLog selfTestLog_;
    bool simulate_ = false;
    bool simulatingAtInitialize_ = false;
    bool debugPrint_ = false;
};
