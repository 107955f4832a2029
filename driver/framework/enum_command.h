// Enumeration values and the instrument command texts they stand for, per model.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "driver/framework/model_based_map.h"

// One value with its texts: the first is the one sent, every one is accepted as a response.
class CEnumCommandEntry {
public:
    CEnumCommandEntry(short value, std::initializer_list<const char*> texts)
        : value_(value), texts_(texts.begin(), texts.end()) {}

    short Value() const { return value_; }
    std::size_t Count() const { return texts_.size(); }
    // An index out of range raises E_INVALIDARG as an HResultError.
    const std::string& Text(std::size_t index) const;
    // The empty text when there are none.
    const std::string& FirstText() const;

private:
    short value_;
    std::vector<std::string> texts_;
};

// The value and text maps of one model, one family, or all models (empty model).
template <typename Value>
class CEnumCommand : public CModelBasedType {
public:
    // A later entry replaces an earlier one for the same value or the same text.
    CEnumCommand(std::string model, std::initializer_list<CEnumCommandEntry> entries)
        : CModelBasedType(std::move(model)) {
        for (const CEnumCommandEntry& entry : entries) {
            Value value = static_cast<Value>(entry.Value());
            commands_[value] = entry.FirstText();
            for (std::size_t i = 0; i < entry.Count(); ++i) values_[entry.Text(i)] = value;
        }
    }

    const std::string* FindCommand(Value value) const {
        auto it = commands_.find(value);
        return it != commands_.end() ? &it->second : nullptr;
    }

    const Value* FindValue(const std::string& text) const {
        auto it = values_.find(text);
        return it != values_.end() ? &it->second : nullptr;
    }

    // The longest of the accepted texts; 0 when there are none.
    std::size_t LongestCommand() const {
        std::size_t longest = 0;
        for (const auto& [text, value] : values_) longest = std::max(longest, text.size());
        return longest;
    }

private:
    std::map<Value, std::string> commands_;
    std::map<std::string, Value> values_;
};
