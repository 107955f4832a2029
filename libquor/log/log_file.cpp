/*
 * Writes the library's text log: one line for each traced call and, at a sufficient level, debug
 * messages. TextLog owns the descriptor and turns values into optional texts, which are empty
 * while the log is closed; LogFile joins them into a trace line with the local time. Open must
 * succeed before a line is kept, since writing to a closed log returns kLogFileNotOpen.
 */
#include "libquor/log/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "libquor/errors/library_codes.h"
#include "libquor/session/driver_session.h"
#include "platform/clock/clock.h"
#include "platform/fileio/process_locks.h"
#include "platform/sync/blocking_section.h"

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as fopen's
constexpr std::string_view kTracePrefix = "Function call:  ";
constexpr std::string_view kTimeSeparator = "  ";
constexpr std::string_view kArgumentsSeparator = "    ";
constexpr std::string_view kArgumentSeparator = ", ";
// asctime's text is 24 characters and a newline; its buffer must hold at least 26.
constexpr size_t kAsctimeBuffer = 26;
constexpr size_t kAsctimeLength = 24;

}  // namespace

std::string FormatVarArgs(const char* format, va_list args) {
    if (format == nullptr) {
        return {};
    }
    va_list measure;
    // The measuring pass consumes its argument list, so it gets a copy and the second pass can
    // still use the original.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // Negative means a formatting error; it yields an empty text, just as a zero length does.
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<size_t>(length), '\0');
    // The size given includes the terminator, which lands on the string's own final null.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

std::string LocalTimeText(std::time_t when) {
    std::tm local{};
    char buffer[kAsctimeBuffer] = {};
    if (!LocalTime(when, local) || asctime_r(&local, buffer) == nullptr) {
        return {};
    }
    // Leaves out the newline, as the time stands in the middle of a trace line.
    return std::string(buffer, kAsctimeLength);
}

namespace detail {

TextLog::~TextLog() {
    Close();
}

int32_t TextLog::Open(const std::string& fileName, const std::string& mode) {
    // Cleared first, so a text found after a failed open belongs to that attempt.
    refusal_.clear();
    if (IsOpen()) {
        return codes::kLogFileAlreadyOpen;
    }
    if (mode != "w" && mode != "a") {
        return codes::kLogFileBadMode;
    }
    // Open and Close both reset this mark, so code that wants it set must do so after Open
    // returns.
    openedByDriverSetup_ = false;
    const BlockingSection blocking;
    // As fopen opens for "w" and "a"; close-on-exec, so that a program the process goes on to execute gets no
    // descriptor of the log.
    const bool append = mode == "a";
    // O_TRUNC is not among the flags, because it would empty the file at the open itself, before a
    // refusal is known. The wish to truncate travels as the last argument.
    fd_ = detail::OpenShared(fileName.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : 0), kNewFileMode, !append);
    if (IsOpen()) return codes::kSuccess;
    if (errno == EWOULDBLOCK) refusal_ = "Cannot open the log file '" + fileName + "': a driver session traces to it.";
    return codes::kCannotOpenFile;
}

int32_t TextLog::Close() {
    openedByDriverSetup_ = false;
    if (IsOpen()) {
        const BlockingSection blocking;
        // The member is marked closed before the descriptor is released, so a second Close, or the
        // destructor, cannot close a number that has since been reused.
        detail::CloseLockedOrNot(std::exchange(fd_, kClosed));
    }
    return codes::kSuccess;
}

int32_t TextLog::WriteLine(const std::string& text) {
    if (!IsOpen()) {
        return codes::kLogFileNotOpen;
    }
    const BlockingSection blocking;
    const std::string line = text + '\n';
    // A write may take only part of the line: if 60 of 100 bytes go out, the next round sends the
    // other 40.
    for (std::string_view rest = line; !rest.empty();) {
        const ssize_t count = write(fd_, rest.data(), rest.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;  // a stream error after the open is not reported
        rest.remove_prefix(static_cast<std::size_t>(count));
    }
    return codes::kSuccess;
}

int32_t TextLog::Flush() {
    // Each line reached the file as it was written.
    return IsOpen() ? codes::kSuccess : codes::kLogFileNotOpen;
}

int32_t TextLog::Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatVarArgs(format, args);
    va_end(args);
    return WriteLine(text);
}

LogArgument TextLog::Format(const char* name, const char* format, ...) const {
    // Saves the formatting when nothing would be written. Trace takes the empty result as the end
    // of its arguments.
    if (name == nullptr || !IsOpen()) {
        return std::nullopt;
    }
    va_list args;
    va_start(args, format);
    std::string text = FormatVarArgs(format, args);
    va_end(args);
    return text;
}

LogArgument TextLog::FormatInt(const char* name, int32_t value) const {
    return Format(name, "%s = %i", name, value);
}

LogArgument TextLog::FormatHex(const char* name, int32_t value) const {
    // The conversion expects an unsigned value; -1 prints as 0xFFFFFFFF.
    return Format(name, "%s = 0x%X", name, static_cast<unsigned>(value));
}

LogArgument TextLog::FormatDouble(const char* name, double value) const {
    // Prints six decimals, so 8.6e-08 appears as 0.000000.
    return Format(name, "%s = %lf", name, value);
}

LogArgument TextLog::FormatFloat(const char* name, float value) const {
    return Format(name, "%s = %f", name, static_cast<double>(value));
}

LogArgument TextLog::FormatBool(const char* name, uint8_t value) const {
    switch (value) {
        case 1:
            return Format(name, "%s = true", name);
        case 0:
            return Format(name, "%s = false", name);
        default:
            // A byte other than 0 or 1 is shown as its number, for example 255, and not passed off
            // as true.
            return Format(name, "%s = %d", name, value);
    }
}

LogArgument TextLog::FormatString(const char* name, std::string value) const {
    return Format(name, "%s = %s", name, value.c_str());
}

LogArgument TextLog::FormatString(const char* name, const char* value) const {
    // A null pointer is undefined for %s, so it is printed as empty text.
    return Format(name, "%s = %s", name, value != nullptr ? value : "");
}

LogArgument TextLog::FormatName(const char* name) const {
    // The name is an argument and not the format, so a percent sign in it prints as it is.
    return Format(name, "%s", name);
}

}  // namespace detail

LogFile::LogFile(DriverSession& session) : session_(session), clock_([] { return std::time(nullptr); }) {}

void LogFile::Trace(std::string_view operation, std::initializer_list<LogArgument> arguments) {
    // Every library operation passes here: a closed log must not cost it the time text and the line.
    if (!IsOpen()) return;
    std::string line(kTracePrefix);
    line += LocalTimeText(clock_());
    line += kTimeSeparator;
    line += operation;
    line += kArgumentsSeparator;
    std::string_view separator;
    for (const LogArgument& argument : arguments) {
        // The first empty argument ends the list: from x = 1, an empty one and z = 3, only x = 1
        // is written.
        if (!argument) {
            break;
        }
        line += separator;
        line += *argument;
        separator = kArgumentSeparator;
    }
    WriteLine(line);
}

int32_t LogFile::DebugPrint(int32_t level, const char* format, ...) {
    // Switched off for the session, the message reaches neither the console nor the log.
    if (!session_.IsDebugPrint()) {
        return codes::kSuccess;
    }
    va_list args;
    va_start(args, format);
    std::string text = FormatVarArgs(format, args);
    va_end(args);
    {
        // Confined to the console output; WriteLine opens a blocking section of its own.
        const BlockingSection blocking;
        std::printf("%s\n", text.c_str());
    }
    // With level_ at 2, messages of level 1 and 2 go to the log and level 3 only to the console.
    if (level_ >= level) {
        return WriteLine(text);
    }
    return codes::kSuccess;
}
