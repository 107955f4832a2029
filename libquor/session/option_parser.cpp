// DriverSession::ParseOptions and its key readers: the option text the driver core builds from its settings,
// with the DriverSetup part the user gave.
#include <algorithm>
#include <array>
#include <string_view>

#include "libquor/errors/library_codes.h"
#include "libquor/session/driver_session.h"
#include "libquor/session/matchable_text.h"
#include "libquor/session/text_utils.h"

namespace {

constexpr std::string_view kDriverSetupKey = "driversetup";
// The key and the character after it ("=") precede the DriverSetup part.
constexpr size_t kDriverSetupSkip = kDriverSetupKey.size() + 1;
constexpr char kItemSeparator = ',';
constexpr char kValueSeparator = '=';
constexpr const char* kDefaultLogMode = "w";

constexpr std::array<std::string_view, 3> kTrueTexts = {"true", "vi_true", "1"};
constexpr std::array<std::string_view, 3> kFalseTexts = {"false", "vi_false", "0"};

// Where the item that starts at the key ends: at the next separator, or at the end of the text.
size_t ItemEnd(const std::string& text, size_t keyPosition) {
    const size_t comma = text.find(kItemSeparator, keyPosition);
    return comma == std::string::npos ? text.size() : comma;
}

// A text value starts one separator after its key and runs to the end of the item.
std::string TextValue(const std::string& text, size_t keyPosition, size_t keyLength, size_t itemEnd) {
    // For "loglevel=5," at position 0 the value starts at 8 + 1 = 9 and the item ends at 10. A key
    // with nothing after it puts start at or past the end and gives an empty string.
    const size_t start = keyPosition + keyLength + 1;
    return start < itemEnd ? text.substr(start, itemEnd - start) : std::string();
}

// Matches by containment, not equality, so "=true" is accepted with its equals sign. The true
// texts are tried first, so "=10" reads as true.
bool ContainsAny(const std::string& text, const std::array<std::string_view, 3>& needles) {
    for (std::string_view needle : needles) {
        if (text.find(needle) != std::string::npos) return true;
    }
    return false;
}

// Whatever no key consumed is refused with the part as the caller wrote it.
bool HasLeftovers(std::string part) {
    // Consumed items leave their commas behind, so only other characters count as leftovers.
    RemoveChar(part, kItemSeparator);
    return !part.empty();
}

}  // namespace

// Judges the text from the "=" on and erases the item only once its value is understood. An
// unknown value is queued as an error and leaves both the text and the output unchanged.
int32_t DriverSession::ParseBoolOption(const std::string& key, std::string* text, bool* value) {
    const size_t position = text->find(key);
    if (position == std::string::npos) return codes::kSuccess;
    const size_t itemEnd = ItemEnd(*text, position);
    // With no "=" left, find returns npos; capping it at the text size keeps substr in range and
    // gives an empty value, which is refused below. In "cache,rangecheck=0," the "=" at 16 lies
    // past the item's end at 5, so cache reads "=0," and becomes false.
    const size_t equals = std::min(text->find(kValueSeparator, position), text->size());
    // A key written without a value takes the value of the items that follow it.
    const std::string valueText = equals < itemEnd ? text->substr(equals, itemEnd - equals) : text->substr(equals);
    if (ContainsAny(valueText, kTrueTexts)) {
        *value = true;
    } else if (ContainsAny(valueText, kFalseTexts)) {
        *value = false;
    } else {
        return errorQueue_.AddError(codes::kUnknownOptionValue, valueText);
    }
    // The comma stays, so the neighbouring items do not run together.
    text->erase(position, itemEnd - position);
    return codes::kSuccess;
}

// Accepts whatever text the item holds and returns success on every path, which is why
// OpenNamedLog can drop the status.
int32_t DriverSession::ParseStringOption(const std::string& key, std::string* text, std::string* value) {
    const size_t position = text->find(key);
    if (position == std::string::npos) return codes::kSuccess;
    const size_t itemEnd = ItemEnd(*text, position);
    *value = TextValue(*text, position, key.size(), itemEnd);
    text->erase(position, itemEnd - position);
    return codes::kSuccess;
}

int32_t DriverSession::ParseIntOption(const std::string& key, std::string* text, int32_t* value) {
    const size_t position = text->find(key);
    if (position == std::string::npos) return codes::kSuccess;
    const size_t itemEnd = ItemEnd(*text, position);
    const std::string valueText = TextValue(*text, position, key.size(), itemEnd);
    if (!detail::ReadLeadingNumber(valueText, value)) {
        return errorQueue_.AddError(codes::kUnknownOptionValue, valueText);
    }
    text->erase(position, itemEnd - position);
    return codes::kSuccess;
}

// Reads the mode key only when a file was named. A mode without a file therefore stays in the
// text, and ParseOptions refuses it as a leftover.
int32_t DriverSession::OpenNamedLog(detail::TextLog& log, const std::string& fileKey, const std::string& modeKey,
                                    std::string* driverSetup, bool* opened) {
    std::string file;
    static_cast<void>(ParseStringOption(fileKey, driverSetup, &file));
    *opened = !file.empty();
    if (!*opened) return codes::kSuccess;
    std::string mode = kDefaultLogMode;
    static_cast<void>(ParseStringOption(modeKey, driverSetup, &mode));
    const int32_t status = OpenLog(log, file, mode);
    // Only negative codes count as failures. A positive status is turned into success below,
    // because ParseOptions stops at anything other than kSuccess.
    if (status < 0) return status;
    // Set only after the log has opened; CloseDriverSetupLogs passes over a log without this mark.
    log.MarkOpenedByDriverSetup();
    return codes::kSuccess;
}

// Splits the text at the DriverSetup key, lets the key readers erase what they understand from
// each half, and refuses what remains. Option values are gathered in locals and reach the session
// only after parse has succeeded.
int32_t DriverSession::ParseOptions(int32_t moduleType, const std::string& resourceName, const std::string& optionText,
                                    std::vector<SlotRecord>* slots, bool defaultSlot) {
    slots->clear();
    const std::string text = MatchableText(optionText);

    const size_t driverSetupAt = text.find(kDriverSetupKey);
    const bool hasDriverSetup = driverSetupAt != std::string::npos;
    // When the key is absent the position is npos and the whole text is standard options.
    // "simulate=1,driversetup=slots=(1)" splits into "simulate=1," and "slots=(1)".
    std::string standard = text.substr(0, driverSetupAt);
    std::string driverSetup = hasDriverSetup && driverSetupAt + kDriverSetupSkip < text.size()
                                  ? text.substr(driverSetupAt + kDriverSetupSkip)
                                  : std::string();
    // The readers below erase items as they go; these copies keep the error text and the stored
    // driverSetup complete.
    const std::string standardAsGiven = standard;
    const std::string driverSetupAsGiven = driverSetup;
    standard += kItemSeparator;
    if (hasDriverSetup) driverSetup += kItemSeparator;

    bool queryInstrStatus = false;
    bool simulate = false;
    bool cache = true;
    bool dropped = false;
    bool individualRelayMode = false;
    bool debugPrint = false;
    std::vector<std::string> addresses;

    const auto parse = [&]() -> int32_t {
        // The last three standard keys are accepted and their values dropped.
        const std::array<std::pair<const char*, bool*>, 6> standardKeys = {{{"queryinstrstatus", &queryInstrStatus},
                                                                            {"simulate", &simulate},
                                                                            {"cache", &cache},
                                                                            {"interchangecheck", &dropped},
                                                                            {"rangecheck", &dropped},
                                                                            {"recordcoercions", &dropped}}};
        // The dropped keys must still hold a valid boolean, and reading them removes them from the
        // text; otherwise the leftover check would refuse them.
        for (const auto& [key, value] : standardKeys) {
            if (const int32_t status = ParseBoolOption(key, &standard, value); status != codes::kSuccess) return status;
        }
        // The simulate key must have been read by now: a simulated session never looks at the
        // resource name, and its address list stays empty.
        if (!simulate) {
            addresses = ParseResourceList(resourceName);
            // A name of blanks alone, or none, names no chassis either.
            if (addresses.empty()) return codes::kUnknownResource;
            // One unusable name fails the whole call, before a log is opened or a chassis is
            // contacted.
            for (const std::string& address : addresses) {
                if (address.empty()) return codes::kUnknownResource;
            }
        }
        for (const auto& [key, value] :
             {std::pair{"individualrelaymode", &individualRelayMode}, std::pair{"debugprint", &debugPrint}}) {
            if (const int32_t status = ParseBoolOption(key, &driverSetup, value); status != codes::kSuccess)
                return status;
        }

        bool logOpened = false;
        if (const int32_t status = OpenNamedLog(logFile_, "logfile", "logmode", &driverSetup, &logOpened);
            status != codes::kSuccess) {
            return status;
        }
        if (logOpened) {
            // Starting from the default means a missing loglevel resets the level instead of
            // keeping an earlier one. Without an opened log the key is not read and ends up as a
            // leftover.
            int32_t level = LogFile::kDefaultLevel;
            if (const int32_t status = ParseIntOption("loglevel", &driverSetup, &level); status != codes::kSuccess) {
                return status;
            }
            logFile_.SetLevel(level);
        }
        bool selfTestLogOpened = false;
        if (const int32_t status =
                OpenNamedLog(selfTestLog_, "selftestlog", "selftestlogmode", &driverSetup, &selfTestLogOpened);
            status != codes::kSuccess) {
            return status;
        }

        // Has to run before the leftover checks, because it erases the slot list from the text.
        // With no list and no simulation it queries the chassis through the connection manager.
        if (const int32_t status = ParseSlots(&driverSetup, addresses, moduleType, simulate, defaultSlot, slots);
            status != codes::kSuccess) {
            return status;
        }
        if (HasLeftovers(standard)) {
            return errorQueue_.AddError(codes::kInvalidValue, standardAsGiven, "Initialize", "optionsString");
        }
        if (HasLeftovers(driverSetup)) {
            return errorQueue_.AddError(codes::kInvalidValue, driverSetupAsGiven, "Initialize", "optionsString");
        }
        return codes::kSuccess;
    };

    const int32_t status = parse();
    if (status != codes::kSuccess) {
        // ParseSlots may have added records before the failure, and the caller must not receive a
        // partial list.
        slots->clear();
        return status;
    }
    // The old settings are replaced as a whole: fields not assigned below, such as rangeCheck and
    // idQuery, return to their Reset values.
    settings_.Reset();
    settings_.cache = cache;
    settings_.driverSetup = driverSetupAsGiven;
    settings_.resourceName = resourceName;
    settings_.queryInstrStatus = queryInstrStatus;
    // This is the current state, which SetSimulate may change later. The copy in
    // settings_.simulate records the choice made here and, once true, makes SetSimulate refuse to
    // switch simulation off.
    simulate_ = simulate;
    static_cast<void>(connections_.SetSimulate(simulate));
    settings_.simulate = simulate;
    // For "slots=(105)" this stores 105; with any other number of records the kNoSingleSlot set by
    // Reset remains.
    if (slots->size() == 1) settings_.singleSlot = slots->front().slotNumber;
    settings_.individualRelayMode = individualRelayMode;
    debugPrint_ = debugPrint;
    settings_.moduleType = moduleType;
    return codes::kSuccess;
}
