// One hive as a JSON document: a key is an object with the optional members "keys" (subkey name -> key) and
// "values" (value name -> {"type": "REG_SZ" or "REG_EXPAND_SZ", "data": text}); the document is the root key.
// Names are found without regard to ASCII case and stored with the case they were created with.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"

namespace detail::registry {

using Json = nlohmann::json;
using KeyPath = std::vector<std::string>;

// Keys nest at most this deep below a hive's root, as in the system registry; a key deeper down cannot be
// created, and a hive file holding one counts as damaged.
inline constexpr std::size_t kMaxKeyDepth = 512;
// The deepest JSON nesting such a hive needs, counting the root key's object as one: each key level is the
// parent's "keys" object and the key's own, and the deepest key's "values" object and a value object add three.
// A file nested deeper is damaged before anything walks it.
inline constexpr int kMaxDocumentDepth = 2 * static_cast<int>(kMaxKeyDepth) + 3;

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Splits "A\B\C" into its names; null and "" give the empty path, one trailing "\" is allowed.
// ERROR_BAD_PATHNAME for a leading "\" or an empty name inside.
LSTATUS SplitKeyPath(const char* text, KeyPath& path);

// True when the document has the shape above, keys no deeper than kMaxKeyDepth and no two sibling names that
// differ only in case.
bool IsValidHive(const Json& hive);

// The key at `path` below `key`, or null.
Json* FindKey(Json& key, const KeyPath& path);
const Json* FindKey(const Json& key, const KeyPath& path);

// The key at `path`, creating what is missing; `created` tells whether the last key was new.
Json& CreateKey(Json& key, const KeyPath& path, bool& created);

bool HasSubkeys(const Json& key);

// Removes the named subkey with everything below it; false when there is none.
bool EraseSubkey(Json& key, std::string_view name);

// Removes every subkey and value of `key`.
void ClearKey(Json& key);

struct StoredValue {
    DWORD type;
    const std::string* data;
};

// The named value; false when there is none.
bool FindValue(const Json& key, std::string_view name, StoredValue& value);

// Replaces or adds the value; `type` must be one of the kept types.
void SetValue(Json& key, std::string_view name, DWORD type, std::string data);

bool EraseValue(Json& key, std::string_view name);

bool IsKeptValueType(DWORD type);

}  // namespace detail::registry
