// The registry's hive files. Input: the key path to look up (names separated by "\"), a line feed, then the
// hive file's text.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/registry/hive_file.h"
#include "platform/registry/key_tree.h"

using namespace detail::registry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [pathText, hiveText] = fuzz::SplitAt(fuzz::Text(data, size), '\n');
    Json document;
    if (ParseHive(hiveText, document) != ERROR_SUCCESS) {
        if (document != Json::object()) abort();
        return 0;
    }
    KeyPath path;
    if (SplitKeyPath(std::string(pathText).c_str(), path) != ERROR_SUCCESS) return 0;
    const Json* key = FindKey(static_cast<const Json&>(document), path);
    if (key == nullptr) return 0;
    StoredValue value{};
    if (FindValue(*key, path.empty() ? std::string() : path.back(), value) && value.data == nullptr) abort();
    static_cast<void>(HasSubkeys(*key));
    // A key that was read can be written back and read again.
    bool created = false;
    CreateKey(document, path, created);
    if (created || ParseHive(document.dump(-1, ' ', false, Json::error_handler_t::replace), document) != ERROR_SUCCESS)
        abort();
    return 0;
}
