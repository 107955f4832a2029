/*
 * Finds, creates, changes and checks keys and values inside a hive's JSON document. Name lookups
 * go through FindEntry, and FindKeyAt repeats them down a path; the templates let const and
 * mutable documents share that code. Nothing is kept between calls: the pointers and references
 * handed out lead into the caller's own document. The lookups rely on the document's shape, so one
 * that was parsed from text has to pass IsValidHive before the other functions walk it.
 */
#include "platform/registry/key_tree.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace detail::registry {

namespace {

constexpr const char* kSubkeysMember = "keys";
constexpr const char* kValuesMember = "values";
constexpr const char* kTypeMember = "type";
constexpr const char* kDataMember = "data";
constexpr char kPathSeparator = '\\';

struct ValueTypeName {
    DWORD type;
    const char* name;
};

// The value types a hive can hold. Validation, reading and writing all use these rows, so a row
// added here is accepted in all three.
constexpr std::array<ValueTypeName, 2> kValueTypeNames{{
    {REG_SZ, "REG_SZ"},
    {REG_EXPAND_SZ, "REG_EXPAND_SZ"},
}};

const ValueTypeName* FindTypeByName(std::string_view name) {
    auto it = std::find_if(kValueTypeNames.begin(), kValueTypeNames.end(),
                           [&](const ValueTypeName& row) { return name == row.name; });
    return it != kValueTypeNames.end() ? &*it : nullptr;
}

const ValueTypeName* FindTypeByNumber(DWORD type) {
    auto it = std::find_if(kValueTypeNames.begin(), kValueTypeNames.end(),
                           [&](const ValueTypeName& row) { return type == row.type; });
    return it != kValueTypeNames.end() ? &*it : nullptr;
}

// The member object of `key`, made empty when missing.
Json& Member(Json& key, const char* member) {
    // For a missing member, operator[] adds a null one, which must become an object before entries
    // are looked up or added in it.
    Json& table = key[member];
    if (table.is_null()) table = Json::object();
    return table;
}

template <typename JsonType>
auto FindMember(JsonType& key, const char* member) -> JsonType* {
    auto it = key.find(member);
    return it != key.end() ? &*it : nullptr;
}

// The entry of `table` whose name equals `name` without regard to case.
template <typename JsonType>
auto FindEntry(JsonType* table, std::string_view name) {
    using Iterator = decltype(table->begin());
    // The returned table is null both for a missing table and for no match; the iterator may be
    // used only when the table is not null.
    if (table == nullptr) return std::pair<JsonType*, Iterator>{nullptr, Iterator{}};
    // The object's own find compares case exactly, so the entries are scanned one by one.
    for (auto it = table->begin(); it != table->end(); ++it) {
        if (EqualsIgnoringCase(it.key(), name)) return std::pair<JsonType*, Iterator>{table, it};
    }
    return std::pair<JsonType*, Iterator>{nullptr, Iterator{}};
}

template <typename JsonType>
auto FindChild(JsonType& key, std::string_view name) -> JsonType* {
    auto [table, it] = FindEntry(FindMember(key, kSubkeysMember), name);
    return table != nullptr ? &*it : nullptr;
}

template <typename JsonType>
auto FindKeyAt(JsonType& key, const KeyPath& path) -> JsonType* {
    // An empty path gives the starting key itself.
    JsonType* current = &key;
    for (const std::string& name : path) {
        current = FindChild(*current, name);
        if (current == nullptr) return nullptr;
    }
    return current;
}

// Sorting the folded names finds a clash in n log n steps, so a hive with many keys at one level loads in time.
bool HasDistinctNames(const Json& table) {
    std::vector<std::string> folded;
    folded.reserve(table.size());
    for (auto it = table.begin(); it != table.end(); ++it) {
        std::string name = it.key();
        // The same folding as in EqualsIgnoringCase, so the names refused here are those a lookup
        // could not tell apart: "Foo" and "FOO" both become "foo" and are neighbours after the
        // sort.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        folded.push_back(std::move(name));
    }
    std::sort(folded.begin(), folded.end());
    return std::adjacent_find(folded.begin(), folded.end()) == folded.end();
}

bool IsValidValue(const Json& value) {
    if (!value.is_object()) return false;
    const Json* type = FindMember(value, kTypeMember);
    const Json* data = FindMember(value, kDataMember);
    return type != nullptr && type->is_string() && FindTypeByName(type->get_ref<const std::string&>()) != nullptr &&
           data != nullptr && data->is_string();
}

bool IsValidTable(const Json* table) {
    return table == nullptr || (table->is_object() && HasDistinctNames(*table));
}

bool IsValidKey(const Json& key, std::size_t depth) {
    // The root has depth 0, so a key 512 levels down passes and one at 513 is refused. Checking
    // before descending also bounds the recursion.
    if (!key.is_object() || depth > kMaxKeyDepth) return false;
    const Json* subkeys = FindMember(key, kSubkeysMember);
    const Json* values = FindMember(key, kValuesMember);
    // Both tables must be known to be objects before their members are checked, since iteration
    // works on arrays and plain values too.
    if (!IsValidTable(subkeys) || !IsValidTable(values)) return false;
    if (values != nullptr && !std::all_of(values->begin(), values->end(), IsValidValue)) return false;
    return subkeys == nullptr || std::all_of(subkeys->begin(), subkeys->end(),
                                             [depth](const Json& subkey) { return IsValidKey(subkey, depth + 1); });
}

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Giving both ends makes names of different lengths unequal instead of reading past the
    // shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for negative values, which a plain char may hold for bytes above
        // 127.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

LSTATUS SplitKeyPath(const char* text, KeyPath& path) {
    path.clear();
    std::string_view rest(text != nullptr ? text : "");
    if (!rest.empty() && rest.back() == kPathSeparator) rest.remove_suffix(1);
    while (!rest.empty()) {
        std::size_t end = rest.find(kPathSeparator);
        std::string_view name = rest.substr(0, end);
        // An empty name comes from a leading or doubled separator. The second test catches a
        // separator still at the end after one was dropped: "A\\" has become "A\", which would
        // otherwise pass as "A". After an error, path may hold the names before it.
        if (name.empty() || end == rest.size() - 1) return ERROR_BAD_PATHNAME;
        path.emplace_back(name);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return ERROR_SUCCESS;
}

bool IsValidHive(const Json& hive) {
    return IsValidKey(hive, 0);
}

Json* FindKey(Json& key, const KeyPath& path) {
    return FindKeyAt(key, path);
}

const Json* FindKey(const Json& key, const KeyPath& path) {
    return FindKeyAt(key, path);
}

Json& CreateKey(Json& key, const KeyPath& path, bool& created) {
    created = false;
    Json* current = &key;
    for (const std::string& name : path) {
        Json* child = FindChild(*current, name);
        // Overwritten at each level, and below a new key every key is new, so the last round's
        // answer is the one for the whole path.
        created = child == nullptr;
        // An existing key keeps its stored spelling; a new one takes the spelling in the path.
        current = created ? &(Member(*current, kSubkeysMember)[name] = Json::object()) : child;
    }
    return *current;
}

bool HasSubkeys(const Json& key) {
    const Json* subkeys = FindMember(key, kSubkeysMember);
    // EraseSubkey leaves an emptied table in place, so a table without entries counts as no
    // subkeys.
    return subkeys != nullptr && !subkeys->empty();
}

bool EraseSubkey(Json& key, std::string_view name) {
    auto [table, it] = FindEntry(FindMember(key, kSubkeysMember), name);
    if (table == nullptr) return false;
    table->erase(it);
    return true;
}

void ClearKey(Json& key) {
    key = Json::object();
}

// On success value.data points at the string inside the document, so it must not be used after
// that value is replaced or erased, or the document is gone. On failure value is left untouched.
bool FindValue(const Json& key, std::string_view name, StoredValue& value) {
    auto [table, it] = FindEntry(FindMember(key, kValuesMember), name);
    if (table == nullptr) return false;
    // The hive was checked when it was read, so the type name is one of the table's.
    value = {FindTypeByName(it->at(kTypeMember).get_ref<const std::string&>())->type,
             &it->at(kDataMember).get_ref<const std::string&>()};
    return true;
}

void SetValue(Json& key, std::string_view name, DWORD type, std::string data) {
    Json& values = Member(key, kValuesMember);
    auto [table, it] = FindEntry(&values, name);
    // A value found under another case is overwritten in place and keeps its old name, so no
    // second name differing only in case arises.
    Json& slot = table != nullptr ? *it : values[std::string(name)];
    // A type outside the kept ones would make FindTypeByNumber return null here, so callers test
    // with IsKeptValueType first.
    slot = Json{{kTypeMember, FindTypeByNumber(type)->name}, {kDataMember, std::move(data)}};
}

bool EraseValue(Json& key, std::string_view name) {
    auto [table, it] = FindEntry(FindMember(key, kValuesMember), name);
    if (table == nullptr) return false;
    table->erase(it);
    return true;
}

bool IsKeptValueType(DWORD type) {
    return FindTypeByNumber(type) != nullptr;
}

}  // namespace detail::registry
