#include "platform/registry/open_keys.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace detail::registry {

RegistryKeyHandle classesRoot{View::kClasses, {}};
RegistryKeyHandle currentUser{View::kCurrentUser, {}};
RegistryKeyHandle localMachine{View::kLocalMachine, {}};

namespace {

bool IsPredefined(HKEY key) {
    return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

struct OpenKeys {
    std::mutex mutex;
    std::unordered_map<HKEY, std::unique_ptr<RegistryKeyHandle>> handles;
};

OpenKeys& Table() {
    static OpenKeys table;
    return table;
}

}  // namespace

HKEY AddOpenKey(View view, KeyPath path) {
    auto handle = std::make_unique<RegistryKeyHandle>(RegistryKeyHandle{view, std::move(path)});
    HKEY key = handle.get();
    OpenKeys& table = Table();
    std::lock_guard lock(table.mutex);
    table.handles.emplace(key, std::move(handle));
    return key;
}

bool LookUpKey(HKEY key, RegistryKeyHandle& copy) {
    if (IsPredefined(key)) {
        copy = *key;
        return true;
    }
    OpenKeys& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.handles.find(key);
    if (it == table.handles.end()) return false;
    copy = *it->second;
    return true;
}

bool RemoveOpenKey(HKEY key) {
    if (IsPredefined(key)) return true;
    OpenKeys& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.handles.find(key);
    if (it == table.handles.end()) return false;
    table.handles.erase(it);
    return true;
}

}  // namespace detail::registry
