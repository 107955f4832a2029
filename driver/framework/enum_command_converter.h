// Conversion between enumeration values and instrument command texts for the framework's formatted I/O.
#pragma once

#include <algorithm>
#include <cctype>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "driver/framework/enum_command.h"
#include "platform/com/types.h"

class IEnumCommandConverter {
public:
    // The text sent for `value` on `model`; false when the value has none.
    virtual bool ValueToCommand(const std::string& model, LONG value, std::string& command) const = 0;
    // The value of a response, white space at both ends ignored; false when the text is not known.
    virtual bool CommandToValue(const std::string& model, const std::string& response, LONG& value) const = 0;
    virtual LONG GetMaxCommandLength() const = 0;

protected:
    // Converters are process-wide and never deleted through this face.
    ~IEnumCommandConverter() = default;
};

template <typename Value>
class CEnumCommandConverter final : public IEnumCommandConverter {
public:
    explicit CEnumCommandConverter(std::vector<std::unique_ptr<CEnumCommand<Value>>> commands) {
        // Measured before the map takes them: it does not keep an object for an unknown model.
        for (const auto& command : commands) {
            longest_ = std::max(longest_, static_cast<LONG>(command->LongestCommand()));
        }
        map_.Add(std::move(commands));
    }

    bool ValueToCommand(const std::string& model, LONG value, std::string& command) const override {
        // A wider value must not alias a narrow one (65537 is not 1).
        if (value < std::numeric_limits<Value>::min() || value > std::numeric_limits<Value>::max()) return false;
        const CEnumCommand<Value>* commands = map_.Lookup(model);
        const std::string* text = commands != nullptr ? commands->FindCommand(static_cast<Value>(value)) : nullptr;
        if (text == nullptr) return false;
        command = *text;
        return true;
    }

    bool CommandToValue(const std::string& model, const std::string& response, LONG& value) const override {
        auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
        auto first = std::find_if_not(response.begin(), response.end(), isSpace);
        auto last = std::find_if_not(response.rbegin(), std::make_reverse_iterator(first), isSpace).base();
        const CEnumCommand<Value>* commands = map_.Lookup(model);
        const Value* found = commands != nullptr ? commands->FindValue(std::string(first, last)) : nullptr;
        if (found == nullptr) return false;
        value = *found;
        return true;
    }

    LONG GetMaxCommandLength() const override { return longest_; }

private:
    LONG longest_ = 0;
    CModelBasedMap<CEnumCommand<Value>> map_;
};
