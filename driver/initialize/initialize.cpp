#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "driver/framework/driver.h"
#include "driver/framework/inherent_flags_internal.h"
#include "driver/framework/text_trim_internal.h"
#include "driver/initialize/name_value_pairs.h"
#include "driver/initialize/option_words_internal.h"
#include "driver/interfaces/ivi_driver_utility.h"
#include "platform/com/com_ref.h"
#include "platform/com/error_info.h"

using detail::Lower;
using detail::ParseTruthWord;

namespace {

constexpr std::string_view kDriverSetupName = "DRIVERSETUP";
constexpr char kNoInterchangeCheck[] = "Interchange checking is not supported by the driver.";
constexpr char kUnrecognizedModel[] = "Unrecognized model: %s.";
constexpr char kTrueValue[] = "True";

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The DriverSetup part of an option string: after "DRIVERSETUP=", or after "DRIVERSETUP" and blanks up to an
// "=" or the end, in any case and anywhere in the text. `options` keeps what stands before the name.
std::optional<std::string> SplitDriverSetup(const std::string& text, std::string& options) {
    const std::string upper = Upper(text);
    const std::string withEquals = std::string(kDriverSetupName) + "=";
    std::size_t name = upper.find(withEquals);
    if (name != std::string::npos) {
        options = text.substr(0, name);
        return text.substr(name + withEquals.size());
    }
    name = upper.find(std::string(kDriverSetupName) + " ");
    if (name == std::string::npos) return std::nullopt;
    std::size_t position = name + kDriverSetupName.size();
    while (position < text.size() && IsSpace(text[position])) ++position;
    if (position < text.size() && text[position] != '=') return std::nullopt;
    options = text.substr(0, name);
    return position < text.size() ? text.substr(position + 1) : std::string();
}

// The leading decimal integer of a DriverSetup value, after blanks; 0 when there is none. A number beyond 32
// bits stands at the limit on its side: a size limit of 4000000000 bytes must not turn into 0.
int32_t LeadingInteger(const std::string& value) {
    std::string_view text = value;
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t number = 0;
    const std::errc error = std::from_chars(text.data(), text.data() + text.size(), number).ec;
    if (error == std::errc::result_out_of_range) {
        return text.front() == '-' ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    }
    return error == std::errc() ? number : 0;
}

using TraceSettings = CTraceFile::Settings;
using TraceSettingMember = std::variant<std::string TraceSettings::*, int32_t TraceSettings::*, bool TraceSettings::*>;

// The trace settings that a DriverSetup key sets as they are: texts unchanged, numbers from their leading
// digits, truth values from their words.
struct TraceSettingKey {
    const char* key;
    TraceSettingMember member;
};

constexpr TraceSettingKey kTraceSettingKeys[] = {
    {"tracename", &TraceSettings::TraceName},
    {"tracesizemax", &TraceSettings::TraceSizeMax},
    {"tracearray", &TraceSettings::TraceArray},
    {"tracearraysizemax", &TraceSettings::TraceArraySizeMax},
    {"tracesaveinterval", &TraceSettings::TraceSaveInterval},
    {"tracetransform", &TraceSettings::TraceTransform},
};

// Applies each name=value pair of `text` in name order until one fails; the last result.
template <typename Apply>
HRESULT ApplyPairs(const std::string& text, Apply apply) {
    std::map<std::string, std::string> pairs;
    ParseNameValuePairs(text, pairs);
    HRESULT hr = S_OK;
    for (const auto& [name, value] : pairs) {
        hr = apply(name, value);
        if (FAILED(hr)) break;
    }
    return hr;
}

// Keeps the thread's error object across a clean-up that may report errors of its own.
class ErrorObjectKeeper {
public:
    ErrorObjectKeeper() { GetErrorInfo(0, &kept_); }
    ErrorObjectKeeper(const ErrorObjectKeeper&) = delete;
    ErrorObjectKeeper& operator=(const ErrorObjectKeeper&) = delete;
    ~ErrorObjectKeeper() {
        SetErrorInfo(0, kept_);
        if (kept_ != nullptr) kept_->Release();
    }

private:
    IErrorInfo* kept_ = nullptr;
};

// Runs `undo` when it goes out of scope, unless dismissed first.
template <typename Undo>
class UnlessDismissed {
public:
    explicit UnlessDismissed(Undo undo) : undo_(std::move(undo)) {}
    UnlessDismissed(const UnlessDismissed&) = delete;
    UnlessDismissed& operator=(const UnlessDismissed&) = delete;
    ~UnlessDismissed() {
        if (!dismissed_) undo_();
    }
    void Dismiss() { dismissed_ = true; }

private:
    Undo undo_;
    bool dismissed_ = false;
};

}  // namespace

HRESULT CDriver::Initialize(BSTR ResourceName, VARIANT_BOOL IdQuery, VARIANT_BOOL Reset, BSTR OptionString) {
    if (ResourceName == nullptr) return ReportInvalidValue("Initialize", "ResourceName", LONG{0});
    if (initialized_) return GetErrorReporter()->ReportAlreadyInitialized({});
    idQueryRequested_ = IdQuery != VARIANT_FALSE;
    resetRequested_ = Reset != VARIANT_FALSE;

    HRESULT hr = ResolveResourceName(ResourceName, OptionString);
    if (FAILED(hr)) return hr;
    if (interchangeCheck_ && !identity_.interchangeCheckSupported) {
        return GetErrorReporter()->ReportUnknownOptionValue(kTrueValue, kNoInterchangeCheck);
    }
    // From here on every way out but success, a returned failure or an exception, undoes the start: the library
    // is closed once it was opened (or when it stayed open after a failed open), the driver is left
    // uninitialized, and the trace ends with the failing call's own record, so the next Initialize starts afresh.
    bool opened = false;
    UnlessDismissed rollback([this, &opened]() noexcept {
        try {
            if (opened || IsIoOpen()) {
                ErrorObjectKeeper keep;
                CloseIO();
            }
        } catch (...) {
            // The failure that brought us here is the result, not one of the clean-up.
        }
        initialized_ = false;
        traceFile_->RequestClose();
    });
    hr = StartTrace();
    if (SUCCEEDED(hr)) hr = InitIO();
    if (FAILED(hr)) return hr;
    opened = true;
    initialized_ = true;

    if (queryInstrumentStatus_) hr = ClearStatus();
    if (SUCCEEDED(hr)) hr = ReadIdentification();
    if (SUCCEEDED(hr) && idQueryRequested_ && !IsModelSupported()) {
        std::vector<char> text(sizeof kUnrecognizedModel + instrumentModel_.size());
        std::snprintf(text.data(), text.size(), kUnrecognizedModel, instrumentModel_.c_str());
        hr = GetErrorReporter()->ReportIdQueryFailed(text.data());
    }
    if (SUCCEEDED(hr)) hr = BuildNodeTree();
    if (SUCCEEDED(hr) && resetRequested_) {
        ComRef<IIviDriverUtility> utility;
        HRESULT reset = QueryInterface(utility.put());
        if (SUCCEEDED(reset)) reset = utility->Reset();
        hr = SUCCEEDED(reset) ? reset : GetErrorReporter()->ReportResetFailed({});
    }
    if (SUCCEEDED(hr)) rollback.Dismiss();
    return hr;
}

HRESULT CDriver::ProcessOptionString(const std::string& optionString) {
    options_.clear();
    if (optionString.empty()) return S_OK;
    std::string optionPart = optionString;
    if (const std::optional<std::string> driverSetup = SplitDriverSetup(optionString, optionPart)) {
        const HRESULT hr = ProcessDriverSetup(*driverSetup);
        if (FAILED(hr)) return hr;
    }
    return ApplyPairs(optionPart, [this](const std::string& name, const std::string& value) {
        return ProcessInitOption(name, value);
    });
}

HRESULT CDriver::ProcessInitOption(const std::string& name, const std::string& value) {
    if (name.empty()) return ReportInvalidValue("ProcessInitOption", "strNameIn", LONG{0});
    if (value.empty()) return ReportInvalidValue("ProcessInitOption", "strValueIn", LONG{0});
    const std::string key = Lower(detail::Trim(name));
    const std::string trimmed(detail::Trim(value));
    for (const InherentFlag& flag : InherentFlags()) {
        if (key != flag.optionName) continue;
        const std::optional<bool> word = ParseTruthWord(trimmed);
        if (!word) return GetErrorReporter()->ReportUnknownOptionValue(value.c_str(), {});
        this->*flag.flag = *word;
        break;
    }
    options_[key] = trimmed;
    return S_OK;
}

HRESULT CDriver::ProcessDriverSetup(const std::string& text) {
    driverSetupValues_.clear();
    driverSetup_ = text;
    std::string copy = text;
    constexpr std::string_view kPhaseKey = "NumPhases:";
    for (std::size_t at = copy.find(kPhaseKey); at != std::string::npos; at = copy.find(kPhaseKey, at)) {
        copy[at + kPhaseKey.size() - 1] = '=';
    }
    return ApplyPairs(copy, [this](const std::string& key, const std::string& value) {
        return ProcessDriverSetupOption(key, value);
    });
}

HRESULT CDriver::ProcessDriverSetupOption(const std::string& key, const std::string& value) {
    const std::string name = Lower(detail::Trim(key));
    TraceSettings& settings = traceFile_->GetSettings();
    HRESULT hr = S_OK;
    auto truth = [&](bool& setting) {
        const std::optional<bool> word = ParseTruthWord(value);
        if (word) {
            setting = *word;
        } else {
            hr = GetErrorReporter()->ReportUnknownOptionValue(value.c_str(), {});
        }
        return word.has_value();
    };
    if (name == "model") {
        instrumentModel_ = value;
    } else if (name == "trace") {
        const bool wasOn = settings.Trace;
        // Switching off an open file ends it once the current call's record is written; a closed one stays so.
        if (truth(settings.Trace) && wasOn && !settings.Trace && traceFile_->GetState() != CTraceFile::State::Closed) {
            traceFile_->RequestClose();
        }
    } else {
        for (const TraceSettingKey& row : kTraceSettingKeys) {
            if (name != row.key) continue;
            std::visit(
                [&](auto member) {
                    auto& setting = settings.*member;
                    using Setting = std::remove_reference_t<decltype(setting)>;
                    if constexpr (std::is_same_v<Setting, bool>) {
                        truth(setting);
                    } else if constexpr (std::is_same_v<Setting, int32_t>) {
                        setting = LeadingInteger(value);
                    } else {
                        setting = value;
                    }
                },
                row.member);
        }
    }
    driverSetupValues_[name] = value;
    return hr;
}

HRESULT CDriver::BuildNodeTree() {
    HRESULT hr = BuildTree(this, nullptr);
    if (SUCCEEDED(hr)) hr = OnInitialize();
    if (SUCCEEDED(hr)) hr = InitializeTree(this);
    return hr;
}
