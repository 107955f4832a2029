/*
 * Manages the stored configurations by name and answers which function or transducer each one
 * selects. Load, Save and Delete share Store, while count and list come from a fresh directory
 * read on each call. GetFunction and GetTransducerType go through Lookup, which has BuildCache
 * merge the JSON texts of the listed configurations into document_ on first use. Operations that
 * change what is stored must drop document_ afterwards, or Lookup would keep answering from old
 * texts.
 */
#include "libquor/libdmm/imp_dmm_configuration.h"

#include <array>
#include <string_view>
#include <utility>

#include "libquor/libdmm/configuration_directory.h"
#include "libquor/libdmm/configuration_document.h"
#include "libquor/libdmm/dmm_codes.h"

namespace {

// The text is a view, so rows must point at storage that outlives the table, as the string
// literals below do.
struct NameRow {
    std::string_view text;
    int32_t value;
};

// QUORDmmFunctionEnum values of the document's "Function" texts.
constexpr std::array kFunctionNames{
    NameRow{"DC Volts", 1},
    NameRow{"AC Volts", 2},
    NameRow{"DC Current", 3},
    NameRow{"AC Current", 4},
    NameRow{"2W Ohms", 5},
    NameRow{"4W Ohms", 101},
    NameRow{"AC Plus DC Volts", 106},
    NameRow{"AC Plus DC Current", 107},
    NameRow{"Frequency", 104},
    NameRow{"Period", 105},
    NameRow{"Temperature", 108},
};

// QUORDmmTransducerTypeEnum values of the document's "Transducer Type" texts.
constexpr std::array kTransducerNames{
    NameRow{"Thermocouple", 1}, NameRow{"Thermistor", 2}, NameRow{"2W RTD", 3},
    NameRow{"3W RTD", 1001},    NameRow{"4W RTD", 4},
};

// The two member names are JSON keys and must match the module's spelling exactly, including the
// space; kNameArgument is only a label in the log.
constexpr const char* kFunctionMember = "Function";
constexpr const char* kTransducerMember = "Transducer Type";
constexpr const char* kNameArgument = "configName";

// Texts match exactly; one in neither table reads as 1.
template <const auto& Table>
int32_t FromText(const std::string& text) {
    for (const NameRow& row : Table) {
        if (row.text == text) return row.value;
    }
    return 1;
}

}  // namespace

ImpDmmConfiguration::ImpDmmConfiguration(DriverSession& session, ImpDmmState& state)
    : Count(ReadOnlyProperty<&LibDmmConfiguration::get_Count>(this)),
      List(ReadOnlyProperty<&LibDmmConfiguration::get_List>(this)),
      link_(session, state, "ImpDmmConfiguration") {}

// Defined here because the header only forward-declares the JSON type, and unique_ptr needs the
// complete type to delete it.
ImpDmmConfiguration::~ImpDmmConfiguration() = default;

// Harmless when no document is held; the next Lookup builds a new one.
void ImpDmmConfiguration::DropDocument() {
    document_.reset();
}

int32_t ImpDmmConfiguration::Store(const char* operation, const CommandRow& command, const std::string& name) {
    return link_.Run([&]() -> int32_t {
        link_.Trace("", operation, {link_.log().FormatString(kNameArgument, name)});
        if (const int32_t connected = link_.state().CheckConnected(); connected < 0) return connected;
        return link_.Exchange(command, DmmLink::Request(name.c_str()));
    });
}

int32_t ImpDmmConfiguration::Load(const std::string& name) {
    // The documents describe the stored configurations, which a load leaves as they were.
    return Store("Load", kOpDmmLoadConfiguration, name);
}

int32_t ImpDmmConfiguration::Save(const std::string& name) {
    const int32_t result = Store("Save", kOpDmmSaveConfiguration, name);
    // After a failed command the documents are kept, since only a successful one is taken to have
    // changed the stored set.
    if (!is_error_status(result)) DropDocument();
    return result;
}

int32_t ImpDmmConfiguration::Delete(const std::string& name) {
    const int32_t result = Store("Delete", kOpDmmDeleteConfiguration, name);
    if (!is_error_status(result)) DropDocument();
    return result;
}

int32_t ImpDmmConfiguration::DeleteAll() {
    const int32_t result = link_.Run([&]() -> int32_t {
        link_.Trace("", "DeleteAll");
        if (const int32_t connected = link_.state().CheckConnected(); connected < 0) return connected;
        return link_.Exchange(kOpDmmDeleteAllConfigurations, DmmLink::Request());
    });
    if (!is_error_status(result)) DropDocument();
    return result;
}

// The bool cannot carry a status, so failures go to link_.Run as the lambda's result while found
// stays false.
bool ImpDmmConfiguration::Exists(const std::string& name) {
    bool found = false;
    static_cast<void>(link_.Run([&]() -> int32_t {
        link_.Trace("", "Exists");
        ImpDmmState& state = link_.state();
        if (const int32_t connected = state.CheckConnected(); connected < 0) return connected;
        const int32_t refreshed = state.RefreshConfigurationDirectory(link_.session());
        if (is_error_status(refreshed)) return refreshed;
        int32_t id = 0;
        // The id is needed only for the call. A name that is not found is an ordinary answer, so
        // the lambda returns the refresh status and not the search's.
        found = state.FindConfigurationId(name, &id) == codes::kSuccess;
        return refreshed;
    }));
    return found;
}

int32_t ImpDmmConfiguration::get_Count(int32_t* val) {
    return link_.Query("Count", val, [&](int32_t& out) {
        ConfigurationDirectory directory;
        int32_t result = ReadConfigurationDirectory(link_, directory);
        if (is_error_status(result)) return result;
        out = directory.count;
        // The count is already in out at this point, so a directory that reports 3 entries without
        // names and ids yields 3 together with the inconsistency code.
        if (directory.count > 0 && !directory.HasNamesAndIds()) {
            result = codes::kConfigurationMapInconsistent;
        }
        return result;
    });
}

int32_t ImpDmmConfiguration::get_List(std::string* val) {
    return link_.Query("List", val, [&](std::string& out) {
        ConfigurationDirectory directory;
        int32_t result = ReadConfigurationDirectory(link_, directory);
        // Clearing before the checks means a failed read, an empty directory and an inconsistent
        // one all leave an empty list, not the text the string held before.
        out.clear();
        if (is_error_status(result) || directory.count <= 0) return result;
        if (!directory.HasNamesAndIds()) return codes::kConfigurationMapInconsistent;
        out = directory.names.Text();
        return result;
    });
}

// Builds all or nothing: after any error document_ is absent again. Lookup relies on this, because
// it takes a non-null document_ as complete.
int32_t ImpDmmConfiguration::BuildCache() {
    return link_.Run([&]() -> int32_t {
        int32_t result = link_.state().CheckConnected();
        if (is_error_status(result)) return result;
        ConfigurationDirectory directory;
        result = ReadConfigurationDirectory(link_, directory);
        // Starting from an empty object gives update something to merge into, and a build that
        // finds no configurations still counts as built.
        document_ = std::make_unique<nlohmann::json>(nlohmann::json::object());
        const std::vector<std::string> names = SplitCommaList(directory.names.Text());
        // The status in the loop condition also covers the directory read above: if that failed,
        // no text is requested.
        for (auto name = names.begin(); name != names.end() && !is_error_status(result); ++name) {
            ReceivedText text;
            result = link_.Exchange(kOpDmmGetConfigurationText, DmmLink::Request(name->c_str()), text);
            if (is_error_status(result)) break;
            nlohmann::json object;
            if (!ParseConfigurationText(text.Text(), object)) {
                result = codes::kConfigurationMapInconsistent;
                break;
            }
            // A member of the same name as an earlier one replaces it.
            document_->update(object);
        }
        // A document built only in part would answer for good; the next lookup builds it again.
        if (is_error_status(result)) DropDocument();
        return result;
    });
}

// Returns unknown whenever the value cannot be told. For a document {"A": {"Function": "4W
// Ohms"}}, the name A with member Function gives 101; the name B gives unknown and
// kConfigurationMissing.
int32_t ImpDmmConfiguration::Lookup(const std::string& name, const char* member,
                                    int32_t (*fromText)(const std::string&), int32_t unknown) {
    int32_t code = codes::kSuccess;
    if (!document_) {
        code = BuildCache();
        // BuildCache has already passed its failure through link_.Run, so it is not handed over a
        // second time.
        if (is_error_status(code)) return unknown;
    }
    int32_t value = unknown;
    static_cast<void>(link_.Run([&]() -> int32_t {
        const auto configuration = document_->find(name);
        if (configuration == document_->end() || !configuration->is_object()) return codes::kConfigurationMissing;
        const auto text = configuration->find(member);
        // The string check must precede get_ref, which throws on any other JSON type. An absent
        // member counts as an inconsistent map, not as a missing configuration.
        if (text == configuration->end() || !text->is_string()) return codes::kConfigurationMapInconsistent;
        value = fromText(text->get_ref<const std::string&>());
        // Passes on the build's status, so a non-error code other than success is not lost.
        return code;
    }));
    return value;
}

int32_t ImpDmmConfiguration::GetFunction(const std::string& name) {
    return Lookup(name, kFunctionMember, FromText<kFunctionNames>, kDcVolts);
}

// A configuration without a transducer member, or with unknown text there, answers kThermocouple;
// only the absent member also yields an error code.
int32_t ImpDmmConfiguration::GetTransducerType(const std::string& name) {
    return Lookup(name, kTransducerMember, FromText<kTransducerNames>, kThermocouple);
}
