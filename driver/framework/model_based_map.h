// Objects defined per instrument model, per model family or for all models, and the map that resolves them
// for one model.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "driver/framework/model_table.h"

class CModelBasedType {
public:
    // A model name, a family name, or empty for all models.
    explicit CModelBasedType(std::string model) : model_(std::move(model)) {}
    virtual ~CModelBasedType() = default;

    const std::string& Model() const { return model_; }

    // Whether this family-wide object leaves `existing`, already stored for a model, in place.
    virtual bool YieldsTo(const CModelBasedType& /*existing*/) const { return true; }

private:
    std::string model_;
};

// Model name -> object. Owns what it was given and stored; a model-specific object wins over a family-wide one
// in whatever order they were added, and the empty model is the fallback of every look-up.
template <typename T>
class CModelBasedMap {
public:
    void Add(std::vector<std::unique_ptr<T>> objects) {
        for (std::unique_ptr<T>& object : objects) Add(std::move(object));
    }

    // The object of the model, else that of the empty model, else null.
    const T* Lookup(const std::string& model) const {
        auto it = byModel_.find(model);
        if (it == byModel_.end()) it = byModel_.find(std::string());
        return it != byModel_.end() ? it->second : nullptr;
    }

private:
    void Add(std::unique_ptr<T> object) {
        const CInstrumentModelTable& table = GetModelTable();
        const std::string& model = object->Model();
        if (model.empty() || table.Models().contains(model)) {
            byModel_[model] = object.get();
        } else if (auto family = table.Families().find(model); family != table.Families().end()) {
            for (const auto& member : family->second) {
                auto [it, inserted] = byModel_.try_emplace(member.first, object.get());
                if (!inserted && !object->YieldsTo(*it->second)) it->second = object.get();
            }
        } else {
            // Neither a known model nor a family: nothing would ever find it, so it is not kept.
            return;
        }
        owned_.push_back(std::move(object));
    }

    std::map<std::string, const T*> byModel_;
    std::vector<std::unique_ptr<T>> owned_;
};
