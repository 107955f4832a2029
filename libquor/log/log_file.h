// Text logs of a driver session: the operation log (`LogFile`) and the self-test log (`SelfTestLog`).
//
// Both start closed; a closed log drops whatever is written to it. Every line is flushed the moment it is
// written, so another process can follow the file while the driver runs.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class DriverSession;

// One "name = value" argument of a trace line; empty when the log was closed while formatting.
using LogArgument = std::optional<std::string>;

// Source of the current time for trace lines; tests replace it to get fixed texts.
using WallClock = std::function<std::time_t()>;

// printf into a std::string of any length; a null format gives an empty text.
std::string FormatVarArgs(const char* format, va_list args);

// asctime layout of the given time in local time, without the newline: "Tue Dec 15 05:19:09 2026".
std::string LocalTimeText(std::time_t when);

namespace detail {

// What both logs share: the file, its modes, line writing and the argument formatters.
class TextLog {
public:
    TextLog() = default;
    TextLog(const TextLog&) = delete;
    TextLog& operator=(const TextLog&) = delete;
    ~TextLog();

    // mode "w" truncates, "a" appends; anything else is refused. A file that a driver session traces to, in this
    // process or another, is refused with kCannotOpenFile and left as it was; Refusal() then says so.
    [[nodiscard]] int32_t Open(const std::string& fileName, const std::string& mode);
    // Why the last Open failed, where the code alone does not tell it; empty otherwise.
    const std::string& Refusal() const { return refusal_; }
    int32_t Close();
    int32_t WriteLine(const std::string& text);
    int32_t Flush();
    bool IsOpen() const { return fd_ != kClosed; }
    // Marks the open file as one a DriverSetup opened, which closes with the session that opened it; the next
    // Open or Close clears the mark.
    void MarkOpenedByDriverSetup() { openedByDriverSetup_ = IsOpen(); }
    bool OpenedByDriverSetup() const { return openedByDriverSetup_; }
    int32_t Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Each gives "name = value", or nothing when the name is null or the log is closed, so nothing is
    // formatted while no log is open.
    LogArgument FormatInt(const char* name, int32_t value) const;
    LogArgument FormatHex(const char* name, int32_t value) const;
    LogArgument FormatDouble(const char* name, double value) const;
    LogArgument FormatFloat(const char* name, float value) const;
    LogArgument FormatBool(const char* name, uint8_t value) const;
    LogArgument FormatString(const char* name, std::string value) const;
    LogArgument FormatString(const char* name, const char* value) const;
    LogArgument FormatName(const char* name) const;

private:
    LogArgument Format(const char* name, const char* format, ...) const __attribute__((format(printf, 3, 4)));

    static constexpr int kClosed = -1;

    // Written without a buffer of the driver's, one write a line, and never closed before a trace's lock of the file
    // (platform/fileio/process_locks.h).
    int fd_ = kClosed;
    bool openedByDriverSetup_ = false;
    std::string refusal_;
};

}  // namespace detail

class LogFile : public detail::TextLog {
public:
    explicit LogFile(DriverSession& session);

    // "Function call:  <time>  <operation>    <arguments separated by ", ">"; the arguments end at the
    // first empty one.
    void Trace(std::string_view operation, std::initializer_list<LogArgument> arguments = {});

    // Printed and logged only while the session's debugprint is on; logged only up to the log's level.
    int32_t DebugPrint(int32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    void SetLevel(int32_t level) { level_ = level; }
    int32_t Level() const { return level_; }
    void SetClock(WallClock clock) { clock_ = std::move(clock); }

    static constexpr int32_t kDefaultLevel = 1;

private:
    DriverSession& session_;
    int32_t level_ = kDefaultLevel;
    WallClock clock_;
};

class SelfTestLog : public detail::TextLog {};
